// Feeds arbitrary 16-bit text through the string scanner: every character
// must come back exactly once, in order, in tokens of at least one character
// and no longer than the scanner's buffer, and the end must come once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/common/FlexLexer.h"
#include "engine/common/SentenceEndFromStringLexer.h"
#include "engine/common/StandardTokenTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    SentenceEndFromStringLexer lexer(text);
    std::u16string joined;
    for (;;) {
        unsigned type = 0;
        const char16_t* piece = nullptr;
        int length = 0;
        lexer.NextStringToken(type, piece, length);
        if (type == TokenType::Eof) {
            if (piece != nullptr || length != 0) std::abort();
            break;
        }
        if (piece == nullptr || length <= 0 ||
            static_cast<std::size_t>(length) > FlexLexer::kBufferSize) {
            std::abort();
        }
        joined.append(piece, static_cast<std::size_t>(length));
        if (joined.size() > text.size()) std::abort();
    }
    if (joined != text) std::abort();
    return 0;
}
