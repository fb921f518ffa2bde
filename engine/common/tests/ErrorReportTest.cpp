// Error reports: the message table, the summary texts and the helper that
// hands reports to the caller.
#include <gtest/gtest.h>

#include <string>

#include "engine/common/ErrorMessageTable.h"
#include "engine/common/ErrorMessageText.h"
#include "engine/common/TranslationErrorHelper.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/com/ErrorInfo.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {
namespace {

// A VT_ERROR variant keeps its code in scode, so it takes a different path through the formatting
// than a VT_I4 number would.
Variant ErrorValue(HRESULT hr) {
    Variant v;
    v.vt = VT_ERROR;
    v.scode = hr;
    return v;
}

// A VT_DISPATCH variant owns one reference to its object, so the AddRef pays for the copy of the
// pointer stored here. The object must not be null.
Variant ObjectValue(IDispatch* object) {
    Variant v;
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    object->AddRef();
    return v;
}

std::string Narrow(const std::u16string& text) {
    return ConvertWideToNarrowAnsi(text);
}

// Fixes how gaps in the table read: a field without a label gives an empty string, a code without
// a message gives a null pointer. Parse throws both for an X9 in the third column and for a code
// listed twice.
TEST(ErrorMessageTableTest, CompiledRecordsAreWhole) {
    const ErrorMessageTable& table = ErrorMessageTable::Instance();
    EXPECT_EQ(table.HResultNameCount(), 31u);
    // Codes 1-36 less the unused ones, 101-162 as listed, 199 and 9999.
    EXPECT_EQ(table.MessageCount(), 68u);
    EXPECT_EQ(table.FieldLabel(1), "Gross POS. ");
    EXPECT_EQ(table.FieldLabel(14), "");
    EXPECT_EQ(table.Message(8), nullptr);
    EXPECT_THROW(ErrorMessageTable::Parse("message\t1\tX9\ttext\n"), std::logic_error);
    EXPECT_THROW(ErrorMessageTable::Parse("message\t1\t-\ta\nmessage\t1\t-\tb\n"),
                 std::logic_error);
}

TEST(ErrorMessageTextTest, ArgumentTexts) {
    EXPECT_EQ(ArgumentText(Variant(LONG{5})), "0x5");
    EXPECT_EQ(ArgumentText(ErrorValue(E_FAIL)), "0x80004005");
    EXPECT_EQ(ArgumentText(Variant(u"a.sdej")), "a.sdej");
    EXPECT_EQ(ArgumentText(Variant()), "");
    // The same kind of number that ArgumentText prints as hex is looked up here as an HRESULT
    // name; a string still passes through unchanged.
    EXPECT_EQ(HResultArgumentText(Variant(LONG{E_ABORT})), "E_ABORT");
    EXPECT_EQ(HResultArgumentText(Variant(u"text")), "text");
    EXPECT_EQ(HResultName(RPC_E_SERVERFAULT), "RPC_E_SERVERFAULT - The server threw an exception");
    // S_FALSE is 1 and has no name in the table, so it falls back to hex.
    EXPECT_EQ(HResultName(S_FALSE), "0x1");
    EXPECT_EQ(InflectionText(u"past"), "Inflection = 'past'. ");
    EXPECT_EQ(InflectionText(u""), "");
    // The fixed part "Inflection = '" has 14 characters and the closing "'. " has 3, which makes
    // the 17. At 256 characters the whole text is dropped, not shortened.
    EXPECT_EQ(InflectionText(std::u16string(255, u'x')).size(), 255u + 17u);
    EXPECT_EQ(InflectionText(std::u16string(256, u'x')), "");
}

class LogErrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sink_ = MakeObject<RecordingErrorSink>();
        details_ = MakeObject<FakeValidationDetails>();
    }
    // The summary of one report with no summary given.
    std::string SummaryOf(LONG code, const VARIANT* arg1 = nullptr) {
        // Passing no summary makes the helper build one from the table. The sink keeps its reports
        // across calls within a test, so the count is compared with the one before the call, not
        // with 1.
        ITranslationErrorHelper helper(sink_.Get());
        const size_t before = sink_->logged.size();
        EXPECT_EQ(helper.LogError(3, code, arg1), S_OK);
        EXPECT_EQ(sink_->logged.size(), before + 1);
        return Narrow(sink_->logged.back().summary);
    }

    ComPtr<RecordingErrorSink> sink_;
    ComPtr<FakeValidationDetails> details_;
};

