// Feeds text made of the pieces that matter to sentence ends (abbreviations,
// full stops, quotes, brackets, line ends, list numbers) through the word
// tokenizer and the English sentence-end finder, with word lists that hold
// some of those pieces. The finder must hand on every character exactly
// once and in order, and end every sentence with exactly one end mark.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "TokenizedText.h"
#include "engine/common/EnglishSentenceEndFinder.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"

namespace {

using namespace pennaro;

const char16_t* const kPieces[] = {
    u"Mr",  u".",  u" ",   u"\n", u"?",   u"!",   u"\"", u"'",  u"(",     u")",   u"1",
    u"The", u"-",  u":",   u";",  u"e.g", u"U.S", u"p.m", u"No", u"Inc",  u"All", u"a",
    u"  ",  u"\t", u"\u2022", u"\u201D", u"[",  u"]", u"whereas", u"Corp", u"President", u"|",
};

class ListWords : public SentenceEndWords {
public:
    explicit ListWords(std::uint8_t mask) : mask_(mask) {}
    void Rebuild() override {}
    std::optional<bool> ListContains(List list, const std::string& word) override {
        const int bit = static_cast<int>(list);
        if (!(mask_ & (1 << bit))) return std::nullopt;
        static const std::set<std::string> kWords = {"Mr", "No.", "e.g.", "U.S", "Inc.", "The"};
        return kWords.count(word) != 0;
    }
    const Idioms* IdiomGroup(int group) override {
        static const Idioms kDot = {{"e.g. a", 3}, {"Mr. The", 2}};
        static const Idioms kNone;
        if (!(mask_ & 0x40)) return nullptr;
        return group == 0 ? &kDot : &kNone;
    }
    bool IsCommonWord(const std::u16string& word) override { return word == u"The" || word == u"a"; }

private:
    std::uint8_t mask_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    ListWords words(data[0]);
    std::u16string text;
    for (std::size_t i = 1; i < size && text.size() < 20000; ++i) {
        text += kPieces[data[i] % std::size(kPieces)];
    }

    TokenizedText chain(text);
    EnglishSentenceEndFinder finder;
    chain.Feed(finder);
    const TokenTextTable& texts = chain.Texts();
    finder.SetDictionaries(&words);
    finder.SetNewlinesSignificant(data[0] & 0x80);

    std::u16string got;
    bool lastWasEnd = true;
    for (;;) {
        TokenId id = 0;
        finder.Produce(id);
        const unsigned type = TokenTypeOf(id);
        if (type == TokenType::Eof) break;
        if (type == TokenType::EndOfSentence) {
            if (lastWasEnd) std::abort();  // an empty sentence or a doubled end mark
            lastWasEnd = true;
            continue;
        }
        lastWasEnd = false;
        got += texts.TextOf(id);
    }
    if (got != text) std::abort();
    return 0;
}
