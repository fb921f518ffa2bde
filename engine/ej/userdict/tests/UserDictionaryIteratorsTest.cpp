// The iterators of a user dictionary: lookups of matching forms and of
// prefixes, the walk over every form, clones that move on their own, and
// composites of user dictionaries.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/userdict/UDDispatchStubs.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "engine/ej/userdict/tests/UserDictionaryModelFixture.h"
#include "platform/com/ComObject.h"
#include "platform/com/ObjectRoot.h"

namespace pennaro {
namespace {

using test::Headwords;
using test::NounEntry;
using test::UserDictionaryModel;
using test::VerbEntry;

// Drives the iterators of user dictionary handles and compares what they yield, as headword and
// form index, with expected lists. The first test puts a dictionary over fake COM objects that
// offer chosen groups whatever the key, so invalid groups can reach the lookup. The others build
// their dictionaries from entries through the fixture's Make. FormsFrom takes its iterator by
// value and drains that copy, and several tests then go on using the handle they passed in.
struct Form {
    std::string headword;
    int index;
    bool operator==(const Form&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Form& f) { return out << f.headword << "#" << f.index; }

// The cast is unchecked, so the entry must come from a user dictionary.
int FormIndexOf(const Entry_EX& entry) {
    return static_cast<const EntryRep_EX_50UserDict*>(entry.Body())->FormIndex();
}

template <class Iterator>
std::vector<Form> FormsFrom(Iterator it) {
    std::vector<Form> forms;
    for (; !it.AtEnd(); it.Advance()) forms.push_back({it.Current().GetHeadword(), FormIndexOf(it.Current())});
    return forms;
}

// A file-side iterator over a fixed list of groups.
class FakeGroups : public CComObjectRootEx<CComMultiThreadModel>,
                   public UDDispatchStubs<IUDEntryBidirectionalIterator> {
public:
    // The iterator interface is listed with its two bases, IUDEntryIterator and IDispatch, both
    // reached through IUDEntryBidirectionalIterator, the one interface the class implements.
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeGroups, IUDEntryBidirectionalIterator>(),
            InterfaceEntryOf<FakeGroups, IUDEntryIterator, IUDEntryBidirectionalIterator>(),
            InterfaceEntryOf<FakeGroups, IDispatch, IUDEntryBidirectionalIterator>(), InterfaceMapEnd()};
        return map;
    }
    std::vector<ComPtr<IUDEntryGroup>> groups;
    // Runs from 0 to groups.size(), where the size itself is the end position: with two groups, 0
    // and 1 have a current group and 2 is the end.
    std::size_t at = 0;

