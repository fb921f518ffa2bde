// HTML pages through the basic chain over the bundled data with the markup
// stages at its hooks (SGML tokenizer and references after the source, the
// HTML sentence ender before the sentence end, the state recorder before the
// translator, the annotator before the end stage): the annotator reads the
// translator's word records through CoreWordAlignments, every translated word
// stands inside the elements its source stood in, and the page stays well
// formed. Also the adapter itself over a hand-made store.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BundledCoreTest.h"
#include "ChainOverText.h"
#include "engine/common/EnglishSentenceEndFinder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/markup/HTMLAnnotator.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"
#include "engine/common/markup/tests/WellFormedWalk.h"
#include "engine/ej/pipeline/CoreWordAlignments.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro {
namespace {

using markup_test::Html;
using markup_test::WellFormedWalk;

TEST(CoreWordAlignmentsTest, AnswersEachSentencesRecordsFromTheStore) {
    const TokenId a = MakeTokenId(1, TokenType::Word), b = MakeTokenId(2, TokenType::Word);
    const TokenId x = MakeTokenId(5, TokenType::Word), y = MakeTokenId(6, TokenType::Word);
    AlignmentStore store;
    store[3] = {CoreWordRecord{1, 2, 3, 4, 0, {a, b}, {y}},
                CoreWordRecord{0, 0, 0, 0, 0, {b}, {x, y}}};
    store[4];  // untranslated: an entry with no records
    const CoreWordAlignments alignments(&store);

    const std::vector<WordAlignment>* records = alignments.RecordsOf(3);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].sourceTokens, (std::vector<TokenId>{a, b}));
    EXPECT_EQ((*records)[0].translatedTokens, (std::vector<TokenId>{y}));
    EXPECT_EQ((*records)[1].sourceTokens, (std::vector<TokenId>{b}));
    EXPECT_EQ((*records)[1].translatedTokens, (std::vector<TokenId>{x, y}));

    records = alignments.RecordsOf(4);
    ASSERT_NE(records, nullptr);
    EXPECT_TRUE(records->empty());
    EXPECT_EQ(alignments.RecordsOf(9), nullptr);

    // A list the translator stores again replaces the earlier answer.
    store[3] = {CoreWordRecord{0, 0, 0, 0, 0, {a}, {x}}};
    records = alignments.RecordsOf(3);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0].translatedTokens, (std::vector<TokenId>{x}));

    EXPECT_EQ(CoreWordAlignments(nullptr).RecordsOf(3), nullptr);
}

// Hands every token on and keeps it: what the translator read.
class Tap : public Filter {
public:
    TokenId& Produce(TokenId& out) override {
        GetProducer()->Produce(out);
        tokens.push_back(out);
        return out;
    }
    std::vector<TokenId> tokens;
};

// The basic chain with the markup stages of an HTML chain at its hooks.
class HTMLTestChain : public BasicTranslator {
public:
    HTMLTestChain(Producer* head, TerminalConsumer* end, const DecorePrefs& prefs,
                  const CoreTables& tables)
        : BasicTranslator(head, end, prefs, tables),
          tokenizer_(nullptr, &Html(), &Allocator(), &TextTable()),
          references_(nullptr, &Html(), &Allocator(), &TextTable(), nullptr),
          htmlEnder_(nullptr, &Html(), &Allocator(), &TextTable()),
          state_(&Html(), &TextTable(), &Allocator()),
          recorder_(nullptr, &Html(), &Allocator(), &TextTable(), &state_),
          alignments_(&Alignments()),
          annotator_(nullptr, &Html(), &Allocator(), &TextTable(), &alignments_, &state_) {
        sentenceEnd_.SetMarkupTags(&Html());
        sentenceEnd_.SetNewlinesSignificant(false);
        SetSentenceEnd(&sentenceEnd_);
    }

    Tap read;  // the tokens the translator read

protected:
    Producer* BuildChain() override {
        Producer* last = BasicTranslator::BuildChain();
        annotator_.SetOpenMarkup(state_.GetCurrentOpenElements());
        return last;
    }
    Producer* AfterSource(Producer* producer) override {
        Link(tokenizer_, producer);
        Link(references_, &tokenizer_);
        return &references_;
    }
    Producer* BeforeSentenceEnd(Producer* producer) override {
        Link(htmlEnder_, producer);
        return &htmlEnder_;
    }
    Producer* BeforeTranslator(Producer* producer) override {
        Link(recorder_, producer);
        Link(read, &recorder_);
        return &read;
    }
    Producer* BeforeEndStage(Producer* producer) override {
        Link(annotator_, producer);
        return &annotator_;
    }
    Filter* Annotator() override { return &annotator_; }

private:
    SGMLTokenizer tokenizer_;
    HTMLRefSubstituter references_;
    HTMLSentenceEnder htmlEnder_;
    EnglishSentenceEndFinder sentenceEnd_;
    HTMLState state_;
    HTMLStateRecorder recorder_;
    CoreWordAlignments alignments_;
    HTMLAnnotator annotator_;
};

