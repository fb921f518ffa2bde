#include "servers/webproxy/PageBodySource.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "servers/webproxy/ContentCoding.h"
#include "servers/webproxy/HTTPTokens.h"
#include "servers/webproxy/ProxyExceptions.h"
#include "servers/webproxy/SimpleURLFetcher.h"

namespace pennaro {

struct PageBodySource::Inflater {
    explicit Inflater(ContentCoding coding) : gzip(coding == ContentCoding::Gzip) {
        Init(gzip ? 15 + 32 : 15);
    }
    ~Inflater() { inflateEnd(&stream); }
    void Init(int windowBits) {
        std::memset(&stream, 0, sizeof stream);
        if (inflateInit2(&stream, windowBits) != Z_OK) throw BadOriginResponse("cannot inflate the page");
    }

    z_stream stream;
    bool gzip;
    bool triedRaw = false;  // "deflate" sent without its zlib wrapper
    bool producedAny = false;
    bool finished = false;
};

bool PageBodySource::CanDecode(const HTTPMessageHead& response) {
    return response.ContentEncoding() != ContentCoding::Other;
}

PageBodySource::PageBodySource(SimpleURLFetcher& fetcher, const HTTPMessageHead& response) : fetcher_(fetcher) {
    const std::string transfer = LowerCased(response.GetHeader("transfer-encoding"));
    chunked_ = transfer.find("chunked") != std::string::npos;
    const std::string length = response.GetHeader("content-length");
    if (!chunked_ && !length.empty()) {
        limited_ = true;
        remaining_ = LeadingDecimal(length);
    }
    const ContentCoding coding = response.ContentEncoding();
    if (coding == ContentCoding::Gzip || coding == ContentCoding::Deflate)
        inflater_ = std::make_unique<Inflater>(coding);
}

PageBodySource::~PageBodySource() = default;

std::size_t PageBodySource::ReadFramed(char* buffer, std::size_t count) {
    if (limited_) {
        if (remaining_ == 0) return 0;
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, remaining_));
    }
    const std::size_t got = fetcher_.Read(buffer, count);
    if (limited_) remaining_ -= got;
    return got;
}

void PageBodySource::Decode(std::string_view coded) {
    if (!inflater_) {
        output_.append(coded);
        return;
    }
    coded_.append(coded);
}

std::size_t PageBodySource::Read(char* buffer, std::size_t count) {
    if (count == 0) return 0;
    for (;;) {
        if (outputAt_ < output_.size()) {
            const std::size_t n = std::min(count, output_.size() - outputAt_);
            std::memcpy(buffer, output_.data() + outputAt_, n);
            outputAt_ += n;
            if (outputAt_ == output_.size()) {
                output_.clear();
                outputAt_ = 0;
            }
            return n;
        }
        if (inflater_ && !coded_.empty() && !inflater_->finished) {
            Inflater& z = *inflater_;
            output_.resize(kOutputBlock);
            z.stream.next_in = reinterpret_cast<Bytef*>(coded_.data());
            z.stream.avail_in = static_cast<uInt>(coded_.size());
            z.stream.next_out = reinterpret_cast<Bytef*>(output_.data());
            z.stream.avail_out = static_cast<uInt>(output_.size());
            const int result = inflate(&z.stream, Z_NO_FLUSH);
            const std::size_t made = output_.size() - z.stream.avail_out;
            const std::size_t taken = coded_.size() - z.stream.avail_in;
            output_.resize(made);
            if (result == Z_DATA_ERROR && !z.gzip && !z.triedRaw && !z.producedAny) {
                // Some servers send "deflate" as bare deflate data.
                inflateEnd(&z.stream);
                z.Init(-15);
                z.triedRaw = true;
                continue;
            }
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                throw BadOriginResponse("the page's compressed body is damaged");
            coded_.erase(0, taken);
            z.producedAny = z.producedAny || made > 0;
            if (result == Z_STREAM_END) {
                // Another gzip member may follow; anything after a deflate
                // stream is dropped.
                if (z.gzip && !coded_.empty()) inflateReset(&z.stream);
                else {
                    z.finished = true;
                    coded_.clear();
                }
            }
            if (made > 0) continue;
            if (result == Z_BUF_ERROR && taken == 0 && !coded_.empty() && ended_) {
                throw BadOriginResponse("the page's compressed body is cut short");
            }
        }
        if (ended_) return 0;
        char raw[32 * 1024];
        const std::size_t got = ReadFramed(raw, sizeof raw);
        if (got == 0) {
            ended_ = true;
            continue;
        }
        if (chunked_) {
            std::string data;
            try {
                const std::size_t used = chunks_.Decode(std::string_view(raw, got), data);
                if (chunks_.Finished()) ended_ = true;
                (void)used;
            } catch (const ChunkedBodyError& error) {
                throw BadOriginResponse(std::string("the page's chunked body: ") + error.what());
            }
            Decode(data);
        } else {
            Decode(std::string_view(raw, got));
        }
    }
}

bool PageBodySource::BytesAvailable() {
    if (outputAt_ < output_.size()) return true;
    if (inflater_ && !coded_.empty() && !inflater_->finished) return true;
    if (ended_ || (limited_ && remaining_ == 0)) return false;
    return fetcher_.BytesAvailable() > 0;
}

}  // namespace pennaro
