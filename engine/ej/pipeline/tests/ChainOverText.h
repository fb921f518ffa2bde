#pragma once
// A basic chain over a text for tests: a head that hands on the pieces a test
// lists (texts, and control tokens between them), the chain's own stages, and
// an end stage that collects every token that reaches it with its text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/pipeline/BasicTranslator.h"

namespace pennaro::testing {

// A text (type 0) or a control token of the given type.
struct SourcePiece {
    unsigned type = 0;
    std::u16string text;
};

// The pieces a fuzzer's bytes stand for: each unit 0xF800 + k is the control
// token controls[k % controls.size()]; every other pair of bytes is text.
inline std::vector<SourcePiece> PiecesFromBytes(const std::uint8_t* data, std::size_t size,
                                                std::span<const unsigned> controls) {
    std::vector<SourcePiece> pieces;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if ((unit & 0xFF00) == 0xF800) {
            if (!text.empty()) pieces.push_back({0, std::move(text)});
            text.clear();
            pieces.push_back({controls[(unit & 0xFF) % controls.size()], u""});
        } else {
            text += unit;
        }
    }
    if (!text.empty()) pieces.push_back({0, std::move(text)});
    return pieces;
}

class ScriptedSource : public Producer {
public:
    explicit ScriptedSource(std::vector<SourcePiece> pieces) : pieces_(std::move(pieces)) {}

    TokenId& Produce(TokenId& out) override {
        if (next_ == pieces_.size()) return out = MakeTokenId(0, TokenType::Eof);
        const SourcePiece& piece = pieces_[next_++];
        out = Allocator()->NewToken(piece.type ? piece.type : TokenType::Word);
        if (!piece.type) TextTable()->Put(out, piece.text);
        return out;
    }

private:
    std::vector<SourcePiece> pieces_;
    std::size_t next_ = 0;
};

struct CollectedToken {
    TokenId id;
    std::u16string text;
};

class CollectingEnd : public TerminalConsumer {
public:
    bool Consume() override {
        const TokenId id = Pull();
        tokens.push_back({id, std::u16string(textTable_->TextOf(id))});
        return TokenTypeOf(id) != TokenType::Eof;
    }

    std::vector<CollectedToken> tokens;
};

struct ChainOverText {
    ChainOverText(std::vector<SourcePiece> pieces, const DecorePrefs& prefs, const CoreTables& tables)
        : source(std::move(pieces)), chain(&source, &end, prefs, tables) {
        end.SetTokenTextTable(&chain.TextTable());
    }

    ChainOverText(const std::u16string& text, const DecorePrefs& prefs, const CoreTables& tables)
        : ChainOverText(std::vector<SourcePiece>{{0, text}}, prefs, tables) {}

    // The texts of every token that came out, joined.
    std::u16string Output() const {
        std::u16string text;
        for (const CollectedToken& token : end.tokens) text += token.text;
        return text;
    }
    std::vector<unsigned> Types() const {
        std::vector<unsigned> types;
        for (const CollectedToken& token : end.tokens) types.push_back(TokenTypeOf(token.id));
        return types;
    }

    ScriptedSource source;
    CollectingEnd end;
    BasicTranslator chain;
};

}  // namespace pennaro::testing
