// The translator filter in a basic chain over the fixture core: which
// sentences are translated, what comes out in their place, the user's parts
// of speech, the retry, messages, word records, the discourse carried from
// sentence to sentence, the translation memory and the outcome reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ChainOverText.h"
#include "FixtureCore.h"
#include "RecordingStages.h"
#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/POSMarkers.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro {
namespace {

using testing::SourcePiece;
using testing::Sjis;

constexpr unsigned kPOSNoun = 43;
constexpr unsigned kEndPOSNoun = 44;
// The fixture word 'engine' counts three times for this topic domain.
constexpr int kEngineDomain = 7;

// The domains are bits in three 32-bit words, counted from 1: domain 7 is bit 6 of word 0, and
// domain 33 would be bit 0 of word 1. The argument must lie between 1 and 96, since 0 would give a
// negative shift and 97 would read past the array.
bool Carries(const std::array<std::uint32_t, 3>& carried, int domain) {
    return (carried[(domain - 1) / 32] >> ((domain - 1) % 32)) & 1u;
}

// One run of the chain with recorders in place of the plain translator and observer. The
// constructor hands out the addresses of its own members, so the object must not move afterwards;
// Make builds it on the heap and passes only the pointer around.
struct ChainRun {
    ChainRun(std::vector<SourcePiece> pieces, const DecorePrefs& prefs, const CoreTables& tables)
        : chain(std::move(pieces), prefs, tables), translator(tables) {
        chain.chain.SetTranslator(&translator);
        chain.chain.SetOutcomeObserver(&observer);
        translator.SetMessageReceiver(&messages);
    }

    // Limits, memory and pass-through have to be set before this call, and the outputs read after
    // it.
    ChainRun& Go() {
        chain.chain.RunWithOptions();
        return *this;
    }
    std::u16string Output() const { return chain.Output(); }
    std::vector<unsigned> Types() const { return chain.Types(); }
    // The end tokens in output order. Their serials are the keys under which the chain keeps word
    // records and memory matches.
    std::vector<TokenId> EndTokens() const {
        std::vector<TokenId> ends;
        for (const auto& token : chain.end.tokens)
            if (TokenTypeOf(token.id) == TokenType::EndOfSentence) ends.push_back(token.id);
        return ends;
    }
    const std::vector<CoreWordRecord>& Records(TokenId end) { return chain.chain.Alignments().at(TokenSerialOf(end)); }
    std::u16string TextOf(TokenId id) { return std::u16string(chain.chain.TextTable().TextOf(id)); }
    // Joins the token texts with nothing added between them, so an expected text with blanks
    // matches only if the tokens supply the blanks.
    std::u16string TextsOf(const std::vector<TokenId>& ids) {
        std::u16string text;
        for (TokenId id : ids) text += TextOf(id);
        return text;
    }
    // The token with this text in the run's only sentence; kNoTokenId, and
    // a failure, when the run made other than one sentence or none has it.
    TokenId WordOfOnlySentence(std::u16string_view text) {
        const auto ends = EndTokens();
        std::vector<TokenId> components;
        if (ends.size() != 1 || !chain.chain.SentenceTokens().GetComponents(ends[0], components)) {
            ADD_FAILURE() << ends.size() << " sentences, or no tokens kept for the sentence";
            return kNoTokenId;
        }
        const auto word = std::find_if(components.begin(), components.end(),
                                       [&](TokenId id) { return TextOf(id) == text; });
        if (word != components.end()) return *word;
        ADD_FAILURE() << "no such token in the sentence";
        return kNoTokenId;
    }

    testing::ChainOverText chain;
    testing::RecordingTranslator translator;
    testing::RecordingObserver observer;
    MessageReceiver messages;
};

class TranslatorFilterTest : public ::testing::Test {
protected:
    // 'engine' gives the discourse tests a domain to look for. The source word 本 takes two bytes
    // in Shift-JIS but one UTF-16 character, so it exposes spans that were left in bytes.
    TranslatorFilterTest() : data_(testing::MakeFixtureCore()) {
        testing::AddFixtureWord(data_.dictionaries[0], "engine", "N", Sjis(u"機関wo"))
            .SetDomainCounts({{kEngineDomain, 3}});
        testing::AddFixtureWord(data_.dictionaries[0], Sjis(u"本"), "N", Sjis(u"書物wo"));
        tables_ = {data_.morphology, data_.grammar, data_.rules};
        prefs_ = DefaultDecorePrefs(data_.dictionaries);
    }

