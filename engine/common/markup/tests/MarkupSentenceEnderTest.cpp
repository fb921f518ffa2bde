// The sentence-end finder over markup: inside PRE (and SCRIPT and STYLE)
// every line ends a sentence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/EnglishSentenceEndFinder.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Html;

// Collects tokens in order and then runs them through the finder. Allocator and text table are
// shared with the finder, so the texts of all tokens it hands on can be looked up in one place.
class MarkupText {
public:
    // Takes any token type, not just markup; words, blanks and newlines are added through it too.
    // Returning the object lets calls be chained.
    MarkupText& Tag(unsigned type, std::u16string_view text) {
        const TokenId id = allocator_.NewToken(type);
        texts_.Put(id, text);
        ids_.push_back(id);
        return *this;
    }
    MarkupText& Start(std::u16string_view text) { return Tag(MarkupTokenType::SGMLStartTag, text); }
    MarkupText& End(std::u16string_view text) { return Tag(MarkupTokenType::SGMLEndTag, text); }
    // Two lines of lower-case words, the second without a full stop at the end of the first.
    MarkupText& Lines() {
        Tag(TokenType::Word, u"One").Tag(TokenType::Space, u" ").Tag(TokenType::Word, u"two");
        Tag(TokenType::Newline, u"\n");
        Tag(TokenType::Word, u"Three").Tag(TokenType::Space, u" ").Tag(TokenType::Word, u"four");
        return Tag(TokenType::Newline, u"\n");
    }

    // The texts of the sentences the finder hands on, markup left out.
    std::vector<std::string> Sentences(const MarkupTags* tags) {
        TokenListProducer source(ids_);
        EnglishSentenceEndFinder finder;
        finder.SetProducer(&source);
        finder.SetTokenIdAllocator(&allocator_);
        finder.SetTokenTextTable(&texts_);
        finder.SetMarkupTags(tags);
        // With this off, a newline does not end a sentence by itself, so every break at a line end
        // in these tests is due to the markup.
        finder.SetNewlinesSignificant(false);
        // The finder must pass the tables on to its quote closer; setting them on the finder alone
        // is not enough.
        EXPECT_EQ(finder.QuoteCloser()->GetMarkupTags(), tags);

        std::vector<std::string> sentences;
        std::string current;
        // Bounds the loop in case the finder never hands on the end of input.
        for (int guard = 0; guard < 1000; ++guard) {
            TokenId id = 0;
            finder.Produce(id);
            const unsigned type = TokenTypeOf(id);
            // Text gathered since the last sentence end is dropped here, so the finder has to
            // close the final sentence before Eof for it to appear in the result.
            if (type == TokenType::Eof) break;
            if (type == TokenType::EndOfSentence) {
                // Outer blanks and newlines are trimmed, which means a newline left in a result
                // lies inside a sentence. A sentence with nothing else in it is not listed.
                const auto first = current.find_first_not_of(" \n");
                const auto last = current.find_last_not_of(" \n");
                if (first != std::string::npos) sentences.push_back(current.substr(first, last - first + 1));
                current.clear();
                continue;
            }
            if (IsMarkupTokenType(type)) continue;
            for (char16_t c : texts_.TextOf(id)) current += static_cast<char>(c);
        }
        return sentences;
    }

private:
    TokenIdAllocator allocator_;
    TokenTextTable texts_;
    std::vector<TokenId> ids_;
};


using Sentences = std::vector<std::string>;

TEST(MarkupSentenceEnder, LinesRunOnOutsidePre) {
    MarkupText text;
    text.Start(u"<p>").Lines();
    EXPECT_EQ(text.Sentences(&Html()), (Sentences{"One two\nThree four"}));
}

// The element name is matched in any case and with attributes present. After </PRE> the same two
// lines run on again as one sentence, so the end tag must switch the state back.
TEST(MarkupSentenceEnder, NewlinesEndSentencesInsidePreUntilItsEndTag) {
    for (const char16_t* pre : {u"<pre>", u"<PRE class=x>", u"<Pre>"}) {
        MarkupText text;
        text.Start(pre).Lines().End(u"</PRE>").Lines();
        EXPECT_EQ(text.Sentences(&Html()), (Sentences{"One two", "Three four", "One two\nThree four"}))
            << std::string(pre, pre + std::u16string_view(pre).size());
    }
}

// No end tag follows here: the state lasts until the input ends.
TEST(MarkupSentenceEnder, ScriptAndStyleCountAsPre) {
    for (const char16_t* tag : {u"<script>", u"<STYLE>"}) {
        MarkupText text;
        text.Start(tag).Lines();
        EXPECT_EQ(text.Sentences(&Html()), (Sentences{"One two", "Three four"}));
    }
}

// The whole element name has to match, so prefix does not count as pre. The token's type matters
// as well as its text: a word reading <pre> changes nothing and even stays in the sentence. With
// null tables, a real <pre> start tag has no effect either.
TEST(MarkupSentenceEnder, OtherTagsAndPlainTextChangeNothing) {
    MarkupText named;
    named.Start(u"<prefix>").Lines();
    EXPECT_EQ(named.Sentences(&Html()), (Sentences{"One two\nThree four"}));
    // A word that reads like a tag is not markup.
    MarkupText word;
    word.Tag(TokenType::Word, u"<pre>").Lines();
    EXPECT_EQ(word.Sentences(&Html()), (Sentences{"<pre>One two\nThree four"}));
    // Without tables the chain is a plain-text chain.
    MarkupText plain;
    plain.Start(u"<pre>").Lines();
    EXPECT_EQ(plain.Sentences(nullptr), (Sentences{"One two\nThree four"}));
}

}  // namespace
}  // namespace pennaro
