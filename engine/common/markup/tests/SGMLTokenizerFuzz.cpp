// Random markup-like text, cut into random Words with control tokens between
// them, through the SGML tokenizer and the reference substituter: no
// exception escapes; the texts the tokenizer hands out, run together, are
// the text taken in; its tokens do not depend on how the text was cut; every
// control token comes out once, in order, not before the text that preceded
// it; reading each tag body afresh instead of going on from the last one
// changes nothing; every token the substituter hands on is one it was given (its serial
// number) or stands for one.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace {

using namespace pennaro;
using markup_test::Html;


void Check(bool condition) {
    if (!condition) __builtin_trap();
}

struct Output {
    std::vector<std::pair<unsigned, std::u16string>> tokens;  // without control tokens
    std::vector<TokenId> controls;
    std::vector<std::size_t> charactersBeforeControl;
    std::vector<TokenId> ids;
};

// Runs the source through a tokenizer sharing the allocator and texts.
Output Tokenize(const std::vector<TokenId>& source, const std::set<TokenId>& controls,
                TokenIdAllocator& allocator, TokenTextTable& texts, bool reuseBodyRuns = true) {
    TokenListProducer producer(source);
    SGMLTokenizer tokenizer(&producer, &Html(), &allocator, &texts);
    tokenizer.ReuseBodyRuns(reuseBodyRuns);
    Output out;
    std::size_t characters = 0;
    for (std::size_t guard = 0;; ++guard) {
        Check(guard < 1'000'000);
        TokenId id = 0;
        tokenizer.Produce(id);
        if (TokenTypeOf(id) == TokenType::Eof) break;
        out.ids.push_back(id);
        if (controls.count(id) != 0) {
            out.controls.push_back(id);
            out.charactersBeforeControl.push_back(characters);
            continue;
        }
        const std::u16string_view text = texts.TextOf(id);
        characters += text.size();
        out.tokens.emplace_back(TokenTypeOf(id), std::u16string(text));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte seeds the cutting; a NUL stands for a control token;
    // every other byte is a character (Latin-1).
    std::uint32_t seed = data[0] * 2654435761u + static_cast<std::uint32_t>(size);
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 16) % range;
    };
    static const unsigned kControls[] = {TokenType::StopTranslating, TokenType::StartTranslating,
                                         TokenType::EndOfSentence, TokenType::TokenBreak};
    try {
        TokenIdAllocator allocator;
        TokenTextTable texts;
        std::u16string text;
        std::vector<TokenId> chunked;
        std::vector<TokenId> whole;
        std::vector<std::size_t> controlPositions;
        std::set<TokenId> controls;
        std::u16string word;
        auto flush = [&] {
            if (word.empty()) return;
            const TokenId id = allocator.NewToken(TokenType::Word);
            texts.Put(id, word);
            chunked.push_back(id);
            word.clear();
        };
        std::size_t wordSize = 1 + next(17);
        for (std::size_t i = 1; i < size; ++i) {
            if (data[i] == 0) {
                flush();
                const TokenId id = allocator.NewToken(kControls[next(4)]);
                chunked.push_back(id);
                controls.insert(id);
                controlPositions.push_back(text.size());
                continue;
            }
            word += static_cast<char16_t>(data[i]);
            text += static_cast<char16_t>(data[i]);
            if (word.size() >= wordSize) {
                flush();
                wordSize = 1 + next(17);
                // Now and then a Word without a text.
                if (next(8) == 0) chunked.push_back(allocator.NewToken(TokenType::Word));
            }
        }
        flush();
        if (!text.empty()) {
            const TokenId id = allocator.NewToken(TokenType::Word);
            texts.Put(id, text);
            whole.push_back(id);
        }

        const Output cut = Tokenize(chunked, controls, allocator, texts);
        std::u16string joined;
        for (const auto& [type, tokenText] : cut.tokens) joined += tokenText;
        Check(joined == text);
        Check(cut.controls.size() == controlPositions.size());
        std::size_t k = 0;
        for (TokenId id : chunked) {
            if (controls.count(id) == 0) continue;
            Check(cut.controls[k] == id);
            Check(cut.charactersBeforeControl[k] >= controlPositions[k]);
            ++k;
        }
        const Output plain = Tokenize(whole, {}, allocator, texts);
        Check(plain.tokens == cut.tokens);
        // Reading every tag body afresh gives the same tokens.
        const Output afresh = Tokenize(whole, {}, allocator, texts, false);
        Check(afresh.tokens == cut.tokens);

        CompoundTokenDatabase compounds;
        TokenListProducer again(cut.ids);
        HTMLRefSubstituter substitute(&again, &Html(), &allocator, &texts, &compounds);
        std::set<std::uint32_t> givenSerials;
        for (TokenId id : cut.ids) givenSerials.insert(TokenSerialOf(id));
        for (std::size_t guard = 0;; ++guard) {
            Check(guard < 2'000'000);
            TokenId id = 0;
            substitute.Produce(id);
            if (TokenTypeOf(id) == TokenType::Eof) break;
            if (givenSerials.count(TokenSerialOf(id)) != 0) continue;
            std::vector<TokenId> parts;
            if (compounds.GetComponents(id, parts)) {
                // (a preserved reference goes on under its own serial number
                // as markup; the character after it stands for that token)
                Check(parts.size() == 1 && givenSerials.count(TokenSerialOf(parts[0])) != 0);
            } else {
                Check(TokenTypeOf(id) == TokenType::Word && texts.TextOf(id).size() == 1);
            }
        }
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
