// The pre-edit stage over the bundled data, fed ready-made sentences: which
// sentences the rules edit, what a replaced sentence is made of, and the
// length recorded for the sink.
#include "engine/ej/pipeline/PreEditProducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BundledPreferences.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTokenTypes.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/service/LocalPreferences.h"

namespace pennaro {
namespace {

using testing::BundledPreferences;

// A rule file (UTF-16 with its byte-order mark) in the test's own folder.
std::string WriteRules(const std::string& name, std::u16string_view lines) {
    // The folder name contains the running test's name, so tests that write a "book.PREEJ" do not
    // overwrite each other's file. The function can therefore only be called while a test is
    // running.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("pre-edit-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Succeeds when the folder is already there, which a test that writes two rule files relies
    // on.
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "\xFF\xFE";
    // Each unit goes out low byte first, as the FF FE mark announces; binary mode keeps the line
    // ends as the rules spell them.
    for (char16_t c : lines) out << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
    return path.string();
}

// "book" becomes "novel".
constexpr std::u16string_view kBookToNovel = u"1\t1\tbook\t1\t1\t\t1\t0\t0\tnovel\r\n";

// Input tokens are made with the same allocator, text table and sentence database that the stage
// works on, so the stage can look up what a test built and the test can look up what the stage
// made.
class PreEditProducerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables_ = SharedCoreTables(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    }
    static void TearDownTestSuite() { tables_.reset(); }

    TokenId Token(unsigned type, std::u16string_view text = {}) {
        const TokenId token = allocator.NewToken(type);
        // Tokens without text, such as markers and sentence ends, get no entry in the table and
        // add nothing to joined text.
        if (!text.empty()) texts.Put(token, text);
        return token;
    }
    // The tokens and their end, recorded as a sentence.
    std::vector<TokenId> Sentence(std::vector<TokenId> tokens) {
        const TokenId end = Token(TokenType::EndOfSentence);
        // Recorded before the end token is appended: the components of a sentence are the tokens
        // ahead of its end, without the end itself.
        sentences.Add(end, tokens);
        tokens.push_back(end);
        return tokens;
    }
    // Words and blanks of a plain text, one token per run.
    std::vector<TokenId> Plain(std::u16string_view text) {
        std::vector<TokenId> tokens;
        std::size_t at = 0;
        while (at < text.size()) {
            // Anything that is not a blank or a line feed belongs to a word, punctuation included:
            // "a book." gives Word "a", Space and Word "book.". A run of mixed blanks becomes one
            // token, typed by its first character.
            const bool blank = text[at] == u' ' || text[at] == u'\n';
            std::size_t end = at;
            while (end < text.size() && (text[end] == u' ' || text[end] == u'\n') == blank) ++end;
            const unsigned type = !blank ? TokenType::Word
                                  : text[at] == u'\n' ? TokenType::Newline
                                                      : TokenType::Space;
            tokens.push_back(Token(type, text.substr(at, end - at)));
            at = end;
        }
        return tokens;
    }

    // Everything the stage hands on for `input`, up to and with EOF.
    std::vector<TokenId> Run(const std::vector<TokenId>& input, const std::string& rules) {
        const DecorePrefs prefs =
            LocalPreferences(preferences.Dispatch(), nullptr, false).GetDecorePrefs();
        // The new stage replaces the old one before the old list is replaced, so no stage is left
        // pointing at a list that is gone when a test calls this repeatedly.
        stage = std::make_unique<PreEditProducer>(&sentences, &lengths, prefs, *tables_);
        list = std::make_unique<TokenListProducer>(input);
        stage->SetProducer(list.get());
        stage->SetTokenIdAllocator(&allocator);
        stage->SetTokenTextTable(&texts);
        // The result is kept for the test to check. A failed load does not stop the run, as the
        // stage must then pass its input through.
        loaded = stage->LoadRules(rules);
        std::vector<TokenId> out;
        for (;;) {
            TokenId token = kNoTokenId;
            stage->Produce(token);
            out.push_back(token);
            // The limit turns a stage that never delivers EOF into a failed comparison instead of
            // an endless loop.
            if (TokenTypeOf(token) == TokenType::Eof || out.size() > 1000) return out;
        }
    }
    std::u16string Joined(const std::vector<TokenId>& tokens) const {
        std::u16string text;
        for (TokenId token : tokens) text += texts.TextOf(token);
        return text;
    }
    static std::vector<TokenId> Ends(const std::vector<TokenId>& tokens) {
        std::vector<TokenId> ends;
        for (TokenId token : tokens)
            if (TokenTypeOf(token) == TokenType::EndOfSentence) ends.push_back(token);
        return ends;
    }