    // Takes prefs_ as it stands at the call, so a test that needs another speed changes it first.
    std::unique_ptr<ChainRun> Make(std::vector<SourcePiece> pieces) {
        return std::make_unique<ChainRun>(std::move(pieces), prefs_, tables_);
    }
    std::unique_ptr<ChainRun> Make(const std::u16string& text) { return Make(std::vector<SourcePiece>{{0, text}}); }

    CoreData data_;
    CoreTables tables_;
    DecorePrefs prefs_;
    POSMarkerTypesUser markers_;
};

// n word-like tokens: 'book, book, ... book.' (each comma is one).
std::u16string WordLike(std::size_t n) {
    std::u16string text;
    // Even positions give a word and odd ones a comma: 3 gives "book, book." and 4 gives "book,
    // book,.". The closing full stop comes on top of n.
    for (std::size_t i = 0; i < n; ++i) text += i % 2 ? u"," : (i ? u" book" : u"book");
    return text + u".";
}

TEST_F(TranslatorFilterTest, WhichSentencesAreTranslated) {
    const std::u16string overlong = u"The " + std::u16string(81, u'x') + u" is here.";
    // The rows sit on both sides of the limits: 120 word-like tokens pass and 121 are refused. A
    // word of 81 characters is refused while a run of 81 blanks is not, so the length limit does
    // not apply to blanks. A refused sentence comes out as its source text.
    const struct {
        const char* name;
        std::vector<SourcePiece> pieces;
        std::u16string output;  // empty: the Japanese of WordLike
        std::vector<Refusal> refusals;
    } rows[] = {
        {"120 word-like tokens", {{0, WordLike(120)}}, u"", {}},
        {"121 word-like tokens", {{0, WordLike(121)}}, WordLike(121), {Refusal::TooManyWords}},
        {"an 81-character word", {{0, overlong}}, overlong, {Refusal::OverlongToken}},
        {"81 blanks", {{0, u"I read the" + std::u16string(81, u' ') + u"book."}}, u"", {}},
        {"a continued sentence", {{0, u"I read %CONT%the book."}}, u"私は本を読む。", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto run = Make(row.pieces);
        run->Go();
        // An empty expectation leaves the exact wording open and asks only for the Japanese of
        // 'book' as an object. Every row of that kind contains the word.
        if (row.output.empty()) {
            EXPECT_NE(run->Output().find(u"本を"), std::u16string::npos);
        } else {
            EXPECT_EQ(run->Output(), row.output);
        }
        EXPECT_EQ(run->translator.refusals, row.refusals);
        const auto types = run->Types();
        // The continuation mark joins its two halves into one sentence and must not reach the end
        // of the chain as a token.
        EXPECT_EQ(std::count(types.begin(), types.end(), TokenType::ContinueSentence), 0);
        EXPECT_EQ(types.back(), TokenType::Eof);
    }
}

// Puts one end token of its own in front of the sentences it hands on.
class LeadingEnd : public Filter {
public:
    // The first call answers with a new token and leaves the producer untouched, so the real text
    // starts with the second call. The id comes from the chain's allocator, as the translator keys
    // its records by token serial.
    TokenId& Produce(TokenId& out) override {
        if (!done_) {
            done_ = true;
            return out = Allocator()->NewToken(TokenType::EndOfSentence);
        }
        return GetProducer()->Produce(out);
    }

private:
    // Set once and not reset, so an object puts in its token for one run only.
    bool done_ = false;
};

// A chain whose hook before the translator inserts LeadingEnd.
class EndFirstChain : public BasicTranslator {
public:
    using BasicTranslator::BasicTranslator;

protected:
    // Links the extra filter behind the given producer and returns it, which makes it the stage
    // the translator reads from. The filter is a member, so it lives as long as the chain.
    Producer* BeforeTranslator(Producer* producer) override {
        Link(leading_, producer);
        return &leading_;
    }

private:
    LeadingEnd leading_;
};

TEST_F(TranslatorFilterTest, EndTokenOnlyComesOutUnchanged) {
    testing::ScriptedSource source({{0, u"I read the book."}});
    testing::CollectingEnd end;
    EndFirstChain chain(&source, &end, prefs_, tables_);
    // The collecting end reads token texts from the chain's own table, so this can be set only
    // once the chain exists and must come before the run.
    end.SetTokenTextTable(&chain.TextTable());
    testing::RecordingObserver observer;
    chain.SetOutcomeObserver(&observer);
    chain.RunWithOptions();
    std::vector<unsigned> types;
    for (const auto& token : end.tokens) types.push_back(TokenTypeOf(token.id));
    EXPECT_EQ(types, (std::vector<unsigned>{TokenType::EndOfSentence, TokenType::Word, TokenType::Word,
                                            TokenType::Word, TokenType::Word, TokenType::EndOfSentence,
                                            TokenType::Eof}));
    // A refused sentence still has an entry in the alignments, an empty one; at() relies on that.
    // The sentence after it has four records, one for each of its four Japanese words.
    EXPECT_TRUE(chain.Alignments().at(TokenSerialOf(end.tokens[0].id)).empty());
    EXPECT_EQ(chain.Alignments().at(TokenSerialOf(end.tokens[5].id)).size(), 4u);
    ASSERT_EQ(observer.outcomes.size(), 2u);
    // The lone end token counts as a sentence for the observer, so two outcomes arrive for one
    // sentence of text.
    EXPECT_EQ(observer.outcomes[0].kind, SentenceOutcome::Kind::Refused);
    EXPECT_EQ(observer.outcomes[0].refusal, Refusal::TooFewTokens);
}

TEST_F(TranslatorFilterTest, NoSentenceIsLongAtTheInitialThresholds) {
    auto run = Make(WordLike(120));
    run->Go();
    ASSERT_FALSE(run->translator.analyses.empty());
    EXPECT_FALSE(run->translator.analyses[0].fallbackOnly);

    auto lowered = Make(WordLike(120));
    // The same 120 tokens now count as long: the sentence is still analysed, not refused, but with
    // the fallback alone.
    lowered->translator.SetLimits({120, 100});
    lowered->Go();
    ASSERT_FALSE(lowered->translator.analyses.empty());
    EXPECT_TRUE(lowered->translator.analyses[0].fallbackOnly);
}

TEST_F(TranslatorFilterTest, LeadingLineEndsStayAndTrailingBlanksGo) {
    // The text has no closing punctuation, and yet an end token has to come out before Eof.
    auto run = Make(u"\n\nI read the book  ");
    run->Go();
    const auto types = run->Types();
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types[0], TokenType::Newline);
    EXPECT_EQ(types[1], TokenType::Newline);
    EXPECT_EQ(types[2], TokenType::Word);
    EXPECT_EQ(run->Output().substr(0, 2), u"\n\n");
    EXPECT_NE(run->Output().find(u"私は"), std::u16string::npos);
    // Nothing blank after the first Japanese word.
    for (std::size_t i = 2; i < run->chain.end.tokens.size(); ++i)
        EXPECT_EQ(run->chain.end.tokens[i].text.find(u"  "), std::u16string::npos);
    EXPECT_EQ(types[types.size() - 2], TokenType::EndOfSentence);
}

TEST_F(TranslatorFilterTest, MarkersAroundAWordGiveOneUserRecordAndNoMemoryLookup) {
    testing::RecordingMemory memory;
    // The marker pieces carry no text, so offsets count only the real characters: "I " takes 0 to
    // 2 and "book" takes 2 to 6, the end being one past the last character. That is the 2 and 6 of
    // the expected record.
    auto marked = Make({{0, u"I "}, {kPOSNoun, u""}, {0, u"book"}, {kEndPOSNoun, u""}, {0, u" a room."}});
    marked->chain.chain.SetTranslationMemory(&memory);
    marked->translator.SetTranslationMemory(&memory);
    marked->Go();
    ASSERT_FALSE(marked->translator.analyses.empty());
    EXPECT_EQ(marked->translator.analyses[0].userPOS,
              (std::vector<UserPOSRecord>{{UserPOSCodeOfMarker(kPOSNoun), 2, 6}}));
    EXPECT_TRUE(memory.lookups.empty());
    const auto types = marked->Types();
    EXPECT_TRUE(std::none_of(types.begin(), types.end(), [](unsigned t) { return IsPOSMarker(t); }));

    // The same sentence without markers asks the memory.
    auto plain = Make(u"I book a room.");
    // The recorder is the one from the marked run. It was still empty after that run, so the
    // single lookup below belongs to this sentence.
    plain->translator.SetTranslationMemory(&memory);
    plain->Go();
    ASSERT_EQ(memory.lookups.size(), 1u);
    EXPECT_EQ(memory.lookups[0].first, "I book a room.");
}

TEST_F(TranslatorFilterTest, AnEndMarkerWithoutAStartIsIgnored) {
    auto run = Make({{kEndPOSNoun, u""}, {0, u"I read the book."}});
    run->Go();
    // The stray marker leaves no trace: the translation is that of the bare sentence, and no user
    // record reaches the analysis.
    EXPECT_EQ(run->Output(), u"私は本を読む。");
    ASSERT_FALSE(run->translator.analyses.empty());
    EXPECT_TRUE(run->translator.analyses[0].userPOS.empty());
}

TEST_F(TranslatorFilterTest, RecordsNameTheTokensOfTheirSpansInCharacters) {
    auto run = Make(u"I read the 本.");
    run->Go();
    const auto ends = run->EndTokens();
    ASSERT_EQ(ends.size(), 1u);
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    // The records follow the Japanese order, so 本 comes before 'read', and 'the' has no record of
    // its own. Byte offsets would put the full stop after 本 one place too far.
    for (const CoreWordRecord& record : run->Records(ends[0]))
        pairs.emplace_back(run->TextsOf(record.sourceTokens), run->TextsOf(record.targetTokens));
    EXPECT_EQ(pairs, (std::vector<std::pair<std::u16string, std::u16string>>{
                         {u"I", u"私は"}, {u"本", u"書物を"}, {u"read", u"読む"}, {u".", u"。"}}));
}

TEST_F(TranslatorFilterTest, EffortLimitZeroRetriesOnceAtTwentyFive) {
    prefs_.speed = 0;  // the parse effort limit 0
    auto run = Make(u"book I read.");
    run->Go();
    // The unusual word order gets no translation at level 0, where the fallback is not allowed.
    // The second attempt raises the level to 25 and allows the fallback, which gives the output.
    ASSERT_EQ(run->translator.analyses.size(), 2u);
    EXPECT_EQ(run->translator.analyses[0].searchLevel, 0);
    EXPECT_EQ(run->translator.analyses[0].fallbackAllowed, 0);
    EXPECT_EQ(run->translator.analyses[1].searchLevel, 25);
    EXPECT_EQ(run->translator.analyses[1].fallbackAllowed, 1);
    EXPECT_EQ(run->Output(), u"本を私は読む。");
    // The raised level belongs to the retry alone. Were it written back to the options, later
    // sentences would start at 25.
    EXPECT_EQ(run->translator.LinguisticOptions().searchLevel, 0);

    // A first attempt that succeeds is not repeated.
    prefs_.speed = 50;
    auto once = Make(u"I read the book.");
    once->Go();
    EXPECT_EQ(once->translator.analyses.size(), 1u);
}

TEST_F(TranslatorFilterTest, UnknownWordMessagesAreKeyedByTheirToken) {
    auto run = Make(u"I read zzyzx.");
    run->Go();
    // The key is found through the tokens kept for the sentence, because the output no longer has
    // to contain the source word. Messages use the serial, not the whole token id.
    const TokenId word = run->WordOfOnlySentence(u"zzyzx");
    ASSERT_NE(word, kNoTokenId);
    ASSERT_EQ(run->messages.size(), 1u);
    EXPECT_EQ(run->messages.begin()->first, TokenSerialOf(word));
    EXPECT_EQ(run->messages.begin()->second, u"zzyzx");
}

TEST_F(TranslatorFilterTest, MessagesOfKeptTextNameTheTokenAsItCame) {
    auto run = Make(u"I read Жук.");
    run->Go();
    const TokenId word = run->WordOfOnlySentence(u"Жук");
    ASSERT_NE(word, kNoTokenId);
    // Checked before at() is used, so a missing message ends the test here with a plain failure.
    ASSERT_EQ(run->messages.count(TokenSerialOf(word)), 1u);
    EXPECT_EQ(run->messages.at(TokenSerialOf(word)), u"Жук");
    EXPECT_NE(run->Output().find(u"Жук"), std::u16string::npos);
}

TEST_F(TranslatorFilterTest, JapaneseWordsAreCoveredExactlyByTheRecordsThatNameThem) {
    auto run = Make(u"I read the book.\n\nbook I read.\n\nJohn read the 本.");
    run->Go();
    const auto ends = run->EndTokens();
    ASSERT_EQ(ends.size(), 3u);
    // The one end token leads both to the kept source tokens and to the records. Each source token
    // named by a record must belong to that same sentence, so a record that slipped in from a
    // neighbouring sentence would fail.
    for (TokenId end : ends) {
        std::vector<TokenId> components;
        ASSERT_TRUE(run->chain.chain.SentenceTokens().GetComponents(end, components));
        const auto& records = run->Records(end);
        ASSERT_FALSE(records.empty());
        for (const CoreWordRecord& record : records)
            for (TokenId source : record.sourceTokens)
                EXPECT_NE(std::find(components.begin(), components.end(), source), components.end());
    }
}

TEST_F(TranslatorFilterTest, DiscourseIsCarriedOnlyAfterAGeneratedTranslation) {
    // The first sentence starts with nothing carried. Its 'engine' counts 3 for domain 7, and that
    // reaches the second analysis as bit 6 of the first word.
    auto run = Make(u"I read the engine. I read the book.");
    run->Go();
    ASSERT_EQ(run->translator.analyses.size(), 2u);
    EXPECT_FALSE(Carries(run->translator.analyses[0].carried, kEngineDomain));
    EXPECT_TRUE(Carries(run->translator.analyses[1].carried, kEngineDomain));

    // A sentence that fails (too many unknown words) counts 'engine' up but
    // carries nothing; neither does a refused one.
    const std::u16string overlong = u"The engine " + std::u16string(81, u'x') + u" is here. ";
    auto failed = Make(u"The engine qqq rrr sss ttt uuu vvv. " + overlong + u"I read the book.");
    failed->Go();
    ASSERT_FALSE(failed->translator.analyses.empty());
    // The last analysis is used, not a fixed index, because a sentence that fails may be analysed
    // more than once.
    EXPECT_FALSE(Carries(failed->translator.analyses.back().carried, kEngineDomain));
    EXPECT_FALSE(Carries(failed->translator.CarriedContext(), kEngineDomain));

    auto passThrough = Make(u"I read the engine. I read the book.");
    // Pass-through analyses the sentences but generates nothing, so the second one must see no
    // carried domain even though the first was read successfully.
    passThrough->translator.SetPassThrough(true);
    passThrough->Go();
    ASSERT_EQ(passThrough->translator.analyses.size(), 2u);
    EXPECT_FALSE(Carries(passThrough->translator.analyses[1].carried, kEngineDomain));
    // Analysed sentences come out as their leading blanks and end token.
    const auto types = passThrough->Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), TokenType::Word), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), TokenType::EndOfSentence), 2);
}

