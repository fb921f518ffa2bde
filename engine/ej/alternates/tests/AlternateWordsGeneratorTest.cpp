// The alternate-words generator over small dictionaries, each test run with
// the dictionary in memory and as a compiled file.
#include "engine/ej/alternates/AlternateWordsGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/ej/alternates/tests/ChoiceFixtures.h"
#include "engine/ej/alternates/tests/WordFixtures.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/learning/LearningFile.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"
#include "engine/ej/scoring/LearningTerm.h"
#include "platform/files/FileException.h"
#include "platform/sync/SimpleFileLock.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using test::FixtureKind;
using test::Sjis;

// One call of AddAlternate. It owns the choice, so a test can go on to learn it or switch it off
// long after the generator offered it.
struct Offered {
    Alternate alternate;
    std::unique_ptr<TranslationChoice> choice;
};

class RecordingSink final : public AlternateSink {
  public:
    // The alternate is copied and the choice taken over, so the record depends on nothing the
    // caller keeps.
    void AddAlternate(const Alternate& alternate,
                      std::unique_ptr<TranslationChoice> choice) override {
        offered.push_back({alternate, std::move(choice)});
    }

    // The target texts in the order offered, as UTF-8.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Offered& o : offered) texts.push_back(test::Utf8(o.alternate.targetText));
        return texts;
    }
    // Gives the first offer with this text. The reference points into the vector, so it holds only
    // until another alternate is added. A text that was not offered fails the test without
    // stopping it.
    const Offered& Find(std::string_view utf8) const {
        for (const Offered& o : offered)
            if (test::Utf8(o.alternate.targetText) == utf8) return o;
        ADD_FAILURE() << "not offered: " << utf8;
        return offered.front();
    }

    std::vector<Offered> offered;
};

// Goes from the category's name to its list index and from there to the POS code, the form in
// which AltWordInfo::sourcePOS holds a category.
std::uint32_t SourceCode(const char* category) {
    return static_cast<std::uint32_t>(CategoryIndexToPOSCode(CategoryCodeOfName(category)));
}

// The description of a sentence word: its Japanese part of speech, the
// length of its dictionary word in romaji and its English category.
AltWordInfo Word(const char* japanesePOS, std::uint16_t length, const char* category) {
    AltWordInfo info = test::WordInfo(japanesePOS, length);
    info.sourcePOS = SourceCode(category);
    return info;
}

// Reads the stored value through the learning interface that the choice itself leads to. A result
// of 0 can mean a stored 0 or no value at all; `found` tells the two apart. EXPECT_NE does not end
// the test, hence the second check for null below.
float Learned(const TranslationChoice& choice, bool* found = nullptr) {
    float value = 0;
    auto* learning = LearningInterfaceOf(choice);
    EXPECT_NE(learning, nullptr);
    const bool has = learning && learning->GetLearned(choice.finePOS, choice.paraphrase, &value);
    if (found) *found = has;
    return has ? value : 0.0f;
}

bool HasLearned(const TranslationChoice& choice) {
    bool found = false;
    Learned(choice, &found);
    return found;
}

// The choice of the entry's translation with the serial number.
TranslationChoice ChoiceOf(const Dictionary_EX& dictionary, const std::string& headword,
                           std::int32_t serial) {
    // A headword can have several entries, so the search goes through every entry, fine POS and
    // paraphrase until the serial fits. Serials must therefore differ within a headword: "book"
    // uses 1 to 4 over its translations.
    for (auto entries = dictionary.Lookup(headword); !entries.AtEnd(); entries.Advance()) {
        for (auto finePOSes = entries.Current().GetFinePOSes(); !finePOSes.AtEnd();
             finePOSes.Advance()) {
            for (auto paraphrases = finePOSes.Current().GetParaphrases(); !paraphrases.AtEnd();
                 paraphrases.Advance())
                if (paraphrases.Current().GetParaphraseSerial() == serial)
                    return {finePOSes.Current(), paraphrases.Current()};
        }
    }
    ADD_FAILURE() << "no translation " << serial << " of " << headword;
    // An unset choice, which is false as a bool.
    return {};
}

