#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/ej/browse/DictionaryBrowsingSchema.h"
#include "engine/ej/browse/ValidationErrorDetails.h"
#include "engine/ej/browse/tests/TableUserEntry.h"

namespace pennaro::browse {
namespace {

using pennaro::testing::MakeObject;
using pennaro::testing::RecordingErrorSink;

// The references an object holds now, other than the caller's.
ULONG ReferencesOf(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

ComPtr<IUDValidationErrorDetails> NewDetails() {
    ComPtr<IUDValidationErrorDetails> details;
    EXPECT_EQ(CreateValidationErrorDetails(details), S_OK);
    return details;
}

TEST(ValidationErrorDetailsTest, ANewObjectAndItsProperties) {
    ComPtr<IUDValidationErrorDetails> details = NewDetails();
    ASSERT_TRUE(details);
    LONG code = -1;
    Bstr inflection, misc;
    ComPtr<IDispatch> entry;
    ASSERT_EQ(details->get_FieldCode(&code), S_OK);
    ASSERT_EQ(details->get_WhichInflection(&inflection), S_OK);
    ASSERT_EQ(details->get_MiscData(&misc), S_OK);
    ASSERT_EQ(details->get_WhichEntry(&entry), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(inflection.View(), u"");
    EXPECT_FALSE(entry);

    // Any code is stored unchecked.
    for (LONG value : {99, 13, -1}) {
        ASSERT_EQ(details->put_FieldCode(value), S_OK);
        ASSERT_EQ(details->get_FieldCode(&code), S_OK);
        EXPECT_EQ(code, value);
    }
    const std::u16string withZero(u"Past\0Participle", 15);
    Bstr text(withZero);
    ASSERT_EQ(details->put_WhichInflection(text.Get()), S_OK);
    ASSERT_EQ(details->put_MiscData(nullptr), S_OK);
    ASSERT_EQ(details->get_WhichInflection(&inflection), S_OK);
    ASSERT_EQ(details->get_MiscData(&misc), S_OK);
    EXPECT_EQ(inflection.View(), withZero);
    EXPECT_EQ(misc.View(), u"");
    EXPECT_EQ(details->get_FieldCode(nullptr), E_POINTER);
}

TEST(ValidationErrorDetailsTest, OneFace) {
    ComPtr<IUDValidationErrorDetails> details = NewDetails();
    ComPtr<IUnknown> unknown;
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(details->QueryInterface(IID_IUnknown, unknown.AsOutVoid()), S_OK);
    ASSERT_EQ(details->QueryInterface(IID_IDispatch, dispatch.AsOutVoid()), S_OK);
    EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(details.Get()));
    EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(details.Get()));
    ComPtr<IUnknown> other;
    EXPECT_EQ(details->QueryInterface(IID_IUDValidationErrorDetails2, other.AsOutVoid()),
              E_NOINTERFACE);
}

TEST(ValidationErrorDetailsTest, TheEntryIsHeldUntilReplacedOrReleased) {
    auto entry = testing::MakeTableEntry();
    auto other = testing::MakeTableEntry();
    const ULONG alone = ReferencesOf(entry.Get());
    ComPtr<IUDValidationErrorDetails> details = NewDetails();
    ASSERT_EQ(details->put_WhichEntry(entry.Get()), S_OK);
    EXPECT_EQ(ReferencesOf(entry.Get()), alone + 1);
    ComPtr<IDispatch> held;
    ASSERT_EQ(details->get_WhichEntry(&held), S_OK);
    EXPECT_EQ(static_cast<void*>(held.Get()), static_cast<void*>(entry.Get()));
    held.Reset();

    ASSERT_EQ(details->put_WhichEntry(other.Get()), S_OK);
    EXPECT_EQ(ReferencesOf(entry.Get()), alone);
    ASSERT_EQ(details->put_WhichEntry(nullptr), S_OK);
    EXPECT_EQ(ReferencesOf(other.Get()), alone);
    ASSERT_EQ(details->get_WhichEntry(&held), S_OK);
    EXPECT_FALSE(held);

    ASSERT_EQ(details->put_WhichEntry(entry.Get()), S_OK);
    details.Reset();  // the last reference lets the entry go
    EXPECT_EQ(ReferencesOf(entry.Get()), alone);
}

TEST(ValidationErrorDetailsTest, AReportWithoutASinkSendsNothing) {
    auto entry = testing::MakeTableEntry();
    const ULONG alone = ReferencesOf(entry.Get());
    UDErrorHelper none(nullptr);
    EXPECT_FALSE(none.HasClient());
    EXPECT_EQ(none.LogUDError(3, 124, 2, u"Past", u"data", entry.Get()), S_OK);

    ComPtr<IDispatch> schema;
    ASSERT_EQ(CreateDictionaryBrowsingSchema(&schema), S_OK);
    UDErrorHelper notASink(schema.Get());
    EXPECT_FALSE(notASink.HasClient());
    EXPECT_EQ(notASink.LogUDError(3, 124, 2, u"Past", u"data", entry.Get()), S_OK);
    EXPECT_EQ(ReferencesOf(entry.Get()), alone);
}

TEST(ValidationErrorDetailsTest, TheSinkReceivesDetailsOfExactlyWhatWasLogged) {
    auto sink = MakeObject<RecordingErrorSink>();
    auto entry = testing::MakeTableEntry();
    const ULONG alone = ReferencesOf(entry.Get());
    UDErrorHelper helper(sink.Get());
    ASSERT_TRUE(helper.HasClient());
    EXPECT_EQ(helper.LogUDError(2, 151, 12, u"Verb Base Form", u"を", entry.Get(), u"summary"),
              S_OK);
    EXPECT_EQ(helper.LogUDError(3, 124, 99, u"", u"", nullptr), S_OK);
    ASSERT_EQ(sink->logged.size(), 2u);

    const auto& first = sink->logged[0];
    EXPECT_EQ(first.severity, 2);
    EXPECT_EQ(first.code, 151);
    EXPECT_EQ(first.summary, u"summary");
    ASSERT_EQ(first.args[0].vt, VT_DISPATCH);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(first.args[i].vt, VT_EMPTY) << i;
    ComPtr<IUDValidationErrorDetails> details;
    ASSERT_EQ(
        first.args[0].pdispVal->QueryInterface(IID_IUDValidationErrorDetails, details.AsOutVoid()),
        S_OK);
    LONG code = 0;
    Bstr inflection, misc;
    ComPtr<IDispatch> which;
    ASSERT_EQ(details->get_FieldCode(&code), S_OK);
    ASSERT_EQ(details->get_WhichInflection(&inflection), S_OK);
    ASSERT_EQ(details->get_MiscData(&misc), S_OK);
    ASSERT_EQ(details->get_WhichEntry(&which), S_OK);
    EXPECT_EQ(code, 12);
    EXPECT_EQ(inflection.View(), u"Verb Base Form");
    EXPECT_EQ(misc.View(), u"を");
    EXPECT_EQ(static_cast<void*>(which.Get()), static_cast<void*>(entry.Get()));
    which.Reset();
    details.Reset();

    const auto& second = sink->logged[1];
    ComPtr<IUDValidationErrorDetails> secondDetails;
    ASSERT_EQ(second.args[0].pdispVal->QueryInterface(IID_IUDValidationErrorDetails,
                                                      secondDetails.AsOutVoid()),
              S_OK);
    ASSERT_EQ(secondDetails->get_FieldCode(&code), S_OK);
    EXPECT_EQ(code, 99);
    ASSERT_EQ(secondDetails->get_WhichEntry(&which), S_OK);
    EXPECT_FALSE(which);
    EXPECT_NE(static_cast<void*>(secondDetails.Get()), static_cast<void*>(first.args[0].pdispVal));
    secondDetails.Reset();

    // The sink holds the only references left: dropping them frees the
    // details, and with them the entry.
    EXPECT_EQ(ReferencesOf(entry.Get()), alone + 1);
    sink->logged.clear();
    EXPECT_EQ(ReferencesOf(entry.Get()), alone);
}

TEST(ValidationErrorDetailsTest, AFailingSinkFailsTheReportAndKeepsNothing) {
    auto sink = MakeObject<RecordingErrorSink>();
    sink->result = E_ABORT;
    auto entry = testing::MakeTableEntry();
    const ULONG alone = ReferencesOf(entry.Get());
    UDErrorHelper helper(sink.Get());
    try {
        helper.LogUDError(3, 124, 2, u"", u"", entry.Get());
        ADD_FAILURE() << "no failure";
    } catch (long hr) {
        EXPECT_EQ(hr, E_ABORT);
    }
    ASSERT_EQ(sink->logged.size(), 1u);
    sink->logged.clear();
    EXPECT_EQ(ReferencesOf(entry.Get()), alone);
}

// Clients may read and set one details object from several threads at once.
TEST(ValidationErrorDetailsTest, FourThreadsReadAndSetOneObject) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    ComPtr<IUDValidationErrorDetails> details = NewDetails();
    std::vector<ComPtr<testing::TableUserEntry>> entries;
    for (int t = 0; t < kThreads; ++t) entries.push_back(testing::MakeTableEntry());
    const ULONG alone = ReferencesOf(entries[0].Get());
    const std::u16string texts[kThreads] = {
        u"Singular", std::u16string(u"Plural ") + std::u16string(40, u'x'), u"Past", u"3rd Person"};
    std::atomic<int> wrongReads{0};

    auto work = [&](int t) {
        for (int i = 0; i < kRounds; ++i) {
            details->put_FieldCode(t * kRounds + i);
            Bstr text(texts[t]);
            details->put_WhichInflection(text.Get());
            details->put_MiscData(text.Get());
            details->put_WhichEntry(i % 3 == 0 ? nullptr : entries[t].Get());

            LONG code = -1;
            details->get_FieldCode(&code);
            if (code < 0 || code >= kThreads * kRounds) ++wrongReads;
            Bstr read;
            details->get_WhichInflection(&read);
            if (std::find(std::begin(texts), std::end(texts), read.View()) == std::end(texts)) {
                ++wrongReads;
            }
            ComPtr<IDispatch> which;
            details->get_WhichEntry(&which);
            if (which) {
                bool known = false;
                for (const auto& e : entries)
                    known = known || which.Get() == static_cast<IDispatch*>(e.Get());
                if (!known) ++wrongReads;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(wrongReads.load(), 0);
    details.Reset();
    for (const auto& e : entries) EXPECT_EQ(ReferencesOf(e.Get()), alone);
}

}  // namespace
}  // namespace pennaro::browse
