// Random markup-like token texts through the reference substituter, the
// no-translate stages and the output filter: no exception escapes, no text
// holds a NUL or a lone surrogate half, every token handed on by the
// substituter is an input token or stands (in the compound database) for
// one, and the expander gives back every token the folder took.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLCharSetFilter.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/NoTranslateFilter.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace {

using namespace pennaro;
using markup_test::Html;


void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool SoundText(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0) return false;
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
    // Each line is a token: its first byte picks the type, the rest (bytes as
    // Latin-1, NUL dropped) is its text.
    static const unsigned kTypes[] = {MarkupTokenType::SGMLReference, MarkupTokenType::SGMLStartTag,
                                      MarkupTokenType::SGMLEndTag, TokenType::Word,
                                      TokenType::TokenBreak, TokenType::Space};
    TokenIdAllocator allocator;
    TokenTextTable texts;
    CompoundTokenDatabase compounds;
    std::vector<TokenId> input;
    std::size_t i = 0;
    while (i < size && input.size() < 2000) {
        const unsigned type = kTypes[data[i] % 6];
        ++i;
        std::u16string text;
        while (i < size && data[i] != '\n') {
            if (data[i] != 0) text += static_cast<char16_t>(data[i]);
            ++i;
        }
        ++i;
        const TokenId id = allocator.NewToken(type);
        if (!text.empty()) texts.Put(id, text);
        input.push_back(id);
    }

    try {
        TokenListProducer source(input);
        HTMLRefSubstituter substitute(&source, &Html(), &allocator, &texts, &compounds);
        std::vector<TokenId> substituted;
        for (std::size_t guard = 0; guard < 100000; ++guard) {
            TokenId id = 0;
            substitute.Produce(id);
            if (TokenTypeOf(id) == TokenType::Eof) break;
            Check(SoundText(texts.TextOf(id)));
            substituted.push_back(id);
        }
        std::vector<std::uint32_t> inputSerials;
        for (TokenId id : input) inputSerials.push_back(TokenSerialOf(id));
        auto isInput = [&](TokenId id) {
            for (std::uint32_t s : inputSerials) {
                if (s == TokenSerialOf(id)) return true;
            }
            return false;
        };
        for (TokenId id : substituted) {
            if (isInput(id)) continue;
            std::vector<TokenId> parts;
            // A new character token stands for a reference, or is one
            // character of a reference that stood for nothing (kept in its
            // text as it was written).
            if (compounds.GetComponents(id, parts)) {
                Check(parts.size() == 1 && isInput(parts[0]));
            } else {
                Check(TokenTypeOf(id) == TokenType::Word && texts.TextOf(id).size() == 1);
            }
        }

        TokenListProducer again(substituted);
        HTMLNoTranslateFilter marks(&again, &Html(), &allocator, &texts);
        NoTranslateFilter fold(&marks, &allocator, &compounds);
        NoTranslateExpander expand(&fold, &allocator, &compounds);
        HTMLCharSetFilter charset(&expand, &Html(), &allocator, &texts);
        std::vector<TokenId> out;
        for (std::size_t guard = 0; guard < 200000; ++guard) {
            TokenId id = 0;
            charset.Produce(id);
            if (TokenTypeOf(id) == TokenType::Eof) break;
            const unsigned type = TokenTypeOf(id);
            if (type == TokenType::StopTranslating || type == TokenType::StartTranslating) continue;
            out.push_back(id);
        }
        // The folded tokens all come back, in order.
        std::size_t k = 0;
        for (TokenId id : out) {
            while (k < substituted.size() && substituted[k] != id) ++k;
            Check(k < substituted.size());
            ++k;
        }
        Check(out.size() == substituted.size());
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