    // A null pointer is accepted and still tells whether there is a current group. Otherwise the
    // caller receives a reference of its own to release.
    HRESULT Current(IUDEntryGroup** group) override {
        if (at >= groups.size()) return DISP_E_BADINDEX;
        if (group) groups[at].CopyTo(group);
        return S_OK;
    }
    HRESULT AtEnd(LONG* atEnd) override {
        *atEnd = at >= groups.size() ? 1 : 0;
        return S_OK;
    }
    // The step off the last group succeeds and reaches the end; only a further step is refused,
    // with the position unchanged.
    HRESULT Next() override {
        if (at >= groups.size()) return DISP_E_BADINDEX;
        ++at;
        return S_OK;
    }
    HRESULT Count(LONG* count) override {
        *count = static_cast<LONG>(groups.size());
        return S_OK;
    }
    HRESULT Position(LONG* index) override {
        *index = static_cast<LONG>(at);
        return S_OK;
    }
    // An index at or past the group count leaves the iterator at its end.
    HRESULT MoveTo(LONG index) override {
        at = static_cast<std::size_t>(index);
        return S_OK;
    }
    HRESULT IsSamePosition(IUnknown*) override { return S_FALSE; }
    // From the end this goes back to the last group; at position 0 it is refused and nothing
    // moves.
    HRESULT Previous() override {
        if (at == 0) return DISP_E_BADINDEX;
        --at;
        return S_OK;
    }
};

// A file object whose every lookup answers the same candidate groups.
class FakeTranslationFile : public CComObjectRootEx<CComMultiThreadModel>,
                            public UDDispatchStubs<IUDFileTranslation> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeTranslationFile, IUDFileTranslation>(),
            InterfaceEntryOf<FakeTranslationFile, IDispatch, IUDFileTranslation>(), InterfaceMapEnd()};
        return map;
    }
    // Copied into each iterator when a lookup makes it, so a group added here shows up in later
    // lookups but not in iterators already handed out.
    std::vector<ComPtr<IUDEntryGroup>> groups;

    // Ignores the key, so any selection by spelling or validity must happen in the dictionary
    // built over this file.
    HRESULT LookupPrefix(BSTR, IUDEntryBidirectionalIterator** iterator, LONG* longer) override {
        *iterator = Make();
        *longer = 0;
        return S_OK;
    }
    HRESULT FindWord(BSTR, IUDEntryIterator**) override { return E_NOTIMPL; }
    HRESULT FindWordEx(BSTR, IUDEntryIterator**, LONG*) override { return E_NOTIMPL; }
    HRESULT LookupInitialSubstrings(BSTR, IUDEntryIterator** iterator, LONG* longer) override {
        *iterator = Make();
        *longer = 0;
        return S_OK;
    }

private:
    // CreateInstance hands back an object with a reference count of zero; the AddRef here is the
    // reference the caller of the lookup takes over.
    IUDEntryBidirectionalIterator* Make() {
        CComObject<FakeGroups>* made = nullptr;
        CComObject<FakeGroups>::CreateInstance(&made);
        made->groups = groups;
        made->AddRef();
        return made;
    }
};

TEST(UserDictionaryIterators, CandidateGroupsThatAreAllInvalidGiveNothing) {
    CComObject<FakeTranslationFile>* file = nullptr;
    ASSERT_EQ(CComObject<FakeTranslationFile>::CreateInstance(&file), S_OK);
    // Holds the object for the whole test, since the raw pointer from CreateInstance owns nothing
    // and is used again below to add groups.
    ComPtr<IUDFileTranslation> keep(file);
    // Each entry lacks one thing: this one has forms but no translation, the next a translation
    // but no forms.
    UDEntryInOSS_EX noTranslation = NounEntry(u"teapot", u"teapots", u"");
    UDEntryInOSS_EX noForms = NounEntry(u"", u"", u"茶");
    for (const UDEntryInOSS_EX& entry : {noTranslation, noForms}) {
        ComPtr<IUDEntryGroup> group;
        group.Attach(NewUDEntryGroup(entry));
        // Guards the setup: if Validate accepted the group, the empty results expected below would
        // be testing nothing.
        ASSERT_NE(group->Validate(nullptr, nullptr), S_OK);
        file->groups.push_back(group);
    }
    Dictionary_EX d = MakeUserDictionary(static_cast<IUDFileTranslation*>(file), true, test::Tables());
    EXPECT_TRUE(d.Lookup("teapot").AtEnd());
    EXPECT_TRUE(d.LookupByPrefix("tea").AtEnd());
    // A valid group among them is found.
    ComPtr<IUDEntryGroup> valid;
    valid.Attach(NewUDEntryGroup(NounEntry(u"teapot", u"teapots", u"急須")));
    // Added after the dictionary was built, and found because each lookup asks the file for a
    // fresh iterator.
    file->groups.push_back(valid);
    // All three groups are offered to both lookups. The exact one ignores case and keeps only the
    // singular, while the prefix also fits the plural.
    EXPECT_EQ(Headwords(d.Lookup("TEAPOT")), std::vector<std::string>{"teapot"});
    EXPECT_EQ(Headwords(d.LookupByPrefix("tea")), (std::vector<std::string>{"teapot", "teapots"}));
}