// Runs each test once for each kind of dictionary, with the same words, so both kinds must give
// the same offers and the same learned values.
class AlternateWords : public ::testing::TestWithParam<FixtureKind> {
  protected:
    void SetUp() override {
        dictionary_ = test::BuildWordDictionary(GetParam(), test::StandardWords());
        weights_ = pennaro::testing::MakeTestFolder("weights") + "/Fixture - Weights.xml";
        // Compiled dictionaries learn only with a file attached.
        if (GetParam() == FixtureKind::Compiled)
            dictionary_.GetLearningInterface(false)->AttachLearningFile(weights_.c_str());
        context_.dictionaries = {dictionary_};
        context_.digitTranslation = 2;
        context_.tables = pennaro::testing::ShippedTables();
    }

    // Takes the Japanese word as UTF-8 and passes it on in the code page the engine works with.
    // The sink is filled while the generator is being created, so a test can read the offers as
    // soon as this returns.
    std::unique_ptr<AlternateWordsGenerator> Make(const char* english, const char* japaneseUtf8,
                                                  const AltWordInfo& info, RecordingSink& sink) {
        return CreateAlternateWordsGenerator(english, Sjis(japaneseUtf8), info, context_, sink);
    }

    Dictionary_EX dictionary_;
    std::string weights_;
    AlternateWordsContext context_;
};

TEST_P(AlternateWords, TheSentencesTranslationFirstThenTheOthersOfItsPartOfSpeech) {
    RecordingSink sink;
    const auto generator = Make("book", "本", Word("N", 3, "N"), sink);
    // 帳簿 is listed twice and offered once; the verb 予約する is not offered.
    EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"本", "書籍", "帳簿"}));
    for (const Offered& o : sink.offered) {
        EXPECT_EQ(o.alternate.dictionaryId, 1);
        EXPECT_EQ(o.alternate.sourceText, "");
        // In the terms of BuildSourcePOSDescriptor: kind 3 is a noun, and a is 0 because its first
        // feature string does not begin with "P".
        EXPECT_EQ(o.alternate.descriptor, (SourcePOSDescriptor{3, 0, 0, 0, 0}));
        EXPECT_EQ(o.alternate.enabled, 1);
        ASSERT_TRUE(o.choice && *o.choice);
        // The choice must lead to the very translation whose text was shown, as later actions work
        // on the choice and not on the text.
        EXPECT_EQ(test::Utf8(o.choice->paraphrase.GetListedTargetText()),
                  test::Utf8(o.alternate.targetText));
    }
}

TEST_P(AlternateWords, ATranslationListedTwiceIsOfferedOnceAndSwitchedOffWhole) {
    RecordingSink sink;
    const auto generator = Make("book", "本", Word("N", 3, "N"), sink);
    // 帳簿 has serials 2 and 4 and is offered through a single choice. Switching that choice off
    // must store -1 for both, or the translation would stay in use through its other listing.
    const TranslationChoice first = ChoiceOf(dictionary_, "book", 2);
    const TranslationChoice second = ChoiceOf(dictionary_, "book", 4);
    const TranslationChoice& offered = *sink.Find("帳簿").choice;

    EXPECT_TRUE(EnableChoice(*generator, offered, false));
    EXPECT_EQ(Learned(first), -1.0f);
    EXPECT_EQ(Learned(second), -1.0f);
    EXPECT_FALSE(HasLearned(ChoiceOf(dictionary_, "book", 3)));  // 書籍 untouched

    // A new generator reads the stored values afresh: a translation switched off is still offered,
    // but with enabled 0, so that a client can switch it on again.
    RecordingSink again;
    const auto next = Make("book", "本", Word("N", 3, "N"), again);
    EXPECT_EQ(again.Find("帳簿").alternate.enabled, 0);
    EXPECT_EQ(again.Find("書籍").alternate.enabled, 1);

    // Switching on removes the stored values instead of setting them to 0, and again for both
    // listings, though the choice now comes from the second generator.
    EXPECT_TRUE(EnableChoice(*next, *again.Find("帳簿").choice, true));
    EXPECT_FALSE(HasLearned(first));
    EXPECT_FALSE(HasLearned(second));
}