    BundledPreferences preferences;
    TokenIdAllocator allocator;
    TokenTextTable texts;
    // Finds the tokens of a sentence by its end token. The stage reads the input sentences here
    // and records the edited ones.
    SentenceTokensDatabase sentences;
    // Filled by the stage, with the new end token of an edited sentence as the key. A sentence
    // that passes unchanged has no entry.
    PreEditLengths lengths;
    std::unique_ptr<PreEditProducer> stage;
    std::unique_ptr<TokenListProducer> list;
    bool loaded = false;
    static std::shared_ptr<const CoreTables> tables_;
};

std::shared_ptr<const CoreTables> PreEditProducerTest::tables_;

TEST_F(PreEditProducerTest, SentencesThatPassUnchanged) {
    const std::string rules = WriteRules("book.PREEJ", kBookToNovel);
    const std::string noRules = WriteRules("none.PREEJ", u"");
    // The marker pair encloses "book" below: the closing marker's type is the opening one's plus
    // one.
    const TokenId noun = Token(TokenType::POSNoun);
    const TokenId nounEnd = Token(TokenType::POSNoun + 1);
    const std::vector<TokenId> posMarked =
        Sentence({Token(TokenType::Word, u"a"), Token(TokenType::Space, u" "), noun,
                  Token(TokenType::Word, u"book"), nounEnd});
    const std::vector<TokenId> selection =
        Sentence({Token(TokenType::Word, u"a"), Token(TokenType::Space, u" "),
                  Token(TokenType::StartSelectionRegion), Token(TokenType::Word, u"book"),
                  Token(TokenType::EndSelectionRegion)});
    // The rule's word occurs only inside the start tag's own text, so a match here would mean that
    // markup is searched like words.
    const std::vector<TokenId> inTag =
        Sentence({Token(MarkupTokenType::SGMLStartTag, u"<A title=\"book\">"),
                  Token(TokenType::Word, u"Read"), Token(MarkupTokenType::SGMLEndTag, u"</A>")});
    // "bookcase." begins with the rule's word but goes on with letters, so it must not match.
    const std::vector<TokenId> noMatch = Sentence(Plain(u"I read a bookcase."));
    // The last column separates a file that cannot be loaded from one that loads and has no rules:
    // both leave the sentence alone, but only the second reports success.
    const struct {
        const char* name;
        std::vector<TokenId> input;
        std::string rules;
        bool loaded;
    } rows[] = {
        {"no rule file", Sentence(Plain(u"I read a book.")), "", false},
        {"a file that does not exist", Sentence(Plain(u"I read a book.")),
         rules + ".missing", false},
        {"a file without rules", Sentence(Plain(u"I read a book.")), noRules, true},
        {"part-of-speech markers", posMarked, rules, true},
        {"a selection region", selection, rules, true},
        {"the rule's text inside a tag", inTag, rules, true},
        {"no whole word", noMatch, rules, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<TokenId> expected = row.input;
        // The input lists hold no EOF. It comes once they are used up, so it is added to what is
        // expected.
        expected.push_back(MakeTokenId(0, TokenType::Eof));
        // Token ids are compared, not texts: an unedited sentence must come through as the very
        // same tokens, not as equal copies.
        EXPECT_EQ(Run(row.input, row.rules), expected);
        EXPECT_EQ(loaded, row.loaded);
        for (TokenId end : Ends(row.input)) EXPECT_FALSE(lengths.Find(end));
    }
}

TEST_F(PreEditProducerTest, AnEditedSentenceIsMadeAnew) {
    const std::string rules = WriteRules("book.PREEJ", kBookToNovel);
    const TokenId open = Token(MarkupTokenType::SGMLStartTag, u"<B>");
    const TokenId close = Token(MarkupTokenType::SGMLEndTag, u"</B>");
    std::vector<TokenId> words = Plain(u"I read a ");
    words.push_back(open);
    for (TokenId token : Plain(u"good book")) words.push_back(token);
    words.push_back(close);
    words.push_back(Token(TokenType::Period, u"."));
    const std::vector<TokenId> input = Sentence(words);
    // Kept because the edit replaces this end token, and the test later asks the database for it
    // once more.
    const TokenId oldEnd = input.back();

    const std::vector<TokenId> out = Run(input, rules);
    ASSERT_TRUE(loaded);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(TokenTypeOf(out.back()), TokenType::Eof);
    // Drops the EOF, so that the last token of the copy is the sentence's new end.
    const std::vector<TokenId> sentence(out.begin(), out.end() - 1);
    EXPECT_EQ(Joined(sentence), u"I read a <B>good novel</B>.");
    // Every token is new, markup and unchanged segments included.
    const std::set<TokenId> old(input.begin(), input.end());
    for (TokenId token : sentence) EXPECT_EQ(old.count(token), 0u);
    // The tags keep their types and texts.
    std::vector<std::u16string> tags;
    for (TokenId token : sentence)
        if (TokenTypeOf(token) == MarkupTokenType::SGMLStartTag ||
            TokenTypeOf(token) == MarkupTokenType::SGMLEndTag)
            tags.emplace_back(texts.TextOf(token));
    EXPECT_EQ(tags, (std::vector<std::u16string>{u"<B>", u"</B>"}));
    // The new end owns the new tokens; the old end and texts are gone.
    const TokenId end = sentence.back();
    ASSERT_EQ(TokenTypeOf(end), TokenType::EndOfSentence);
    std::vector<TokenId> components;
    ASSERT_TRUE(sentences.GetComponents(end, components));
    // The database must hold exactly the tokens handed on, in the same order and without the end,
    // since later lookups go through that end.
    EXPECT_EQ(components, std::vector<TokenId>(sentence.begin(), sentence.end() - 1));
    std::vector<TokenId> gone;
    EXPECT_FALSE(sentences.GetComponents(oldEnd, gone));
    // Checked only after the output has been joined: the old ids no longer have any text, so the
    // input cannot be read back after an edit.
    for (TokenId token : input) EXPECT_TRUE(texts.TextOf(token).empty());
    // The length before the edit, for the sink.
    EXPECT_EQ(lengths.Find(end), std::optional<std::uint32_t>(26));
}

TEST_F(PreEditProducerTest, RecordedTokensOfTheMarkupChainsAreKept) {
    const std::string rules = WriteRules("book.PREEJ", kBookToNovel);
    CompoundTokenDatabase references, noTranslate;
    // "AT&amp;T" read as one word holding a reference; a folded CODE region.
    const TokenId amp = Token(MarkupTokenType::SGMLReference, u"&amp;");
    const std::vector<TokenId> spelled = {Token(TokenType::Word, u"AT"), amp,
                                          Token(TokenType::Word, u"T")};
    // The word's own text is the decoded "AT&T", while its recorded parts keep the spelling with
    // the reference. The two differ in length, which matters for the count below.
    const TokenId word = Token(TokenType::Word, u"AT&T");
    references.Add(word, spelled);
    const std::vector<TokenId> code = {Token(MarkupTokenType::SGMLStartTag, u"<CODE>"),
                                       Token(TokenType::Word, u"book"),
                                       Token(MarkupTokenType::SGMLEndTag, u"</CODE>")};
    // Has no text of its own; what it stands for can be found only through the database entry
    // added next.
    const TokenId folded = Token(TokenType::NoTranslate);
    noTranslate.Add(folded, code);
    std::vector<TokenId> words = Plain(u"A book of ");
    words.push_back(word);
    words.push_back(Token(TokenType::Space, u" "));
    words.push_back(folded);
    words.push_back(Token(TokenType::Period, u"."));
    // Written out, the sentence has 37 characters: "A book of " is 10, the word with its reference
    // 8, the blank 1, the folded region 6 + 4 + 7 = 17 and the period 1.
    const std::vector<TokenId> input = Sentence(words);

    const DecorePrefs prefs = LocalPreferences(preferences.Dispatch(), nullptr, false).GetDecorePrefs();
    PreEditProducer stage(&sentences, &lengths, prefs, *tables_);
    // The fixture's Run helper does not make this call, so the test sets up its own stage.
    stage.SetCompoundTokens(&references, &noTranslate);
    TokenListProducer list(input);
    stage.SetProducer(&list);
    stage.SetTokenIdAllocator(&allocator);
    stage.SetTokenTextTable(&texts);
    ASSERT_TRUE(stage.LoadRules(rules));
    std::vector<TokenId> out;
    for (TokenId token = kNoTokenId; TokenTypeOf(token) != TokenType::Eof;) {
        stage.Produce(token);
        out.push_back(token);
    }
    ASSERT_GE(out.size(), 2u);
    // The blank before the period is the one that stood ahead of the folded region, which adds no
    // text here.
    EXPECT_EQ(Joined(out), u"A novel of AT&T .");
    std::vector<TokenId> recorded;
    std::size_t carried = 0;
    for (TokenId token : out) {
        // Both compound tokens get new ids like the rest of the sentence, so their recorded parts
        // have to be found under the new ids.
        EXPECT_NE(token, word);
        EXPECT_NE(token, folded);
        recorded.clear();
        if (references.GetComponents(token, recorded)) {
            EXPECT_EQ(recorded, spelled);
            ++carried;
        }
        recorded.clear();
        if (noTranslate.GetComponents(token, recorded)) {
            EXPECT_EQ(recorded, code);  // the folded "book" is not edited
            ++carried;
        }
    }
    // One hit in each database: neither record was lost, and neither was attached to a second
    // token.
    EXPECT_EQ(carried, 2u);
    // The length counts the reference and the folded region as written:
    // "A book of AT&amp;T <CODE>book</CODE>."
    EXPECT_EQ(lengths.Find(out[out.size() - 2]), std::optional<std::uint32_t>(37));
}

TEST_F(PreEditProducerTest, OnlyEditedSentencesHaveALengthAndTokensAfterTheLastEndPass) {
    const std::string rules = WriteRules("book.PREEJ", kBookToNovel);
    // 14 characters, with the line feed as one. The line's last token is "book." with its period,
    // so the rule has to match inside a token and over a line feed as the gap before it.
    std::vector<TokenId> input = Sentence(Plain(u"I read a\nbook."));
    const std::vector<TokenId> second = Sentence(Plain(u" She sleeps."));
    input.insert(input.end(), second.begin(), second.end());
    // Blanks after the last sentence that no end closed.
    const TokenId trailing = Token(TokenType::Newline, u"\n");
    input.push_back(trailing);

    const std::vector<TokenId> out = Run(input, rules);
    const std::vector<TokenId> ends = Ends(out);
    ASSERT_EQ(ends.size(), 2u);
    // The chain's characters; the sink counts the line feed as the caller wrote it.
    EXPECT_EQ(lengths.Find(ends[0]), std::optional<std::uint32_t>(14));
    // The same end token as in the input, in contrast to the first sentence, whose end was made
    // anew.
    EXPECT_EQ(ends[1], second.back());  // passed unchanged
    EXPECT_FALSE(lengths.Find(ends[1]));
    ASSERT_GE(out.size(), 2u);
    // The trailing line feed belongs to no recorded sentence; it has to come out as the same
    // token, just ahead of EOF, and not be held back waiting for an end.
    EXPECT_EQ(out[out.size() - 2], trailing);
    EXPECT_EQ(Joined(out), u"I read a\nnovel. She sleeps.\n");
}

}  // namespace
}  // namespace pennaro
