#pragma once
// Turns the body bytes of a fetched page into UTF-16 pieces while they
// arrive, settling the page's code page on the way:
//   1. the Content-Type charset, when it names one the charset table knows;
//   2. else a byte-order mark (UTF-8; UTF-16 in either byte order, decoded
//      as UTF-16; EF BB counts only when BF follows);
//   3. else, for HTML, the first Content-Type META element of the page, also
//      one that arrives after the first block;
//   4. else a sniff for Japanese encodings (TextCodePageDetection.h), again
//      for every piece while it finds nothing but ASCII.
// EUC-JP and ISO-2022-JP go through the Shift-JIS mapper and are decoded as
// code page 932. Code pages platform/text decodes (932, 1251, 1252) are
// decoded there, a lead byte left at a block's end carried to the next;
// every other code page of the table by its iconv name in replacing mode,
// fed block by block, so a character split between blocks is carried and a
// stray byte becomes U+30FB. A code page nothing can decode is read as 1252.
// The pieces are well-formed UTF-16 (a lone surrogate becomes U+FFFD).
//
// Bounded: blocks of kReadBlock bytes; bytes held back while a tag may hold
// a META charset are at most kMaxHeldTagBytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/text/CharsetConversion.h"
#include "servers/webproxy/CharsetMapper2SJIS.h"
#include "servers/webproxy/PageBodySource.h"

namespace pennaro {

class PageTextReader {
  public:
    static constexpr std::size_t kReadBlock = 32 * 1024;
    static constexpr std::size_t kMapperBlock = 16 * 1024;
    static constexpr std::size_t kMaxHeldTagBytes = 4 * 1024;

    // contentTypeCodePage: what the response's Content-Type names (nullopt
    // when it names no charset the table knows). META elements are looked
    // for only in HTML.
    PageTextReader(PageByteSource& source, std::optional<std::int32_t> contentTypeCodePage, bool html);
    ~PageTextReader();
    PageTextReader(const PageTextReader&) = delete;
    PageTextReader& operator=(const PageTextReader&) = delete;

    // The next piece; empty once the body is exhausted (and every later
    // call). The source's failures pass through.
    std::u16string ReadText();

    std::int32_t CodePage() const { return codePage_; }
    bool CodePageKnown() const { return known_; }
    std::uint64_t BytesRead() const { return bytesRead_; }

  private:
    enum class Mode { Undecided, Direct, Mapped, Iconv };

    bool ReadBlock();
    std::u16string ReadMapped();
    void Decide(std::int32_t codePage);
    std::size_t CompleteLength(std::size_t n) const;
    std::u16string Decode(std::string_view bytes);

    PageByteSource& source_;
    const bool html_;
    std::string pending_;
    std::uint64_t bytesRead_ = 0;
    std::int32_t codePage_ = 1252;
    bool known_ = false;
    bool atStart_ = true;
    bool ended_ = false;
    bool finished_ = false;
    Mode mode_ = Mode::Undecided;
    CharsetMapper2SJIS mapper_;
    std::unique_ptr<CharsetDecoder> decoder_;
};

}  // namespace pennaro