TEST_P(AlternateWords, PhrasalTranslationsOnlyWhenTheSentenceUsedTheirParticles) {
    {
        // The sentence read "look up" (引いた): the other "look up"
        // translation is offered, "look for" is not.
        RecordingSink sink;
        const auto generator = Make("look", "引いた", Word("VCk", 4, "VI01"), sink);
        // The order is the sentence's own translation, then the other one of "look up", then that
        // of plain "look".
        EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"引く", "探す", "覗く"}));
        // The source text names the English phrase when the translation belongs to one, and is
        // empty for the single word.
        EXPECT_EQ(sink.offered[0].alternate.sourceText, "look up");
        EXPECT_EQ(sink.offered[1].alternate.sourceText, "look up");
        EXPECT_EQ(sink.offered[2].alternate.sourceText, "");
        // The real numbers of the Japanese parts of speech reach the client.
        EXPECT_EQ(sink.offered[0].alternate.targetPOSNumber, JapanesePOSNumber("VCk"));
        EXPECT_EQ(sink.offered[1].alternate.targetPOSNumber, JapanesePOSNumber("VCs"));
        // The comparison above would also hold with 0 on both sides; this rules that out.
        EXPECT_GT(sink.offered[1].alternate.targetPOSNumber, 0);
        // Kind 4 is a verb. Its form a is 0, and b is the verb sub-type 5.
        EXPECT_EQ(sink.offered[0].alternate.descriptor, (SourcePOSDescriptor{4, 0, 5, 0, 0}));
    }
    {
        // The sentence's reading had no particle: no phrasal translation.
        RecordingSink sink;
        const auto generator = Make("look", "覗いた", Word("VCk", 5, "VI01"), sink);
        // Both phrases, "look up" and "look for", drop out here, which leaves the one translation
        // of plain "look".
        EXPECT_EQ(sink.Texts(), std::vector<std::string>{"覗く"});
    }
}

TEST_P(AlternateWords, MatchWordAcceptsTheFamilyOfTheSentencesReadingOnly) {
    RecordingSink sink;
    const AltWordInfo went = Word("VCik", 3, "VI01");
    const auto generator = Make("go", "行った", went, sink);
    // Stops the test if nothing was offered, since offered[0] is used at the end.
    ASSERT_EQ(sink.Texts(), std::vector<std::string>{"行く"});
    // The looked-up word first, then its family in the dictionary's order.
    ASSERT_EQ(generator->sourceWordForms.size(), 3u);
    EXPECT_EQ(generator->sourceWordForms[0], "go");
    // Sorted in a copy because only the place of the first form is fixed; the order of the rest
    // depends on the dictionary.
    auto forms = generator->sourceWordForms;
    std::sort(forms.begin(), forms.end());
    EXPECT_EQ(forms, (std::vector<std::string>{"go", "gone", "went"}));

    // The same English category as `went` but another Japanese verb, so the rows that use it
    // differ from the sentence's reading in the translation alone.
    const AltWordInfo ran = Word("VCr", 3, "VI01");
    const struct {
        const char* english;
        const char* japanese;
        const AltWordInfo* info;
        // anyTranslation lifts the condition on the Japanese word only. The English word must
        // still be one of the collected forms, which is why "run" fails in the last row while
        // "gone" passes in the row that asks for any translation.
        bool anyTranslation, exactCase, matches;
    } cases[] = {
        {"go", "行った", &went, false, false, true},        // the sentence's own word
        {"went", "行った", &went, false, false, true},      // of go's family
        {"went", "行きました", &went, false, false, true},  // another form
        {"WENT", "行った", &went, false, false, true},      // case ignored
        {"Went", "行った", &went, false, true, false},      // unless asked for
        {"gone", "走った", &ran, false, false, false},      // another translation
        {"gone", "走った", &ran, true, false, true},        // ... accepted on request
        {"goes", "行った", &went, false, false, false},     // not a collected form
        {"run", "走った", &ran, true, false, false},        // another word
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchWord(c.english, Sjis(c.japanese), *c.info, c.anyTranslation, c.exactCase,
                            *generator),
                  c.matches)
            << c.english << " " << c.japanese;
    }
    // A word that matched is kept for inflecting a choice into its form.
    std::optional<std::string> text;
    AltWordInfo out;
    AltWordInfo polite = went;
    EXPECT_TRUE(MatchWord("went", Sjis("行きました"), polite, false, false, *generator));
    // InflectChoice looks the word up among the generator's analyses and would fall back to the
    // first one if it were not there. The choice is 行く, the sentence's own verb, so putting it in
    // the polite past of 行きました must give that same word back.
    InflectChoice(text, out, Sjis("行きました"), polite, generator->analyses,
                  sink.offered[0].choice.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(test::Utf8(*text), "行きました");
}

