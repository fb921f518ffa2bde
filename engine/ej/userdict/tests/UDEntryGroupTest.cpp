// Entry groups, their conversion into entries, learning values, and the
// error reports of validation faults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ej/userdict/UDDispatchStubs.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

namespace pennaro {
namespace {

// Attach takes over the reference that NewUDEntryGroup returns without adding another. Callers
// pass temporaries, so the group cannot depend on the entry outliving this call.
ComPtr<IUDEntryGroup> GroupOf(const UDEntryInOSS_EX& entry) {
    ComPtr<IUDEntryGroup> group;
    group.Attach(NewUDEntryGroup(entry));
    return group;
}

// Taking the getter as a member pointer lets one helper serve the text properties that have no
// index. The caller owns the returned BSTR, so it is copied and then freed here.
std::u16string Text(IUDEntryGroup* group, HRESULT (IUDEntryGroup::*get)(BSTR*)) {
    BSTR raw = nullptr;
    EXPECT_EQ((group->*get)(&raw), S_OK);
    std::u16string text(BstrView(raw));
    SysFreeString(raw);
    return text;
}

// Each bad code lies just outside its range and most good ones on its edge: parts of speech run
// from 1 to 7, so 0 and 8 are refused while 7 and 1 are taken. All rows work on one group, so the
// second row starts from the 7 that the first one stored.
TEST(UDEntryGroup, SettersRefuseCodesOutOfRangeAndKeepTheCode) {
    auto group = GroupOf(test::NounEntry(u"kettle"));
    const struct {
        HRESULT (IUDEntryGroup::*set)(LONG);
        HRESULT (IUDEntryGroup::*get)(LONG*);
        LONG bad;
        LONG good;
    } rows[] = {
        {&IUDEntryGroup::SetPartOfSpeech, &IUDEntryGroup::GetPartOfSpeech, 0, 7},
        {&IUDEntryGroup::SetPartOfSpeech, &IUDEntryGroup::GetPartOfSpeech, 8, 1},
        {&IUDEntryGroup::SetVerbSubtype, &IUDEntryGroup::GetVerbSubtype, 10, 9},
        {&IUDEntryGroup::SetPrepositionSubtype, &IUDEntryGroup::GetPrepositionSubtype, 3, 2},
        {&IUDEntryGroup::SetAdjectiveSubtype, &IUDEntryGroup::GetAdjectiveSubtype, -1, 2},
        {&IUDEntryGroup::SetPreferredPOS, &IUDEntryGroup::GetPreferredPOS, 3, 2},
    };
    for (const auto& row : rows) {
        LONG before = -5, after = -5;
        ASSERT_EQ((group.Get()->*row.get)(&before), S_OK);
        EXPECT_EQ((group.Get()->*row.set)(row.bad), E_FAIL);
        ASSERT_EQ((group.Get()->*row.get)(&after), S_OK);
        // A refused code must leave the stored one as it was, not reset it or clamp it to the
        // range.
        EXPECT_EQ(after, before);
        EXPECT_EQ((group.Get()->*row.set)(row.good), S_OK);
        ASSERT_EQ((group.Get()->*row.get)(&after), S_OK);
        EXPECT_EQ(after, row.good);
    }
    BSTR text = nullptr;
    // Indexes are checked as well: 5 is one past the last source form and 2 one past the last
    // postposition. A null out pointer gives E_POINTER instead of E_FAIL.
    EXPECT_EQ(group->GetSourceForm(5, &text), E_FAIL);
    EXPECT_EQ(group->GetPostposition(2, &text), E_FAIL);
    EXPECT_EQ(group->GetSemanticSlot(-1, &text), E_FAIL);
    EXPECT_EQ(group->GetTranslation(nullptr), E_POINTER);
    LONG count = 0;
    EXPECT_EQ(group->GetFormCountOfPartOfSpeech(8, &count), E_FAIL);
    // Five forms, 0 to 4, which agrees with the refusal of form 5 above.
    ASSERT_EQ(group->GetFormCountOfPartOfSpeech(UserEntryPOS::Verb, &count), S_OK);
    EXPECT_EQ(count, 5);
}

// The setters report success but store nothing that can be read back: after "anything" has been
// set, the texts are still empty and the attributes still "Unknown".
TEST(UDEntryGroup, UnusedPropertiesGiveTheirConstantAnswers) {
    auto group = GroupOf(test::NounEntry(u"kettle"));
    Bstr value{std::u16string_view(u"anything")};
    EXPECT_EQ(group->SetExtraText(value.Get()), S_OK);
    EXPECT_EQ(group->SetExtraAttribute(value.Get()), S_OK);
    EXPECT_EQ(group->SetIndexedExtraText(3, value.Get()), S_OK);
    EXPECT_EQ(Text(group.Get(), &IUDEntryGroup::GetExtraText), u"");
    EXPECT_EQ(Text(group.Get(), &IUDEntryGroup::GetExtraText2), u"");
    EXPECT_EQ(Text(group.Get(), &IUDEntryGroup::GetExtraAttribute), u"Unknown");
    EXPECT_EQ(Text(group.Get(), &IUDEntryGroup::GetExtraAttribute2), u"Unknown");
    BSTR indexed = nullptr;
    // Read without the Text helper, because this getter takes an index as well.
    ASSERT_EQ(group->GetIndexedExtraText(3, &indexed), S_OK);
    EXPECT_EQ(BstrView(indexed), u"");
    SysFreeString(indexed);
}

// Forms 0 and 1 are empty here, so form 2 leads.
TEST(UDEntryGroup, TheLeaderFormIsTheFirstNonEmptyForm) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(UserEntryPOS::Verb);
    entry.SetSourceForm(2, u"looked");
    entry.SetSourceForm(3, u"looks");
    auto group = GroupOf(entry);
    EXPECT_EQ(Text(group.Get(), &IUDEntryGroup::GetLeaderForm), u"looked");
    LONG index = -1;
    ASSERT_EQ(group->GetLeaderFormIndex(&index), S_OK);
    EXPECT_EQ(index, 2);
    // With no form at all the index is 0, the same as when form 0 leads, so only the empty text
    // tells the two apart.
    auto empty = GroupOf(UDEntryInOSS_EX());
    EXPECT_EQ(Text(empty.Get(), &IUDEntryGroup::GetLeaderForm), u"");
    ASSERT_EQ(empty->GetLeaderFormIndex(&index), S_OK);
    EXPECT_EQ(index, 0);
}

// A learning count has two readings, chosen by its flags. Without any bit of 0x0B it is a number
// of learning events, turned into a weight step by step; with one of them it is a weight already,
// in units of 1/2048. Conversion into an entry turns the first kind into the second.
TEST(UDEntryGroup, LearningValuesAndTheirFixedPoint) {
    // Closed form of n steps of w <- w + (1 - w) x 0.0025 from 0.
    auto steps = [](int n) { return 1 - std::pow(1 - 0.0025, n); };
    const struct {
        std::int32_t count;
        std::uint32_t flags;
        double value;
    } rows[] = {
        {0, 0, 0},
        {-5, 0, 0},            // no defined weight: no steps
        {INT32_MIN, 0, 0},
        {3, 0, steps(3)},
        {150, 0, steps(100)},  // at most 100 steps
        {15, kUDEntryLearningStored, 15.0 / 2048},
        {0x10000 + 2048, 0x01, 1.0},  // only the low 16 bits
        {0xFFFF, 0x08, -1.0 / 2048},   // signed
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_NEAR(UDEntryLearningValue(row.count, row.flags), row.value, 1e-12);
    }

    UDEntryInOSS_EX counted = test::NounEntry(u"kettle");
    counted.SetLearningCount(0, 3);
    counted.SetLearningCount(1, 150);
    counted.SetLearningFlags(1, 0x40);  // a bit that is not one of 0x0B
    // Three events give 0.00748 x 2048 = 15.32, stored as 15; 150 events are capped at 100 steps
    // and give 453.5, stored as 453. The flags are replaced, so the 0x40 is gone.
    const UDEntryInOSS_EX converted = UDEntryFromGroup(GroupOf(counted).Get());
    EXPECT_EQ(converted.LearningCount(0), 15);
    EXPECT_EQ(converted.LearningFlags(0), kUDEntryLearningStored);
    EXPECT_EQ(converted.LearningCount(1), static_cast<std::int32_t>(std::floor(steps(100) * 2048)));
    EXPECT_EQ(converted.LearningFlags(1), kUDEntryLearningStored);
    // Equals still holds although the counts and flags now differ, so it cannot be used to detect
    // a change in learning. The converted entry does not count as validated.
    EXPECT_TRUE(converted.Equals(counted));
    EXPECT_FALSE(converted.IsValidated());

    // 3 events (about 0.00748) against the fixed point 15 / 2048 made of them.
    auto three = GroupOf(counted);
    auto fixed = GroupOf(converted);
    // 15 / 2048 is about 0.00732, since the fraction was cut off in conversion, and IsSame answers
    // S_FALSE for the pair that Equals accepts.
    EXPECT_EQ(three->IsSame(fixed.Get()), S_FALSE);
    EXPECT_EQ(three->IsSame(three.Get()), S_OK);
    ComPtr<IUDEntryGroup> clone;
    ASSERT_EQ(three->Clone(&clone), S_OK);
    EXPECT_EQ(clone->IsSame(three.Get()), S_OK);
    EXPECT_EQ(clone->SetTranslation(nullptr), S_OK);  // a null text is the empty text
    EXPECT_EQ(clone->IsSame(three.Get()), S_FALSE);
    EXPECT_EQ(three->IsSame(nullptr), S_FALSE);
}

// Problems 1 and 3 map to 100 plus their number, but 4 to 20 are checked at 101 plus theirs,
// because 104 belongs to problem 21. Problems 26 and 27 map crosswise to 154 and 153. Only 24 and
// 25 have severity 2, and a code without a mapping gives 9999.
TEST(UDEntryGroup, ProblemCodesMapToReports) {
    const struct {
        int problem;
        UDEntryProblemReport report;
    } rows[] = {
        {1, {3, 101, 1}},   {3, {3, 103, 3}},   {4, {3, 105, 4}},    {12, {3, 113, 12}},
        {13, {3, 114, 0}},  {20, {3, 121, 0}},  {21, {3, 104, 0}},   {22, {3, 122, 0}},
        {23, {3, 123, 0}},  {24, {2, 151, 0}},  {25, {2, 152, 0}},   {26, {3, 154, 0}},
        {27, {3, 153, 0}},  {30, {3, 9999, 0}}, {0, {3, 9999, 0}},   {-1, {3, 9999, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.problem);
        const UDEntryProblemReport report = MapUDEntryProblem(row.problem);
        EXPECT_EQ(report.severity, row.report.severity);
        EXPECT_EQ(report.errorCode, row.report.errorCode);
        EXPECT_EQ(report.fieldCode, row.report.fieldCode);
    }
}

// Keeps what LogError is told.
class CapturingError : public CComObjectRootEx<CComMultiThreadModel>,
                       public UDDispatchStubs<ITranslationError> {
public:
    // Lists the interfaces the object answers for; the end entry has to stay last.
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<CapturingError, ITranslationError>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    // The entry pointer is kept without a reference of its own, so it may be used only while the
    // logged object is alive.
    struct Call {
        LONG severity, code, field;
        IUnknown* entry;
    };
    std::vector<Call> calls;
    HRESULT LogError(LONG severity, LONG code, VARIANT field, VARIANT, VARIANT, VARIANT entry, BSTR) override {
        // A field that is not VT_I4 is recorded as -1, which matches no field code in the mapping,
        // so a wrong variant type shows up as a failed comparison.
        calls.push_back({severity, code, field.vt == VT_I4 ? field.lVal : -1,
                         entry.vt == VT_UNKNOWN ? entry.punkVal : nullptr});
        return S_OK;
    }
};

TEST(UDEntryGroup, ValidationFaultsReachTheErrorInterface) {
    CComObject<CapturingError>* made = nullptr;
    ASSERT_EQ(CComObject<CapturingError>::CreateInstance(&made), S_OK);
    // Holds the object for the whole test; the raw pointer stays beside it because the recorded
    // calls are not reachable through the interface.
    ComPtr<ITranslationError> error(made);
    UDEntryInOSS_EX noTranslation = test::NounEntry(u"kettle");
    noTranslation.SetTranslation(u"");
    auto group = GroupOf(noTranslation);
    EXPECT_EQ(group->Validate(error.Get(), group.Get()), S_FALSE);
    ASSERT_FALSE(made->calls.empty());
    // The same entry is validated directly as well, and its problem codes, once mapped, must equal
    // the logged calls in number and order. The expectation thus follows the validation rules
    // instead of repeating them.
    UDEntryInOSS_EX check = noTranslation;
    struct Faults : UDEntryInOSS_EX::ErrorCallback {
        std::vector<int> problems;
        void Report(int, int problem, int, const char*) override { problems.push_back(problem); }
    } faults;
    check.Validate(&faults);
    // Has to be an ASSERT, because the loop indexes both lists with one counter.
    ASSERT_EQ(made->calls.size(), faults.problems.size());
    for (std::size_t i = 0; i < faults.problems.size(); ++i) {
        const UDEntryProblemReport report = MapUDEntryProblem(faults.problems[i]);
        EXPECT_EQ(made->calls[i].severity, report.severity);
        EXPECT_EQ(made->calls[i].code, report.errorCode);
        EXPECT_EQ(made->calls[i].field, report.fieldCode);
        // COM objects are compared by identity, as two interface pointers to one object may differ
        // in value.
        EXPECT_TRUE(IsSameObject(made->calls[i].entry, group.Get()));
    }
}

// Without an error interface the result code is the only answer. S_FALSE is a success code in COM,
// so callers must compare with S_OK; SUCCEEDED would accept the invalid entry too.
TEST(UDEntryGroup, ValidateAnswersWithoutAnErrorInterface) {
    auto valid = GroupOf(test::NounEntry(u"kettle"));
    EXPECT_EQ(valid->Validate(nullptr, nullptr), S_OK);
    auto invalid = GroupOf(test::NounEntry(u""));
    EXPECT_EQ(invalid->Validate(nullptr, nullptr), S_FALSE);
}

}  // namespace
}  // namespace pennaro