struct HTMLPageRun {
    HTMLPageRun(const std::u16string& page, const DecorePrefs& prefs, const CoreTables& tables)
        : source({{0, page}}), chain(&source, &end, prefs, tables) {
        end.SetTokenTextTable(&chain.TextTable());
    }

    std::vector<TokenId> Output() const {
        std::vector<TokenId> ids;
        for (const testing::CollectedToken& token : end.tokens) ids.push_back(token.id);
        return ids;
    }

    testing::ScriptedSource source;
    testing::CollectingEnd end;
    HTMLTestChain chain;
};

// The page's markup as the SGML tokenizer alone cuts it.
std::vector<TokenId> SourceTokens(const std::u16string& page, TokenIdAllocator& allocator,
                                  TokenTextTable& texts) {
    const TokenId whole = allocator.NewToken(TokenType::Word);
    texts.Put(whole, page);
    TokenListProducer source({whole});
    SGMLTokenizer tokenizer(&source, &Html(), &allocator, &texts);
    std::vector<TokenId> ids;
    for (int guard = 0; guard < 10000; ++guard) {
        TokenId id = kNoTokenId;
        tokenizer.Produce(id);
        if (TokenTypeOf(id) == TokenType::Eof) return ids;
        ids.push_back(id);
    }
    ADD_FAILURE() << "the tokenizer did not end the page";
    return ids;
}

class HTMLAnnotationOverCoreTest : public testing::BundledCoreTest {
protected:
    std::unique_ptr<HTMLPageRun> Translate(const std::u16string& page) {
        auto run = std::make_unique<HTMLPageRun>(page, DefaultDecorePrefs(data_->dictionaries), Tables());
        run->chain.RunWithOptions();
        return run;
    }
};

TEST_F(HTMLAnnotationOverCoreTest, TranslatedWordsStayInTheirElementsAndPagesStayWellFormed) {
    const std::u16string pages[] = {
        // A sentence spanning inline elements, nested.
        u"<P>Please close the <B>big <I>red</I> door</B>.</P>",
        // A list with unclosed items, and a table with unclosed cells.
        u"<UL><LI>Please close the <EM>door</EM>.<LI>What time is it?</UL>",
        u"<TABLE><TR><TD>I paid <B>the money</B>.<TD>She met <I>the doctor</I>.</TABLE>",
        // Unclosed paragraphs; an element the next sentence closes.
        u"<P>Please close the door.<P>Where did <B>you go yesterday? I live</B> in the city.",
        // Empty elements among the words and at the end of an element.
        u"<P>Please <IMG SRC=a> close the door.<BR>What <A HREF=x>time <IMG SRC=b></A> is "
        u"it?<HR></P>",
        // Markup inside or around a word of two source words (every day).
        u"<P>I run every <A HREF=x>day <IMG SRC=b></A> here.</P>",
        u"<P>I run <B>every</B> day.</P>",
    };
    for (const std::u16string& page : pages) {
        SCOPED_TRACE(std::string(page.begin(), page.end()));
        auto run = Translate(page);
        Html().SetTokenTexts(&run->chain.TextTable());
        const std::vector<TokenId> output = run->Output();
        ASSERT_FALSE(output.empty());
        EXPECT_EQ(TokenTypeOf(output.back()), TokenType::Eof);

        TokenIdAllocator sourceAllocator;
        TokenTextTable sourceTexts;
        const std::vector<TokenId> source = SourceTokens(page, sourceAllocator, sourceTexts);
        const WellFormedWalk in(Html(), sourceTexts, source);
        Html().SetTokenTexts(&run->chain.TextTable());
        const WellFormedWalk out(Html(), run->chain.TextTable(), output);
        ExpectWellFormedAsItsSource(in, out);

        // Each Japanese word with a source stands in the elements its source
        // words stood in (every one of them, for a word of several), as the
        // tokens the translator read had them.
        const WellFormedWalk read(Html(), run->chain.TextTable(), run->chain.read.tokens);
        // A word's sources are those of the first record that names it, as
        // the annotator reads the records.
        std::map<TokenId, std::vector<TokenId>> sourcesOf;
        for (const auto& [end, records] : run->chain.Alignments()) {
            for (const CoreWordRecord& record : records) {
                if (record.sourceTokens.empty()) continue;
                for (TokenId word : record.targetTokens) sourcesOf.emplace(word, record.sourceTokens);
            }
        }
        std::size_t placed = 0;
        for (const auto& [word, sources] : sourcesOf) {
            const auto at = out.openAt.find(word);
            ASSERT_NE(at, out.openAt.end()) << "a translated word did not come out";
            // Nested elements: those open at a later source word that the
            // earlier ones lack are opened inside them.
            std::vector<std::string> wanted;
            for (TokenId source : sources)
                for (const std::string& name : read.openAt.at(source))
                    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) wanted.push_back(name);
            EXPECT_EQ(at->second, wanted);
            ++placed;
        }
        EXPECT_GE(placed, 3u) << "the core translated too little of the page to test";
    }
}

}  // namespace
}  // namespace pennaro