TEST_P(AlternateWords, LearningRaisesTheValueByOneStep) {
    RecordingSink sink;
    const auto generator = Make("book", "本", Word("N", 3, "N"), sink);
    const TranslationChoice& choice = *sink.Find("書籍").choice;
    auto* learning = LearningInterfaceOf(choice);
    ASSERT_NE(learning, nullptr);
    // Each use closes a small part, 0.0025, of the distance to 1: 0.5 becomes 0.5 + 0.0025 * 0.5 =
    // 0.50125, 1 stays 1, and 0 becomes 0.0025. A translation without a value counts as 0.
    const struct {
        std::optional<float> before;
        float after;
    } cases[] = {{0.5f, 0.50125f}, {1.0f, 1.0f}, {std::nullopt, 0.0025f}, {0.0f, 0.0025f}};
    for (const auto& c : cases) {
        // Each row sets or removes the value first, so no row builds on the result of the one
        // before.
        if (c.before)
            learning->SetLearned(choice.finePOS, choice.paraphrase, *c.before);
        else
            learning->Forget(choice.finePOS, choice.paraphrase);
        EXPECT_TRUE(LearnChoiceOnce(*generator, choice));
        EXPECT_FLOAT_EQ(Learned(choice), c.after);
    }
    // Nothing is checked after this call; it has only to finish without throwing.
    FlushLearning(*generator);
}

TEST_P(AlternateWords, ADisabledTranslationIsOfferedAndEnablingForgetsIt) {
    const TranslationChoice stored = ChoiceOf(dictionary_, "book", 3);  // 書籍
    // Stored before the generator is made, as it would be from an earlier session. The value must
    // not push 書籍 out of its place in the list; it shows in `enabled` alone.
    LearningInterfaceOf(stored)->SetLearned(stored.finePOS, stored.paraphrase, -1.0f);
    RecordingSink sink;
    const auto generator = Make("book", "本", Word("N", 3, "N"), sink);
    EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"本", "書籍", "帳簿"}));
    EXPECT_EQ(sink.Find("書籍").alternate.enabled, 0);
    EXPECT_EQ(sink.Find("本").alternate.enabled, 1);
    EXPECT_TRUE(EnableChoice(*generator, *sink.Find("書籍").choice, true));
    // Forgotten, not set to 0: the translation is back where it was before anything was learned.
    EXPECT_FALSE(HasLearned(stored));
}

TEST_P(AlternateWords, NothingOffered) {
    AltWordInfo suppressed = Word("N", 3, "N");
    suppressed.targetPOS = 2;  // SUPPRESS
    AltWordInfo noCategory = Word("N", 3, "N");
    noCategory.sourcePOS = 0;
    // Each row blocks the offers at a different point: the target POS, the headword, the source
    // category, and the match between category and translations. The dictionary does hold "book",
    // so "bookcase" also shows that a part of a word is not enough.
    const struct {
        const char* name;
        const char* english;
        AltWordInfo info;
    } cases[] = {
        {"a SUPPRESS target", "book", suppressed},
        {"a word no dictionary holds", "bookcase", Word("N", 3, "N")},
        {"a source POS without a category", "book", noCategory},
        {"no translation of the word's part of speech", "book", Word("ADV", 3, "ADV01")},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        const auto generator = Make(c.english, "本", c.info, sink);
        EXPECT_TRUE(sink.offered.empty()) << c.name;
        // This binds only the row with source POS 0, where there must be no candidates at all. In
        // the other rows candidates may have been collected even though none was offered.
        EXPECT_TRUE(generator->candidates.empty() || c.info.sourcePOS != 0) << c.name;
    }
}

