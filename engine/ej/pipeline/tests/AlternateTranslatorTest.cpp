// The alternate translator filter in the basic chain over the bundled data
// (and over the fixture core where a phrase must have one parse): sentences
// with selection markers placed by the test, each alternate collected with
// the word records it was sent with.
#include "engine/ej/pipeline/EtoJAltTranslator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ChainOverText.h"
#include "FixtureCore.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/pipeline/BasicTranslator.h"
#include "engine/ej/service/TranslationOptions.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

using testing::SourcePiece;

constexpr unsigned kStart = TokenType::StartSelectionRegion;
constexpr unsigned kEnd = TokenType::EndSelectionRegion;

// One sentence as it came out: its text, its end token and the English and
// Japanese of each of its word records.
struct OutSentence {
    std::u16string text;
    TokenId end = 0;
    std::vector<std::pair<std::u16string, std::u16string>> aligned;
};

// Collects the sentences that reach the end of the chain, each with the
// records stored for its end when it arrived.
class AlternatesEnd : public TerminalConsumer {
public:
    bool Consume() override {
        const TokenId id = Pull();
        const unsigned type = TokenTypeOf(id);
        if (type == TokenType::Eof) {
            ++eofs;
            return false;
        }
        pending_ += textTable_->TextOf(id);
        if (type != TokenType::EndOfSentence) return true;
        OutSentence sentence;
        sentence.text = std::move(pending_);
        pending_.clear();
        sentence.end = id;
        const auto found = store->find(TokenSerialOf(id));
        if (found != store->end())
            for (const CoreWordRecord& record : found->second)
                sentence.aligned.emplace_back(Joined(record.sourceTokens), Joined(record.targetTokens));
        sentences.push_back(std::move(sentence));
        return true;
    }

    const AlignmentStore* store = nullptr;
    std::vector<OutSentence> sentences;
    int eofs = 0;

private:
    std::u16string Joined(const std::vector<TokenId>& ids) const {
        std::u16string text;
        for (TokenId id : ids) text += textTable_->TextOf(id);
        return text;
    }

    std::u16string pending_;
};

// The Japanese of the record whose English is `english`; empty when none.
std::u16string JapaneseOf(const OutSentence& sentence, const std::u16string& english) {
    for (const auto& [source, target] : sentence.aligned)
        if (source == english) return target;
    return {};
}

std::vector<std::u16string> Texts(const std::vector<OutSentence>& sentences) {
    std::vector<std::u16string> texts;
    for (const OutSentence& sentence : sentences) texts.push_back(sentence.text);
    return texts;
}

// The fixture core with more words, each a noun or a verb of one fine part
// of speech for each list of translations given, one paraphrase for each
// translation.
struct FixtureWord {
    std::string headword;
    const char* category;
    std::vector<std::vector<std::u16string>> senses;
};

CoreData FixtureWith(const std::vector<FixtureWord>& words) {
    CoreData data = testing::MakeFixtureCore();
    for (const FixtureWord& word : words) {
        const Entry_EX entry = data.dictionaries[0].AddEntry(word.headword);
        for (const auto& targets : word.senses) {
            const FinePOS_EX finePOS = entry.AddFinePOS();
            finePOS.SetPOS(CategoryCodeOfName(word.category));
            for (const std::u16string& target : targets)
                finePOS.AddParaphrase().SetTargetText(testing::Sjis(target));
        }
    }
    return data;
}

class AlternateTranslatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bundled_ = new CoreData(CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR)));
        fixture_ = new CoreData(testing::MakeFixtureCore());
    }
    static void TearDownTestSuite() {
        delete bundled_;
        delete fixture_;
    }

    struct Run {
        std::vector<OutSentence> sentences;
        int eofs = 0;
        int alternatives = 0;
        RestrictBounds bounds;
        std::vector<SelectionSpan> spans;
    };

    // The pieces, then the end of the text, through the basic chain with
    // the alternate translator in place.
    static Run Alternates(std::vector<SourcePiece> pieces, const CoreData& data = *bundled_) {
        const CoreTables tables{data.morphology, data.grammar, data.rules};
        const DecorePrefs prefs = DefaultDecorePrefs(data.dictionaries);
        testing::ScriptedSource source(std::move(pieces));
        AlternatesEnd end;
        BasicTranslator chain(&source, &end, prefs, tables);
        end.SetTokenTextTable(&chain.TextTable());
        end.store = &chain.Alignments();
        EtoJAltTranslator translator(tables);
        chain.SetTranslator(&translator);
        chain.RunWithOptions();
        return {std::move(end.sentences), end.eofs, translator.AlternativeCount(), translator.Bounds(),
                translator.Spans()};
    }
    // The plain chain's translation of the text.
    static std::u16string Plain(const std::u16string& text, const CoreData& data = *bundled_) {
        const CoreTables tables{data.morphology, data.grammar, data.rules};
        testing::ChainOverText run(text, DefaultDecorePrefs(data.dictionaries), tables);
        run.chain.RunWithOptions();
        std::u16string out;
        for (const auto& token : run.end.tokens)
            if (TokenTypeOf(token.id) != TokenType::Eof) out += token.text;
        return out;
    }

    static inline CoreData* bundled_ = nullptr;
    static inline CoreData* fixture_ = nullptr;
};

TEST_F(AlternateTranslatorTest, EachDistinctAlternativeIsAWholeSentenceThenEof) {
    const CoreData data = FixtureWith({{"bank", "N", {{u"銀行wo"}, {u"土手wo"}, {u"岸wo"}}}});
    const Run run = Alternates({{0, u"I read the bank."}}, data);
    EXPECT_EQ(run.alternatives, 3);
    ASSERT_EQ(run.sentences.size(), 3u);
    const std::vector<std::u16string> texts = Texts(run.sentences);
    EXPECT_EQ(std::set<std::u16string>(texts.begin(), texts.end()).size(), 3u);
    EXPECT_EQ(texts[0], Plain(u"I read the bank.", data));
    for (const OutSentence& sentence : run.sentences) {
        EXPECT_EQ(sentence.end, run.sentences[0].end);  // the same end token every time
        EXPECT_EQ(JapaneseOf(sentence, u"I"), JapaneseOf(run.sentences[0], u"I"));
    }
    EXPECT_EQ(run.eofs, 1);
}

TEST_F(AlternateTranslatorTest, AlternativesOfTheSameTextGiveOneSentence) {
    // Two senses, one translation: the second alternative says what the
    // first said and is skipped.
    const CoreData data = FixtureWith({{"bank", "N", {{u"銀行wo"}, {u"銀行wo"}}}});
    const Run run = Alternates({{0, u"I read the bank."}}, data);
    EXPECT_EQ(run.alternatives, 2);
    ASSERT_EQ(run.sentences.size(), 1u);
    EXPECT_EQ(run.sentences[0].text, Plain(u"I read the bank.", data));
    EXPECT_EQ(run.eofs, 1);
}