TEST_F(LogErrorTest, SummariesFromTheTable) {
    details_->fieldCode = 10;
    const Variant invalidArg = ErrorValue(E_INVALIDARG);
    const Variant unnamed = ErrorValue(ToHResult(0x80070020));
    const Variant five(LONG{5});
    const Variant details = ObjectValue(details_.Get());
    // The arg pointers borrow the variants declared above, which must outlive the loop. Code 8 has
    // no message, so its row shows the fallback form: the code, four empty arguments and empty
    // brackets.
    struct Case {
        LONG code;
        const VARIANT* arg;
        std::string summary;
    } cases[] = {
        {7, nullptr, "Translation canceled (by user)."},
        {13, &invalidArg, "Unknown error message (HRESULT = E_INVALIDARG)."},
        {13, &unnamed, "Unknown error message (HRESULT = 0x80070020)."},
        {1, &five, "Cannot find the dictionary '0x5'"},
        {8, nullptr, "Unknown error message (#8,,,,)- []"},
        {105, &details, "Invalid characters in field. Translation"},
        {35, nullptr,
         "Initialization of internal translation engine is failed. Try re-installing it."},
        {22, nullptr, "Cannot find a required DLL."},
        {9999, nullptr, "Unknown translation engine error."},
        // Validation details without the interface give empty texts.
        {105, &five, "Invalid characters in field. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SummaryOf(c.code, c.arg), c.summary);
    }
}

TEST_F(LogErrorTest, ValidationDetailsParts) {
    // Label, inflection and misc text are joined without separators, so 110 reads "String too
    // long. " + "Inflections" + "Inflection = 'plural'. " + "xyz". Code 129 uses only the label
    // and misc text, and 162 only the label.
    details_->fieldCode = 8;
    details_->inflection = u"plural";
    details_->misc = u"xyz";
    const Variant details = ObjectValue(details_.Get());
    EXPECT_EQ(SummaryOf(110, &details), "String too long. InflectionsInflection = 'plural'. xyz");
    EXPECT_EQ(SummaryOf(129, &details), "The end of Inflections must be 'xyz'");
    EXPECT_EQ(SummaryOf(162, &details), "The entry cannot be saved when the Inflections is empty.");
    // An object passed as VT_UNKNOWN is asked for its IDispatch.
    Variant unknown;
    // The pointer is stored directly in the variant, so the reference it holds has to be added by
    // hand.
    unknown.vt = VT_UNKNOWN;
    unknown.punkVal = static_cast<IDispatch*>(details_.Get());
    details_->AddRef();
    EXPECT_EQ(SummaryOf(128, &unknown),
              "Missing required field. InflectionsInflection = 'plural'. xyz");
}

TEST_F(LogErrorTest, Code199IsTheObjectsOwnJapaneseMessage) {
    details_->japanese = u"\u8F9E\u66F8\u306E\u30A8\u30E9\u30FC";
    const Variant details = ObjectValue(details_.Get());
    EXPECT_EQ(sink_->logged.size(), 0u);
    EXPECT_EQ(SummaryOf(199, &details), Narrow(details_->japanese));
    // Narrowing can turn different characters into the same bytes, so the wide text is compared as
    // well.
    EXPECT_EQ(sink_->logged.back().summary, details_->japanese);
    // Without such an object it is an unknown code.
    const Variant text(u"t");
    EXPECT_EQ(SummaryOf(199, &text), "Unknown error message (#199,t,,,)- []");
}

TEST_F(LogErrorTest, LongArgumentsAreCutWithinTheBuffers) {
    // Far longer than the message limit. With one byte per letter the cut lands exactly on it; the
    // 28 characters before the argument survive, and the end of the argument and the closing quote
    // are lost.
    const Variant huge(std::u16string(10000, u'a'));
    const std::string summary = SummaryOf(1, &huge);
    EXPECT_EQ(summary.size(), kMessageLimit);
    EXPECT_EQ(summary.substr(0, 28), "Cannot find the dictionary '");
    // Double-byte characters are not split.
    const Variant kana(std::u16string(5000, u'\u3042'));
    const std::string cut = SummaryOf(2, &kana);
    // At most, not exactly: a two-byte character that would straddle the limit is left out whole,
    // which can leave the text a byte short. Half a character would not survive the round trip
    // below.
    EXPECT_LE(cut.size(), kMessageLimit);
    EXPECT_EQ(ConvertWideToNarrowAnsi(ConvertNarrowToWideAnsi(cut)), cut);
    const std::string unknown =
        ErrorMessageText(8, &huge, &huge, &huge, &huge, std::u16string(10000, u'b').c_str());
    // Code 8 has no message, so the fallback form applies, which has a limit of its own.
    EXPECT_EQ(unknown.size(), kUnknownMessageLimit);
}

TEST_F(LogErrorTest, ArgumentsAndGivenSummaryReachTheClient) {
    ITranslationErrorHelper helper(sink_.Get());
    const Variant name(u"x.mquej");
    Variant broken;
    broken.vt = 0x0FFF;  // no such type: the copy fails
    ASSERT_EQ(helper.LogError(2, 32, &name, nullptr, &broken, nullptr, u"own text"), S_OK);
    // Restores a valid type, so that nothing has to clear a variant whose type does not exist.
    broken.vt = VT_EMPTY;
    const LoggedError& e = sink_->logged.back();
    EXPECT_EQ(e.severity, 2);
    EXPECT_EQ(e.code, 32);
    EXPECT_EQ(e.args[0].vt, VT_BSTR);
    EXPECT_EQ(BstrView(e.args[0].bstrVal), u"x.mquej");
    // A null argument pointer arrives as an empty variant. The one that could not be copied
    // arrives as the error of the copy, and the report still goes out with the other arguments
    // intact.
    EXPECT_EQ(e.args[1].vt, VT_EMPTY);
    EXPECT_EQ(e.args[2].vt, VT_ERROR);
    EXPECT_EQ(e.args[2].scode, DISP_E_BADVARTYPE);
    EXPECT_EQ(e.args[3].vt, VT_EMPTY);
    EXPECT_EQ(e.summary, u"own text");
    // The summary is also the thread's error info.
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    Bstr description;
    info->GetDescription(&description);
    EXPECT_EQ(description.View(), u"own text");
}

TEST_F(LogErrorTest, NoClientNoReportAndAFailingClientThrows) {
    ITranslationErrorHelper none(nullptr);
    EXPECT_FALSE(none.HasClient());
    EXPECT_EQ(none.LogError(3, 7), S_OK);
    // An object without ITranslationError is no client either.
    ITranslationErrorHelper notAClient(details_.Get());
    EXPECT_EQ(notAClient.LogError(3, 7), S_OK);
    EXPECT_TRUE(sink_->logged.empty());

    sink_->result = E_ACCESSDENIED;
    ITranslationErrorHelper helper(sink_.Get());
    // The client's failure is thrown as a plain long. Handlers match on the exact integer type, so
    // throwing an int or an unsigned value would slip past this catch.
    try {
        helper.LogError(3, 7);
        ADD_FAILURE() << "no throw";
    } catch (long hr) {
        EXPECT_EQ(hr, E_ACCESSDENIED);
    }
}

}  // namespace
}  // namespace pennaro::testing