TEST_P(AlternateWords, LearningReachesTheEntryADerivedWordCameFrom) {
    RecordingSink sink;
    // The dictionary has "box" and not "boxes", so the offers come from an entry derived for the
    // plural.
    const auto generator = Make("boxes", "箱", Word("N", 4, "N"), sink);
    ASSERT_EQ(sink.Texts(), (std::vector<std::string>{"箱", "函"}));
    const TranslationChoice& derived = *sink.offered[0].choice;
    // The rewriting stack made the entry: it is not the dictionary's own.
    EXPECT_NE(derived.finePOS.GetEntry().GetDictionary().Body(), dictionary_.Body());

    // Learns two uses at once. The step is applied twice, the second time to the 0.0025 that the
    // first one gives, and the result must be stored under "box", serial 21.
    EXPECT_TRUE(LearnChoice(*generator, derived, 2));
    const TranslationChoice box = ChoiceOf(dictionary_, "box", 21);
    EXPECT_FLOAT_EQ(Learned(box), LearnedUseWeight(LearnedUseWeight(0.0f)));
    // 函, the other translation of "box", must stay as it was.
    EXPECT_FALSE(HasLearned(ChoiceOf(dictionary_, "box", 22)));
    // Nothing was learned in the stack's own dictionary.
    if (auto* scratch = derived.finePOS.GetEntry().GetDictionary().GetLearningInterface(true)) {
        // Reached only if the stack's dictionary gives a learning interface. With none, no value
        // can have been stored there.
        float value = 0;
        EXPECT_FALSE(scratch->GetLearned(derived.finePOS, derived.paraphrase, &value));
    }
}

TEST_P(AlternateWords, EverythingOfferedIsAcceptedByMatchWord) {
    RecordingSink sink;
    const auto generator = Make("look", "引いた", Word("VCk", 4, "VI01"), sink);
    // Passes under the strictest settings, the same translation and exact case.
    EXPECT_TRUE(MatchWord("look", Sjis("引いた"), Word("VCk", 4, "VI01"), false, true, *generator));
    // Fails even under the loosest settings, because "looking" is not among the forms collected
    // for "look".
    EXPECT_FALSE(
        MatchWord("looking", Sjis("引いた"), Word("VCk", 4, "VI01"), true, false, *generator));
}

// A derived choice whose source entry no longer holds a paraphrase with its
// serial resolves to nothing: learning it changes no other paraphrase.
TEST(AlternateWordsResolve, AChoiceWithoutItsParaphraseResolvesToNothing) {
    // This test runs on the in-memory dictionary alone, since it changes a serial in place further
    // down.
    const Dictionary_EX dictionary =
        test::BuildWordDictionary(FixtureKind::InMemory, test::StandardWords());
    AlternateWordsContext context{{dictionary}, 2, pennaro::testing::ShippedTables()};
    RecordingSink sink;
    const auto generator =
        CreateAlternateWordsGenerator("boxes", Sjis("箱"), Word("N", 4, "N"), context, sink);
    ASSERT_EQ(sink.Texts(), (std::vector<std::string>{"箱", "函"}));
    const TranslationChoice derived = *sink.offered[0].choice;
    const TranslationChoice box = ChoiceOf(dictionary, "box", 21);
    const TranslationChoice other = ChoiceOf(dictionary, "box", 22);
    // Shows first that the derived choice does resolve to serial 21 of "box". Without this, the
    // failures below could have some other cause.
    ASSERT_TRUE(ResolveChoice(derived, generator->dictionary));
    EXPECT_TRUE(ResolveChoice(derived, generator->dictionary)->paraphrase.IsSame(box.paraphrase));

    // Handles share the entry's body, so this changes the dictionary itself. The derived
    // paraphrase still goes by serial 21, which "box" no longer has.
    box.paraphrase.SetParaphraseSerial(99);
    EXPECT_FALSE(ResolveChoice(derived, generator->dictionary));
    // Learning and switching off both report false when the choice does not resolve.
    EXPECT_FALSE(LearnChoice(*generator, derived, 1));
    EXPECT_FALSE(EnableChoice(*generator, derived, false));
    EXPECT_FALSE(HasLearned(box));
    // Serial 22 is the only paraphrase of the two that keeps its number. It must not be taken in
    // place of the lost one, by its position for instance.
    EXPECT_FALSE(HasLearned(other));
    // A dictionary's own entry is its own home.
    const TranslationChoice own = ChoiceOf(generator->dictionary, "box", 22);
    ASSERT_TRUE(ResolveChoice(own, generator->dictionary));
    EXPECT_TRUE(ResolveChoice(own, generator->dictionary)->paraphrase.IsSame(other.paraphrase));
}

// Learned values kept by a test: a lock held by another process, or another
// failure, on request.
class LockedLearning final : public ChoiceLearningInterface {
  public:
    // Locked throws the exception for a lock that could not be had, and Other a plain runtime
    // error. Reads and writes are set separately, so a test can let a read succeed and the write
    // after it fail.
    enum class Failure { None, Locked, Other };