TEST_F(AlternateTranslatorTest, SelectionMarkersChooseThePhrase) {
    const CoreData data = FixtureWith({{"bank", "N", {{u"銀行wo"}, {u"土手wo"}}},
                                       {"Tom", "N", {{u"太郎ha"}, {u"次郎ha"}}}});
    struct Case {
        const char* name;
        std::vector<SourcePiece> pieces;
        RestrictBounds bounds;
        std::size_t spans;
        // The words that vary and those that keep their Japanese.
        std::vector<std::u16string> varied, kept;
    };
    const std::vector<Case> cases = {
        {"no markers: the whole sentence", {{0, u"Tom read the bank."}}, {0, 0xFFFF}, 0, {u"Tom", u"bank"}, {}},
        {"one region",
         {{0, u"Tom read the "}, {kStart, u""}, {0, u"bank"}, {kEnd, u""}, {0, u"."}},
         {13, 17}, 1, {u"bank"}, {u"Tom"}},
        {"two regions: the first closed counts",
         {{kStart, u""}, {0, u"Tom"}, {kEnd, u""}, {0, u" read the "}, {kStart, u""}, {0, u"bank"},
          {kEnd, u""}, {0, u"."}},
         {0, 3}, 2, {u"Tom"}, {u"bank"}},
        {"an end without a start is ignored",
         {{kEnd, u""}, {0, u"Tom read the bank."}}, {0, 0xFFFF}, 0, {u"Tom", u"bank"}, {}},
        // "bank." is no phrase of its own: the whole sentence varies.
        {"a start without an end runs to the sentence's end",
         {{0, u"Tom read the "}, {kStart, u""}, {0, u"bank."}}, {13, 18}, 1, {u"Tom", u"bank"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = Alternates(c.pieces, data);
        EXPECT_EQ(run.bounds, c.bounds);
        EXPECT_EQ(run.spans.size(), c.spans);
        ASSERT_GE(run.sentences.size(), 2u);
        EXPECT_EQ(run.sentences[0].text, Plain(u"Tom read the bank.", data));
        for (const std::u16string& word : c.varied) {
            std::set<std::u16string> japanese;
            for (const OutSentence& sentence : run.sentences) japanese.insert(JapaneseOf(sentence, word));
            EXPECT_EQ(japanese.size(), 2u) << ConvertWideToNarrow(word, kCodePageUtf8);
        }
        for (const std::u16string& word : c.kept)
            for (const OutSentence& sentence : run.sentences)
                EXPECT_EQ(JapaneseOf(sentence, word), JapaneseOf(run.sentences[0], word));
        EXPECT_EQ(run.eofs, 1);
    }
}

TEST_F(AlternateTranslatorTest, APhraseOfOneParseGivesThePlainTranslationOnce) {
    const Run run =
        Alternates({{0, u"I read the "}, {kStart, u""}, {0, u"book"}, {kEnd, u""}, {0, u"."}}, *fixture_);
    EXPECT_EQ(run.alternatives, 1);
    ASSERT_EQ(run.sentences.size(), 1u);
    EXPECT_EQ(run.sentences[0].text, Plain(u"I read the book.", *fixture_));
    EXPECT_EQ(run.eofs, 1);
}

TEST_F(AlternateTranslatorTest, ASentenceTooLongComesOutUnchangedOnce) {
    std::u16string text;
    for (int i = 0; i < 121; ++i) text += u"book ";
    text += u"end.";
    const Run run = Alternates({{0, text}});
    EXPECT_EQ(run.alternatives, 0);
    ASSERT_EQ(run.sentences.size(), 1u);
    EXPECT_EQ(run.sentences[0].text, text);
    EXPECT_TRUE(run.sentences[0].aligned.empty());
    EXPECT_EQ(run.eofs, 1);
}

// With the bundled data: the selected word varies and the others keep their
// Japanese, wherever the sentence stands: characters of two bytes before the
// selection (curly quotes, dashes) do not move it, nor does a Japanese name
// the engine keeps as it is.
TEST_F(AlternateTranslatorTest, TheSelectedWordVariesWhereverTheSentenceStands) {
    struct Case {
        std::u16string before, after, selected;
        std::vector<std::u16string> kept;
    };
    const std::vector<Case> cases = {
        {u"", u"", u"bank", {u"I"}},
        {u"\u201C", u"\u201D", u"bank", {u"I"}},
        {u"\u2015\u2015 ", u"", u"bank", {u"I"}},
        {u"\u7530\u4E2D\u3055\u3093: ", u"", u"bank", {u"I"}},
        {u"", u"", u"saw", {u"I", u"bank"}},
        {u"\u201C\u2015\u2015 ", u"\u201D", u"saw", {u"I", u"bank"}},
    };
    std::map<std::u16string, std::set<std::u16string>> words;
    for (const Case& c : cases) {
        SCOPED_TRACE(ConvertWideToNarrow(c.before + c.selected, kCodePageUtf8));
        const std::u16string sentence = c.before + u"I saw the bank." + c.after;
        const std::size_t at = sentence.find(c.selected);
        const Run run = Alternates({{0, sentence.substr(0, at)}, {kStart, u""}, {0, c.selected}, {kEnd, u""},
                                    {0, sentence.substr(at + c.selected.size())}});
        ASSERT_GE(run.sentences.size(), 2u);
        EXPECT_EQ(run.sentences[0].text, Plain(sentence));
        std::set<std::u16string> selected;
        for (const OutSentence& out : run.sentences) {
            for (const std::u16string& word : c.kept)
                EXPECT_EQ(JapaneseOf(out, word), JapaneseOf(run.sentences[0], word));
            selected.insert(JapaneseOf(out, c.selected));
        }
        EXPECT_EQ(selected.size(), run.sentences.size());
        // The same words as where nothing stands before the sentence.
        const auto [first, isNew] = words.emplace(c.selected, selected);
        if (!isNew) {
            EXPECT_EQ(selected, first->second);
        }
    }
}

}  // namespace
}  // namespace pennaro