TEST_F(TranslatorFilterTest, AnExactMemoryMatchIsTheTranslation) {
    testing::RecordingMemory memory;
    TranslationMemoryEntry entry;
    entry.dictionaryId = 12;
    entry.targets[1] = u"本を読みます。";  // the polite style, the chain's default
    memory.entries["I read the book."] = entry;
    auto run = Make(u"\nI read the book.");
    // The memory is asked before any analysis. An exact match replaces the parse, which is why no
    // analysis is recorded at the end of this test.
    run->translator.SetTranslationMemory(&memory);
    run->Go();
    EXPECT_EQ(run->Output(), u"\n本を読みます。");
    const auto ends = run->EndTokens();
    ASSERT_EQ(ends.size(), 1u);
    const auto& records = run->Records(ends[0]);
    // One record spans the whole sentence, from all its source tokens to the whole stored
    // translation. Its dictionary number comes from the memory entry, and its sourcePOS field
    // holds the match score instead of a part of speech.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].dictionaryId, 12);
    EXPECT_EQ(records[0].sourcePOS, memory.MatchScore());
    EXPECT_EQ(run->TextsOf(records[0].sourceTokens), u"I read the book.");
    EXPECT_EQ(run->TextsOf(records[0].targetTokens), u"本を読みます。");
    // The count is kept under the serial of the sentence's end token, as the word records are.
    EXPECT_EQ(run->chain.chain.MemoryMatches().at(TokenSerialOf(ends[0])), 1u);
    EXPECT_EQ(memory.lastKind, TranslationMemorySet::kNoMatch);
    EXPECT_TRUE(run->translator.analyses.empty());
}