    void ClearAll() override { values.clear(); }
    // Values are kept by paraphrase id alone; the fine POS is ignored. When nothing is stored,
    // `value` is left as the caller set it.
    bool GetLearned(const FinePOS_EX&, const Paraphrase_EX& paraphrase, float* value) override {
        Fail(failOnRead);
        auto found = values.find(paraphrase.GetId());
        if (found == values.end()) return false;
        *value = found->second;
        return true;
    }
    void Forget(const FinePOS_EX&, const Paraphrase_EX& paraphrase) override {
        // Fails before touching the map, here and in SetLearned, so a refused write leaves the
        // values as they were. The check for unchanged values relies on this.
        Fail(failOnWrite);
        values.erase(paraphrase.GetId());
    }
    void SetLearned(const FinePOS_EX&, const Paraphrase_EX& paraphrase, float value) override {
        Fail(failOnWrite);
        values[paraphrase.GetId()] = value;
    }
    bool IsActive() override { return true; }
    void AttachLearningFile(const char*) override {}

    Failure failOnRead = Failure::None;
    Failure failOnWrite = Failure::None;
    std::map<ParaphraseId, float> values;

  private:
    // Does nothing for None. The type of the exception matters here, as the learning functions
    // treat a lock differently from other failures.
    static void Fail(Failure failure) {
        if (failure == Failure::Locked) throw LockAttemptFailed(nullptr);
        if (failure == Failure::Other) throw std::runtime_error("broken learning data");
    }
};

TEST(AlternateWordsLearning, ALockedLearningFileGivesFalseAndChangesNothing) {
    test::ChoiceDictionary words;
    const TranslationChoice choice = words.Add("book", "N", "本", "N");
    using Failure = LockedLearning::Failure;
    // Reinforcing reads the old value and then writes the new one. The two rows block one step
    // each, and either must make it return false.
    for (const auto& [onRead, onWrite] :
         {std::pair{Failure::Locked, Failure::None}, std::pair{Failure::None, Failure::Locked}}) {
        LockedLearning learning;
        learning.values[choice.paraphrase.GetId()] = 0.5f;
        learning.failOnRead = onRead;
        learning.failOnWrite = onWrite;
        EXPECT_FALSE(ReinforceChoice(learning, choice));
        // Switching on or off writes without reading.
        if (onWrite == Failure::Locked) {
            EXPECT_FALSE(SetChoiceEnabled(learning, choice, false));
            EXPECT_FALSE(SetChoiceEnabled(learning, choice, true));
        }
        // The map still holds the single 0.5: no partial change and no added value.
        EXPECT_EQ(learning.values,
                  (std::map<ParaphraseId, float>{{choice.paraphrase.GetId(), 0.5f}}));
    }
    // A fresh store without failures shows that the same calls succeed when nothing is locked: 0.5
    // rises to 0.50125, and the choice counts as disabled only after it was switched off.
    LockedLearning learning;
    learning.values[choice.paraphrase.GetId()] = 0.5f;
    EXPECT_TRUE(ReinforceChoice(learning, choice));
    EXPECT_FLOAT_EQ(learning.values[choice.paraphrase.GetId()], 0.50125f);
    EXPECT_FALSE(IsChoiceDisabled(learning, choice));
    EXPECT_TRUE(SetChoiceEnabled(learning, choice, false));
    EXPECT_TRUE(IsChoiceDisabled(learning, choice));
    // Only the lock is swallowed; other failures reach the caller.
    learning.failOnWrite = Failure::Other;
    EXPECT_THROW(ReinforceChoice(learning, choice), std::runtime_error);
    EXPECT_THROW(SetChoiceEnabled(learning, choice, true), std::runtime_error);
}