TEST_F(UserDictionaryModel, LookupsFindTheMatchingFormsOfEachGroup) {
    Dictionary_EX d = Make({NounEntry(u"sheep", u"sheep", u"羊"), NounEntry(u"tale", u"tales"), NounEntry(u"tall"),
                            NounEntry(u"ten"), NounEntry(u"Tab")});
    struct Row {
        const char* key;
        bool prefix;
        std::vector<Form> found;
    } rows[] = {
        // Singular and plural spelled alike: forms 0 and 1.
        {"sheep", false, {{"sheep", 0}, {"sheep", 1}}},
        {"SHEEP", false, {{"sheep", 0}, {"sheep", 1}}},
        {"tales", false, {{"tales", 1}}},
        {"tal", false, {}},
        // Index keys TAB, TALE, TALES, TALL, TEN: each key of the tale group
        // visits it whole; the walk ends at the group of TEN.
        {"ta", true, {{"Tab", 0}, {"tale", 0}, {"tales", 1}, {"tale", 0}, {"tales", 1}, {"tall", 0}}},
        {"tal", true, {{"tale", 0}, {"tales", 1}, {"tale", 0}, {"tales", 1}, {"tall", 0}}},
        {"TALES", true, {{"tales", 1}}},
        {"tx", true, {}},
    };
    // The key filters forms as well as groups: prefix "TALES" reaches the tale group but yields
    // form 1 alone, since "tale" does not begin with it.
    for (const Row& row : rows) {
        const auto found = row.prefix ? d.LookupByPrefix(row.key) : d.Lookup(row.key);
        EXPECT_EQ(FormsFrom(found), row.found) << row.key << (row.prefix ? " (prefix)" : "");
    }
}

TEST_F(UserDictionaryModel, TheWalkOverEveryFormGoesBothWays) {
    Dictionary_EX d = Make({VerbEntry(AdvancedVerbSubtype::VT, {u"write", u"wrote", u"written", u"writes", u"writing"},
                                      {u"を"})});
    auto it = d.Begin();
    EXPECT_TRUE(it.AtBegin());
    // Drains a copy, so the steps below still start from "write".
    EXPECT_EQ(FormsFrom(it), (std::vector<Form>{{"write", 0}, {"wrote", 1}, {"written", 2}, {"writes", 3},
                                               {"writing", 4}}));
    it.Advance();
    EXPECT_FALSE(it.AtBegin());
    it.Advance();
    EXPECT_EQ(it.Current().GetHeadword(), "written");
    it.Retreat();
    EXPECT_EQ(it.Current().GetHeadword(), "wrote");
    it.Retreat();
    EXPECT_TRUE(it.AtBegin());
    EXPECT_THROW(it.Retreat(), HResultError);
    EXPECT_EQ(it.Current().GetHeadword(), "write");  // a refused step moves nothing

    auto end = d.End();
    EXPECT_TRUE(end.AtEnd());
    EXPECT_FALSE(end.AtBegin());
    std::vector<std::string> backwards;
    // End stands past the last form, so each turn steps back before it reads. The loop stops once
    // "write" at the beginning has been read, after five turns.
    while (!end.AtBegin()) {
        end.Retreat();
        backwards.push_back(end.Current().GetHeadword());
    }
    EXPECT_EQ(backwards, (std::vector<std::string>{"writing", "writes", "written", "wrote", "write"}));
}

TEST_F(UserDictionaryModel, TheWalkOverAnEmptyFileIsAtItsEndAndItsBeginning) {
    Dictionary_EX d = Make({});
    // With no forms the two positions coincide, so both flags hold at once, unlike End of a filled
    // dictionary, which is not at its beginning.
    for (const auto& it : {d.Begin(), d.End()}) {
        EXPECT_TRUE(it.AtEnd());
        EXPECT_TRUE(it.AtBegin());
    }
    EXPECT_TRUE(d.Begin().Equals(d.End()));
}