TEST_F(TranslatorFilterTest, OutcomesAreReportedPerSentence) {
    // Blank lines separate the sentences, so each ends on its own and an outcome cannot be taken
    // for that of its neighbour. Each of the four is built to end in a different way.
    const std::u16string text =
        u"I read the book.\n\nbook I read.\n\nThe " + std::u16string(81, u'x') + u" is here.\n\nzzyzx qqq rrr sss ttt.";
    auto run = Make(text);
    run->Go();
    using Kind = SentenceOutcome::Kind;
    const struct {
        Kind kind;
        Refusal refusal;
        std::u16string start;
    } expected[] = {
        {Kind::Translated, Refusal::None, u"I read"},
        {Kind::Fallback, Refusal::None, u"book I"},
        {Kind::Refused, Refusal::OverlongToken, u"The xxx"},
        {Kind::Untranslated, Refusal::None, u"zzyzx"},
    };
    const auto ends = run->EndTokens();
    // Both sizes are asserted first because the loop indexes the outcomes and the end tokens
    // together.
    ASSERT_EQ(run->observer.outcomes.size(), std::size(expected));
    ASSERT_EQ(ends.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SentenceOutcome& outcome = run->observer.outcomes[i];
        EXPECT_EQ(outcome.kind, expected[i].kind) << i;
        EXPECT_EQ(outcome.refusal, expected[i].refusal) << i;
        EXPECT_EQ(outcome.endSerial, TokenSerialOf(ends[i])) << i;
        // The reported offset may point at the blanks or line ends in front of the sentence. They
        // are skipped before the first characters are compared.
        std::size_t at = outcome.sourceOffset;
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\n')) ++at;
        EXPECT_EQ(text.substr(at, expected[i].start.size()), expected[i].start) << i;
    }

    // A budget too small for any parse ends the sentence.
    auto starved = Make(u"I read the book.");
    starved->translator.SetEffortLimits({1, 1, 1, 0});
    starved->Go();
    ASSERT_EQ(starved->observer.outcomes.size(), 1u);
    EXPECT_EQ(starved->observer.outcomes[0].kind, Kind::EffortBudget);
    // A sentence stopped by the budget comes out as its source text, like a refused one.
    EXPECT_EQ(starved->Output(), u"I read the book.");
}