// Works on a compiled dictionary and looks at the learning file itself while the dictionary is
// still open, to see what has reached the disk and not just what the interface reports.
class CompiledAlternateWords : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = pennaro::testing::MakeTestFolder("weights-on-disk");
        weights_ = folder_ + "/Fixture - Weights.xml";
        dictionary_ = test::BuildWordDictionary(FixtureKind::Compiled, test::StandardWords());
        // The file has to be attached before anything is learned, as a compiled dictionary learns
        // only with one.
        dictionary_.GetLearningInterface(false)->AttachLearningFile(weights_.c_str());
        context_ = {{dictionary_}, 2, pennaro::testing::ShippedTables()};
        generator_ =
            CreateAlternateWordsGenerator("book", Sjis("本"), Word("N", 3, "N"), context_, sink_);
    }

    // Whether the file holds exactly these values (by paraphrase serial), to
    // the precision the file keeps.
    ::testing::AssertionResult OnDiskAre(const std::map<std::u16string, float>& expected) const {
        const auto values = OnDisk();
        // Comparing the sizes first means that finding each expected value below is enough: a
        // value too many on disk fails here.
        if (values.size() != expected.size())
            return ::testing::AssertionFailure() << values.size() << " values on disk";
        for (const auto& [serial, value] : expected) {
            auto found = values.find(serial);
            // The values are compared within a millionth instead of exactly, because they have
            // been written to a file and read back.
            if (found == values.end() || std::abs(found->second - value) > 1e-6f)
                return ::testing::AssertionFailure() << "wrong value of " << serial.size();
        }
        return ::testing::AssertionSuccess();
    }

    // The values in the file, by paraphrase serial.
    std::map<std::u16string, float> OnDisk() const {
        std::map<std::u16string, float> values;
        // Only the translation's part of the key is kept, so two values with the same serial would
        // fall together. The tests that use this learn translations of "book" alone, whose serials
        // differ.
        for (const auto& [key, value] : ReadLearningFile(weights_).values)
            values[key.translationKey] = value;
        return values;
    }

    std::string folder_, weights_;
    Dictionary_EX dictionary_;
    AlternateWordsContext context_;
    RecordingSink sink_;
    // Declared last and so destroyed first, before the sink, context and dictionary it was made
    // with.
    std::unique_ptr<AlternateWordsGenerator> generator_;
};

TEST_F(CompiledAlternateWords, EachUserActionIsOnDiskWhileTheDictionaryStaysOpen) {
    // Three uses in one call, checked on disk without a call of FlushLearning or closing the
    // dictionary.
    EXPECT_TRUE(LearnChoice(*generator_, *sink_.Find("書籍").choice, 3));
    const float thrice = LearnedUseWeight(LearnedUseWeight(LearnedUseWeight(0.0f)));
    EXPECT_TRUE(OnDiskAre({{u"3", thrice}}));

    EXPECT_TRUE(EnableChoice(*generator_, *sink_.Find("帳簿").choice, false));
    // Both listings of 帳簿, 2 and 4, are in the file at -1, and the value of 書籍 is still there: a
    // write keeps what was learned before.
    EXPECT_TRUE(OnDiskAre({{u"2", -1.0f}, {u"3", thrice}, {u"4", -1.0f}}));
    EXPECT_TRUE(EnableChoice(*generator_, *sink_.Find("帳簿").choice, true));
    // Switching on takes the two values out of the file instead of leaving them at 0, or the sizes
    // would differ.
    EXPECT_TRUE(OnDiskAre({{u"3", thrice}}));
}

TEST_F(CompiledAlternateWords, AFailedWriteReachesTheCallerAndIsWrittenLater) {
    // Without its folder the learning file cannot be written. Unlike a lock, which only gives
    // false, this must reach the caller as an exception.
    std::filesystem::remove_all(folder_);
    EXPECT_THROW(LearnChoice(*generator_, *sink_.Find("書籍").choice, 1), FileException);
    // A second failing action, so that two values are waiting, one learned and one switched off.
    EXPECT_THROW(EnableChoice(*generator_, *sink_.Find("本").choice, false), FileException);
    std::filesystem::create_directories(folder_);
    // With the folder back, one flush writes both. The 0.0025 is the result of exactly one use, so
    // the failed attempt was kept and not counted again.
    FlushLearning(*generator_);
    EXPECT_TRUE(OnDiskAre({{u"1", -1.0f}, {u"3", 0.0025f}}));
}

// Without this no test of the AlternateWords fixture would run. The tests of the other fixtures in
// this program do not depend on it.
INSTANTIATE_TEST_SUITE_P(Dictionaries, AlternateWords,
                         ::testing::Values(FixtureKind::InMemory, FixtureKind::Compiled),
                         [](const auto& info) {
                             // The name becomes part of the test's name, where googletest allows
                             // only letters, digits and underscores and wants each one to be
                             // different.
                             return info.param == FixtureKind::InMemory ? "InMemory" : "Compiled";
                         });

}  // namespace
}  // namespace pennaro
