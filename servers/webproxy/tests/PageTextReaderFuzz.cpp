// The page reader over any bytes, with any Content-Type, in any block
// split: input is a Content-Type line, then the page bytes; the first byte
// of the page part chooses the block sizes. The pieces must be well-formed
// UTF-16, and the reader must end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "servers/webproxy/CharsetNameTable.h"
#include "servers/webproxy/PageTextReader.h"

namespace {

using namespace pennaro;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

class Blocks final : public PageByteSource {
  public:
    Blocks(std::string_view bytes, unsigned seed) : bytes_(bytes), seed_(seed | 1) {}
    std::size_t Read(char* buffer, std::size_t count) override {
        Check(!ended_);
        if (at_ == bytes_.size()) {
            ended_ = true;
            return 0;
        }
        seed_ = seed_ * 1103515245u + 12345u;
        const std::size_t size = 1 + (seed_ >> 16) % 97;
        const std::size_t n = std::min({count, size, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    bool BytesAvailable() override { return at_ < bytes_.size() && (seed_ & 0x100) != 0; }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    unsigned seed_;
    bool ended_ = false;
};

bool WellFormed(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line = input.find('\n');
    const std::string_view type = line == std::string_view::npos ? std::string_view() : input.substr(0, line);
    std::string_view page = line == std::string_view::npos ? input : input.substr(line + 1);
    unsigned seed = 0;
    if (!page.empty()) {
        seed = static_cast<unsigned char>(page[0]);
        page.remove_prefix(1);
    }
    Blocks blocks(page, seed);
    PageTextReader reader(blocks, ParseContentTypeCharset(type), type.find("plain") == std::string_view::npos);
    std::size_t pieces = 0;
    for (;;) {
        const std::u16string piece = reader.ReadText();
        if (piece.empty()) break;
        Check(WellFormed(piece));
        // Each byte gives at most one character and a piece is never empty.
        Check(++pieces <= page.size() + 2);
    }
    Check(reader.ReadText().empty());
    Check(reader.BytesRead() == page.size());
    return 0;
}
