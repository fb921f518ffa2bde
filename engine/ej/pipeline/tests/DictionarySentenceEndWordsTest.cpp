/*
 * Checks how the sentence-end word lists are drawn from dictionaries, and when. Text is tokenized
 * and fed to a sentence finder, which consults the word lists while it produces tokens; a wrapping
 * dictionary counts how often its idiom interface is asked for. The other tests skip the finder
 * and call Rebuild themselves before they query the lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorphologyFixtures.h"
#include "engine/common/tests/TokenizedText.h"
#include "engine/common/EnglishSentenceEndFinder.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListBuilder.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexicon/DictionaryRep.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/pipeline/DictionarySentenceEndWords.h"

namespace pennaro {
namespace {

using List = SentenceEndWords::List;

// A dictionary that counts the requests for its interfaces by name.
class CountingDictionary final : public DictionaryRep_EX {
public:
    explicit CountingDictionary(Dictionary_EX inner) : inner_(std::move(inner)) {}
    int idiomRequests = 0;

    std::int16_t GetDictionaryId() override { return inner_.GetDictionaryId(); }
    void SetDictionaryId(std::int16_t id) override { inner_.SetDictionaryId(id); }
    DomainSet GetDomains() override { return inner_.GetDomains(); }
    void SetDomains(const DomainSet& d) override { inner_.SetDomains(d); }
    ForwardIterator<Entry_EX> Lookup(const char* key, unsigned length,
                                     MaybeAnyLongerCallback* c) override {
        return inner_.Lookup(std::string(key, length), c);
    }
    ForwardIterator<Entry_EX> LookupPrefix(const std::string& p) override {
        return inner_.LookupByPrefix(p);
    }
    // Counts only requests for the idiom interface, so the count follows how often the interfaces
    // are gathered and not how many lists are read. The request is still answered by the inner
    // dictionary.
    DictionaryInterface_* GetInterface(const std::string& name) override {
        if (name == kAlmightyIdiomInterfaceName) ++idiomRequests;
        return inner_.GetInterface(name);
    }
    // Reports read-only whatever the inner dictionary would say, although AddEntry and DeleteEntry
    // are still forwarded.
    bool IsWritable() override { return false; }
    BidirectionalIterator<Entry_EX> Begin() override { return inner_.Begin(); }
    BidirectionalIterator<Entry_EX> End() override { return inner_.End(); }
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX& e) override {
        return inner_.FindEntry(e);
    }
    Entry_EX AddEntry(const std::string& h) override { return inner_.AddEntry(h); }
    void DeleteEntry(const Entry_EX& e) override { inner_.DeleteEntry(e); }

private:
    Dictionary_EX inner_;
};

// Builds a new finder for each call but uses the caller's word lists, so whatever those keep lasts
// from one call to the next. The loop ends only at the Eof token; end-of-sentence tokens are
// counted on the way.
std::size_t CountSentences(const std::u16string& text, SentenceEndWords& words) {
    TokenizedText chain(text);
    EnglishSentenceEndFinder finder;
    chain.Feed(finder);
    finder.SetDictionaries(&words);
    std::size_t sentences = 0;
    for (;;) {
        TokenId id = 0;
        finder.Produce(id);
        if (TokenTypeOf(id) == TokenType::Eof) return sentences;
        if (TokenTypeOf(id) == TokenType::EndOfSentence) ++sentences;
    }
}

TEST(DictionarySentenceEndWordsTest, InterfacesAreTakenAgainAfterTheHundredthSentence) {
    // The raw pointer is kept to read the count later. The test never deletes it and reads it
    // while the Dictionary_EX handle is still in scope.
    auto* counting = new CountingDictionary(MakeTemporaryDictionary());
    Dictionary_EX dictionary(counting);
    DictionarySentenceEndWords words({dictionary}, testing::ShippedTables());
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"It works. ";
    EXPECT_EQ(CountSentences(text, words), 100u);
    EXPECT_EQ(counting->idiomRequests, 2);  // when set, and after the 100th sentence
    EXPECT_EQ(CountSentences(u"It works.", words), 1u);
    EXPECT_EQ(counting->idiomRequests, 3);  // set again by the second finder
}

TEST(DictionarySentenceEndWordsTest, WithoutDictionariesNoListIsOffered) {
    DictionarySentenceEndWords words({}, testing::ShippedTables());
    words.Rebuild();
    // An empty optional means that no list is offered, which differs from false, the answer of a
    // list that lacks the word.
    EXPECT_FALSE(words.ListContains(List::kCannotEndSent, "Mr").has_value());
    EXPECT_FALSE(words.ListContains(List::kCanUseUpPeriod, "etc.").has_value());
    EXPECT_EQ(words.IdiomGroup(0), nullptr);
    // Common words need no dictionary: with none given, "the" is still told apart from "Xqzzy".
    EXPECT_TRUE(words.IsCommonWord(u"the"));
    EXPECT_FALSE(words.IsCommonWord(u"Xqzzy"));
}

TEST(DictionarySentenceEndWordsTest, ADictionaryOffersTheWordListsThroughItsRewriting) {
    DictionarySentenceEndWords words({MakeTemporaryDictionary()}, testing::ShippedTables());
    words.Rebuild();
    for (List list : {List::kCannotBeginSent, List::kCannotEndSent, List::kCanUseUpPeriod,
                      List::kSingleWordsWithPeriods, List::kLowerCaseWords}) {
        const auto answer = words.ListContains(list, "Mr");
        ASSERT_TRUE(answer.has_value()) << static_cast<int>(list);
        EXPECT_FALSE(*answer);  // the dictionary is empty
    }
    // Only a dictionary of its own kind offers the texts that can neither
    // begin nor end a sentence; an in-memory one does not.
    EXPECT_FALSE(words.ListContains(List::kCannotBeginAndEndSent, "Mr").has_value());
}

}  // namespace
}  // namespace pennaro
