#pragma once
// The body of a fetched response as the page modes read it: after its
// framing (Content-Length, chunked, or up to the origin's close) and its
// content coding (gzip or deflate, inflated with zlib while it arrives,
// never held whole). A body with another coding is not for translation:
// CanDecode tells the dispatcher to relay it as it came.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "servers/webproxy/ChunkedBodyDecoder.h"
#include "servers/webproxy/HTTPMessageHead.h"

namespace pennaro {

class SimpleURLFetcher;

// Bytes of a page as the page reader takes them.
class PageByteSource {
  public:
    virtual ~PageByteSource() = default;
    // At most count bytes, waiting for the first; 0 at the end.
    virtual std::size_t Read(char* buffer, std::size_t count) = 0;
    // Whether a Read would give bytes without waiting.
    virtual bool BytesAvailable() = 0;
};

class PageBodySource final : public PageByteSource {
  public:
    // Inflated output made per step, so a small body that inflates to a
    // great deal is taken a block at a time.
    static constexpr std::size_t kOutputBlock = 32 * 1024;

    // Whether the response's body can be read here (identity, gzip or deflate).
    static bool CanDecode(const HTTPMessageHead& response);

    PageBodySource(SimpleURLFetcher& fetcher, const HTTPMessageHead& response);
    ~PageBodySource() override;

    // BadOriginResponse for a malformed chunked body or damaged compressed
    // data; the fetcher's failures pass through.
    std::size_t Read(char* buffer, std::size_t count) override;
    bool BytesAvailable() override;

  private:
    struct Inflater;

    // Raw body bytes, within the framing; 0 at its end.
    std::size_t ReadFramed(char* buffer, std::size_t count);
    void Decode(std::string_view coded);

    SimpleURLFetcher& fetcher_;
    bool chunked_ = false;
    bool limited_ = false;
    std::uint64_t remaining_ = 0;  // of a Content-Length body
    ChunkedBodyDecoder chunks_;
    std::unique_ptr<Inflater> inflater_;
    std::string coded_;   // framed bytes the inflater has still to take
    std::string output_;  // body bytes ready
    std::size_t outputAt_ = 0;
    bool ended_ = false;  // the framed body has ended
};

}  // namespace pennaro