TEST_F(TranslatorFilterTest, AnalyseNextSentenceFillsTheCallersAnalysis) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    TokenListBuilder builder(allocator, texts);
    builder.Text(u"I read the book.").EndOfSentence();
    TokenListProducer source(builder.Ids());
    EtoJTranslator translator(tables_);
    // There is no chain here to connect the translator, so the test sets the producer, allocator,
    // text table and dictionaries itself before the first call. The allocator and text table are
    // the builder's own, so the ids in the list can be resolved to their texts.
    translator.SetProducer(&source);
    translator.SetTokenIdAllocator(&allocator);
    translator.SetTokenTextTable(&texts);
    translator.SetDictionaries(data_.dictionaries);
    const Dictionary_EX dictionarySet = BuildRewritingStack(data_.dictionaries, data_.morphology);
    const TranslatorOptions options = TranslationOptionsFrom(prefs_).options;

    SentenceAnalysis analysis(options);
    EXPECT_TRUE(translator.AnalyseNextSentence(analysis, dictionarySet));
    std::vector<std::string> words;
    for (const AnalysisToken& token : analysis.tokens) words.push_back(token.text);
    // The blanks between the words do not become analysis tokens, while the full stop does.
    EXPECT_EQ(words, (std::vector<std::string>{"I", "read", "the", "book", "."}));
    // The sentence was read, not handed on: what follows is the end of the text.
    EXPECT_EQ(source.Position(), builder.Ids().size());
    // A fresh analysis keeps the first result out of the second call. False is how the caller
    // learns that no sentence is left.
    SentenceAnalysis none(options);
    EXPECT_FALSE(translator.AnalyseNextSentence(none, dictionarySet));
}

}  // namespace
}  // namespace pennaro
