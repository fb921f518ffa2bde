// A sentence ended by the end of its chunk (line mode: each line the caller
// hands over ends a sentence) leaves the front stages of the chain without
// anything past that end being read: the next chunk may not have been
// written yet, as when someone types the text line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SentenceChainFront.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

// Hands on one chunk and its sentence end, then the next chunk; notes
// whether anything past the end was asked for.
class TwoChunks : public Producer {
public:
    TwoChunks(std::u16string first, std::u16string second)
        : first_(std::move(first)), second_(std::move(second)) {}

    TokenId& Produce(TokenId& out) override {
        switch (next_++) {
            case 0: return Text(out, first_);
            case 1: return out = Allocator()->NewToken(TokenType::EndOfSentence);
            case 2:
                readPastEnd = true;
                return Text(out, second_);
            default: return out = Allocator()->NewToken(TokenType::Eof);
        }
    }
    bool readPastEnd = false;

private:
    TokenId& Text(TokenId& out, const std::u16string& text) {
        out = Allocator()->NewToken(TokenType::Word);
        TextTable()->Put(out, text);
        return out;
    }
    std::u16string first_, second_;
    int next_ = 0;
};

// The texts of the tokens of the next sentence, without its end.
std::u16string NextSentence(testing::SentenceChainFront& front) {
    std::u16string text;
    std::vector<TokenId> ids;
    front.NextSentence(ids);
    for (TokenId id : ids)
        if (IsTextTokenType(TokenTypeOf(id))) text += front.Texts().TextOf(id);
    return text;
}

TEST(SentenceAtChunkEndTest, TheChunksLastSentenceGoesOnBeforeTheNextChunkIsRead) {
    const std::u16string lines[] = {
        u"I read a book.", u"She said \"I read a book.\"", u"Best regards", u"Is it 5 kg?",
        u"Stop!'", u"the boys'", u"Mr.", u"It is in the U.S.", u"1.", u"He left -", u"a *",
        u"It weighs 5", u"x ''", u"and so on...", u"(see above)",
    };
    for (const std::u16string& line : lines) {
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        // The next chunk starts with what a line start may hold: a line end,
        // a continuation, a closing quote.
        for (const std::u16string next : {u"\nNext.", u"%CONT%next.", u"\" Next.", u"kg"}) {
            TwoChunks source(line, next);
            testing::SentenceChainFront front(source);
            std::u16string first;
            // Every sentence of the line, the last one ended by the chunk.
            for (std::size_t read = 0; read < line.size() && !source.readPastEnd;) {
                const std::u16string sentence = NextSentence(front);
                first += sentence;
                read = first.size();
                if (sentence.empty()) break;
            }
            EXPECT_FALSE(source.readPastEnd);
            EXPECT_EQ(first, line);
        }
    }
}

}  // namespace
}  // namespace pennaro