// A copied handle is moved through a clone of its own: the original stays
// where it was, and the clone goes on as the original would.
TEST_F(UserDictionaryModel, AClonedIteratorMovesOnItsOwn) {
    Dictionary_EX d = Make({NounEntry(u"sheep", u"sheep"), NounEntry(u"tale", u"tales"), NounEntry(u"tall"),
                            NounEntry(u"ten")});
    // The original is read after the copy has moved but before anything is drained, so a position
    // shared by the two would show at once.
    auto check = [](auto original, int stepsBeforeCopy, const char* what) {
        for (int i = 0; i < stepsBeforeCopy; ++i) original.Advance();
        const auto rest = FormsFrom(original);
        // The copy needs a form left after its step. A failed ASSERT returns from this lambda
        // only, so the later checks still run.
        ASSERT_GE(rest.size(), 2u) << what;
        auto copy = original;
        copy.Advance();
        EXPECT_EQ(original.Current().GetHeadword(), rest[0].headword) << what;
        EXPECT_EQ(FormsFrom(copy), std::vector<Form>(rest.begin() + 1, rest.end())) << what;
        EXPECT_EQ(FormsFrom(original), rest) << what;
    };
    check(d.Lookup("sheep"), 0, "matching forms");
    // The whole prefix result is tale, tales, tale, tales, tall; one step leaves four forms, and
    // the copy then has three.
    check(d.LookupByPrefix("ta"), 1, "prefix");
    check(d.Begin(), 2, "every form");
    auto* inOrder = dynamic_cast<InOrderDictionaryIteratorInterface_*>(
        d.GetInterface(kInOrderDictionaryIteratorInterfaceName));
    ASSERT_NE(inOrder, nullptr);
    check(inOrder->BeginGroups(), 1, "group leaders");

    auto walk = d.Begin();
    walk.Advance();
    auto copy = walk;
    copy.Retreat();
    EXPECT_EQ(copy.Current().GetHeadword(), "sheep");
    // Both forms are spelled "sheep", so only the index tells the copy, back on form 0, from the
    // original on form 1.
    EXPECT_EQ(FormIndexOf(copy.Current()), 0);
    EXPECT_EQ(FormIndexOf(walk.Current()), 1);
}

TEST_F(UserDictionaryModel, ACompositeLookupSkipsMembersWithoutResults) {
    auto dictionaryOf = [&](const std::vector<UDEntryInOSS_EX>& entries, const char* name, std::int16_t id) {
        // Set before Make so that each dictionary gets a file of its own in the fixture's folder.
        path = folder.Path() + "/" + name + ".MQUEJ";
        Dictionary_EX d = Make(entries);
        d.SetDictionaryId(id);
        return d;
    };
    Dictionary_EX empty = dictionaryOf({}, "EMPTY", 10001);
    Dictionary_EX first = dictionaryOf({NounEntry(u"sheep", u"sheep", u"羊")}, "FIRST", 10002);
    Dictionary_EX other = dictionaryOf({NounEntry(u"goat")}, "OTHER", 10003);
    // Stored without a plural, so it adds form 0 only, where the first dictionary's sheep gives
    // forms 0 and 1.
    Dictionary_EX second = dictionaryOf({NounEntry(u"sheep", u"", u"シープ")}, "SECOND", 10004);
    // Members without a match stand at the start, in the middle and at the end, so skipping is
    // tried in each place; results keep member order.
    Dictionary_EX composite = MakeComposite({empty, first, other, second, empty});
    std::vector<std::pair<int, int>> found;  // dictionary id, form
    for (auto it = composite.Lookup("sheep"); !it.AtEnd(); it.Advance())
        found.emplace_back(it.Current().GetDictionary().GetDictionaryId(), FormIndexOf(it.Current()));
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{10002, 0}, {10002, 1}, {10004, 0}}));
    // When no member matches, the composite iterator is at its end from the start.
    EXPECT_TRUE(MakeComposite({empty, other}).Lookup("sheep").AtEnd());
}

}  // namespace
}  // namespace pennaro
