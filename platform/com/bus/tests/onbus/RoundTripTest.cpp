// Typed calls to an object of a server process: every argument kind goes
// out and comes back as it was sent, through [in], [out] and [in, out];
// failures come back with their error info and the codes clients expect.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <future>

#include "platform/com/ErrorInfo.h"
#include "platform/com/Stream.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/RemoteObjects.h"
#include "platform/com/bus/tests/WireValues.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"
#include "platform/testsupport/ChildProcess.h"

namespace pennaro::bus {
namespace {

using pennaro::testing::ChildProcess;
using testing::SameArray;
using testing::SameText;
using testing::SameVariant;

class ProcessRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        name = server.ReadLine();
        ASSERT_FALSE(name.empty()) << "the server did not start";
        ASSERT_EQ(ConnectToObject(name, "/roundtrip", IID_IRoundTrip, object.AsOutVoid()), S_OK);
    }
    ChildProcess server{ROUND_TRIP_SERVER, {}};
    std::string name;
    ComPtr<IRoundTrip> object;
};

Bstr Text(std::u16string text) { return Bstr(std::u16string_view(text)); }

TEST_F(ProcessRoundTrip, TextsComeBackAsSent) {
    const struct {
        const char* name;
        bool null;
        std::u16string text;
    } cases[] = {
        {"null", true, u""},
        {"empty", false, u""},
        {"embedded NUL", false, std::u16string(u"a\0b", 3)},
        {"lone surrogate", false, std::u16string{u'a', char16_t(0xDC01), u'b'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bstr sent = c.null ? Bstr() : Text(c.text);
        Bstr copy;
        BSTR both = SysAllocString(u"was here");
        ASSERT_EQ(object->EchoText(sent.Get(), &copy, &both), S_OK);
        EXPECT_TRUE(SameText(copy.Get(), sent.Get()));
        EXPECT_TRUE(SameText(both, sent.Get()));
        SysFreeString(both);
    }
}

TEST_F(ProcessRoundTrip, ScalarsKeepTheirWidthAndBits) {
    LONG l = 0, lb = 5;
    ASSERT_EQ(object->EchoLong(-2147483647 - 1, &l, &lb), S_OK);
    EXPECT_EQ(l, -2147483647 - 1);
    EXPECT_EQ(lb, -2147483647 - 1);
    UINT u = 0, ub = 5;
    ASSERT_EQ(object->EchoUnsigned(0xFFFFFFFFu, &u, &ub), S_OK);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_EQ(ub, 0xFFFFFFFFu);
    VARIANT_BOOL b = 0, bb = 0;
    ASSERT_EQ(object->EchoBool(0x0005, &b, &bb), S_OK);
    EXPECT_EQ(b, 0x0005);
    EXPECT_EQ(bb, 0x0005);
    const float nan = std::bit_cast<float>(std::uint32_t{0x7FA12345});
    FLOAT f = 0, fb = 1;
    ASSERT_EQ(object->EchoFloat(nan, &f, &fb), S_OK);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f), 0x7FA12345u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fb), 0x7FA12345u);
    SCODE e = 0, eb = 0;
    ASSERT_EQ(object->EchoError(DISP_E_PARAMNOTFOUND, &e, &eb), S_OK);
    EXPECT_EQ(e, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(eb, DISP_E_PARAMNOTFOUND);
}

Variant Scalar(VARTYPE vt, std::uint64_t bits) {
    Variant v;
    v.vt = vt;
    v.ullVal = bits;
    return v;
}

Variant ArrayValue(VARTYPE vt, std::vector<SAFEARRAYBOUND> bounds) {
    Variant v;
    v.vt = VT_ARRAY | vt;
    v.parray = SafeArrayCreate(vt, static_cast<UINT>(bounds.size()), bounds.data());
    return v;
}

Variant LongsFrom5() {
    Variant v = ArrayValue(VT_I4, {{3, 5}});
    for (LONG i = 5; i < 8; ++i) {
        LONG value = i * 11;
        SafeArrayPutElement(v.parray, &i, &value);
    }
    return v;
}

Variant Grid() {
    Variant v = ArrayValue(VT_I2, {{2, 1}, {3, -1}});
    for (LONG i = 1; i < 3; ++i) {
        for (LONG j = -1; j < 2; ++j) {
            const LONG at[] = {i, j};
            SHORT value = static_cast<SHORT>(i * 10 + j);
            SafeArrayPutElement(v.parray, at, &value);
        }
    }
    return v;
}

Variant Mixed() {
    Variant v = ArrayValue(VT_VARIANT, {{3, 0}});
    Variant items[] = {Variant(std::u16string_view(u"one")), Variant(LONG{2}), Scalar(VT_R4, 0x7FC00001)};
    for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(v.parray, &i, &items[i]);
    return v;
}

TEST_F(ProcessRoundTrip, VariantsComeBackWithTheirTypeAndValue) {
    const struct {
        const char* name;
        Variant value;
    } cases[] = {
        {"VT_EMPTY", Variant()},
        {"VT_I4", Scalar(VT_I4, 0xFFFFFFFF)},
        {"VT_UI4", Scalar(VT_UI4, 0xFFFFFFFF)},
        {"VT_ERROR", Scalar(VT_ERROR, 0xFFFFFFFF)},
        {"VT_BOOL 2", Scalar(VT_BOOL, 2)},
        {"VT_R4 NaN payload", Scalar(VT_R4, 0x7FA12345)},
        {"null BSTR", [] { Variant v; v.vt = VT_BSTR; return v; }()},
        {"empty BSTR", Variant(std::u16string_view(u""))},
        {"array from 5", LongsFrom5()},
        {"2-D array", Grid()},
        {"empty array", ArrayValue(VT_I4, {{0, 0}})},
        {"array of VARIANTs", Mixed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant copy;
        Variant both(std::u16string_view(u"was here"));
        ASSERT_EQ(object->EchoValue(c.value, &copy, &both), S_OK);
        EXPECT_TRUE(SameVariant(copy, c.value));
        EXPECT_TRUE(SameVariant(both, c.value));
    }
}

TEST_F(ProcessRoundTrip, ArraysComeBackWithTheirBoundsAndAnEmptyArrayIsNoNullArray) {
    ComPtr<IRoundTripArrays> arrays;
    ASSERT_EQ(object->QueryInterface(IID_IRoundTripArrays, arrays.AsOutVoid()), S_OK);
    Variant from5 = LongsFrom5(), grid = Grid(), empty = ArrayValue(VT_BSTR, {{0, 0}});
    for (SAFEARRAY* sent : {from5.parray, grid.parray, empty.parray, static_cast<SAFEARRAY*>(nullptr)}) {
        SAFEARRAY* copy = nullptr;
        SAFEARRAY* both = SafeArrayCreateVector(VT_I4, 0, 1);
        ASSERT_EQ(arrays->EchoArray(sent, &copy, &both), S_OK);
        EXPECT_TRUE(SameArray(copy, sent));
        EXPECT_TRUE(SameArray(both, sent));
        SafeArrayDestroy(copy);
        SafeArrayDestroy(both);
    }
}

TEST_F(ProcessRoundTrip, ADispatchResultIsNotAnUnknownResult) {
    ComPtr<IDispatch> dispatch;
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(object->MakeDispatch(&dispatch), S_OK);
    ASSERT_EQ(object->MakeUnknown(&unknown), S_OK);
    ASSERT_TRUE(dispatch && unknown);
    // Both are the server's one object, seen through one identity here.
    ComPtr<IUnknown> a, b, root;
    dispatch->QueryInterface(IID_IUnknown, a.AsOutVoid());
    unknown->QueryInterface(IID_IUnknown, b.AsOutVoid());
    object->QueryInterface(IID_IUnknown, root.AsOutVoid());
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a.Get(), root.Get());
    // The IUnknown result was the arrays interface; it works as such.
    ComPtr<IRoundTripArrays> arrays;
    ASSERT_EQ(unknown->QueryInterface(IID_IRoundTripArrays, arrays.AsOutVoid()), S_OK);
    Variant bytes = ArrayValue(VT_UI1, {{3, 0}});
    static_cast<BYTE*>(bytes.parray->pvData)[2] = 200;
    LONG total = 0;
    ASSERT_EQ(arrays->Sum(bytes.parray, &total), S_OK);
    EXPECT_EQ(total, 200);
    // An interface the object does not have is answered (and kept) as such.
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(object->QueryInterface(IID_IClassFactory, factory.AsOutVoid()), E_NOINTERFACE);
    EXPECT_EQ(object->QueryInterface(IID_IClassFactory, factory.AsOutVoid()), E_NOINTERFACE);
}

TEST_F(ProcessRoundTrip, QueryInterfaceAnswersAreKeptFoundAndNotFound) {
    ComPtr<IRoundTripArrays> arrays;
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(object->QueryInterface(IID_IRoundTripArrays, arrays.AsOutVoid()), S_OK);
    arrays.Reset();
    ASSERT_EQ(object->QueryInterface(IID_IClassFactory, factory.AsOutVoid()), E_NOINTERFACE);
    server.Kill();
    // With the server gone, the answers already given stand; a question
    // not asked before needs the server.
    EXPECT_EQ(object->QueryInterface(IID_IRoundTripArrays, arrays.AsOutVoid()), S_OK);
    EXPECT_EQ(object->QueryInterface(IID_IClassFactory, factory.AsOutVoid()), E_NOINTERFACE);
    ComPtr<ISupportErrorInfo> support;
    EXPECT_EQ(object->QueryInterface(IID_ISupportErrorInfo, support.AsOutVoid()), RPC_E_DISCONNECTED);
}

TEST_F(ProcessRoundTrip, ProxiesCountLocallyAndTheLastReleaseReachesTheServer) {
    ComPtr<IUnknown> first, again;
    ASSERT_EQ(object->MakeSecond(&first), S_OK);
    ASSERT_EQ(object->MakeSecond(&again), S_OK);
    EXPECT_EQ(first.Get(), again.Get()) << "one object, one identity";
    ComPtr<IRoundTrip> typed;
    ASSERT_EQ(first->QueryInterface(IID_IRoundTrip, typed.AsOutVoid()), S_OK);
    first.Reset();
    again.Reset();
    // Still held through `typed`: the object is still there.
    LONG units = 0;
    Bstr text = Text(u"four");
    ASSERT_EQ(typed->Measure(text.Get(), &units), S_OK);
    EXPECT_EQ(units, 4);
    typed.Reset();
    // The last local release sent the remote one: the object's path is gone.
    ComPtr<IRoundTrip> stale;
    EXPECT_EQ(ConnectToObject(name, "/o/1", IID_IRoundTrip, stale.AsOutVoid()), RPC_E_DISCONNECTED);
    // The server still answers on the root object.
    ASSERT_EQ(object->Measure(text.Get(), &units), S_OK);
}

TEST_F(ProcessRoundTrip, ALateBoundCallByNameWithNamedArgumentsMatchesTheVtableCall) {
    Bstr direct;
    Bstr text = Text(u"ab");
    ASSERT_EQ(object->Combine(3, text.Get(), &direct), S_OK);

    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Combine"), const_cast<LPOLESTR>(u"text"),
                        const_cast<LPOLESTR>(u"count")};
    DISPID ids[3] = {};
    ASSERT_EQ(object->GetIDsOfNames(IID_NULL, names, 3, 0x409, ids), S_OK);
    // Named arguments, in the order opposite to the declaration.
    Variant args[2];
    args[0] = Variant(LONG{3});
    args[1] = Variant(std::u16string_view(u"ab"));
    DISPID named[2] = {ids[2], ids[1]};
    DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = 2;
    params.rgdispidNamedArgs = named;
    params.cNamedArgs = 2;
    Variant result;
    EXCEPINFO exception;
    UINT argError = 0;
    ASSERT_EQ(object->Invoke(ids[0], IID_NULL, 0x409, DISPATCH_METHOD, &params, &result, &exception, &argError),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(BstrView(result.bstrVal), direct.View());
    EXPECT_EQ(direct.View(), u"ababab");
}

TEST_F(ProcessRoundTrip, ByReferenceArgumentsOfALateBoundCallAreWrittenBack) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"EchoLong")};
    DISPID id = 0;
    ASSERT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0x409, &id), S_OK);
    LONG copy = 0, both = 0;
    VARIANT args[3];
    // Arguments go last first.
    args[2].vt = VT_I4;
    args[2].lVal = 77;
    args[1].vt = VT_BYREF | VT_I4;
    args[1].plVal = &copy;
    args[0].vt = VT_BYREF | VT_I4;
    args[0].plVal = &both;
    DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = 3;
    ASSERT_EQ(object->Invoke(id, IID_NULL, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(copy, 77);
    EXPECT_EQ(both, 77);
}

TEST_F(ProcessRoundTrip, AFailingCallsErrorInfoArrivesWithAllFiveFields) {
    Bstr why = Text(u"asked to fail");
    EXPECT_EQ(object->Fail(why.Get()), DISP_E_EXCEPTION);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    GUID guid{};
    Bstr source, description, helpFile;
    DWORD context = 0;
    info->GetGUID(&guid);
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetHelpFile(&helpFile);
    info->GetHelpContext(&context);
    EXPECT_EQ(guid, IID_IRoundTrip);
    EXPECT_EQ(source.View(), u"RoundTripServer");
    EXPECT_EQ(description.View(), u"asked to fail");
    EXPECT_EQ(helpFile.View(), u"roundtrip.hlp");
    EXPECT_EQ(context, 4711u);
}

TEST_F(ProcessRoundTrip, AValueOverTheBusLimitFailsEitherWayAndTheConnectionStaysUsable) {
    const LONG units = static_cast<LONG>(kMaxWireBytes / 2 + 1);
    Bstr big;
    big.Attach(SysAllocStringLen(nullptr, static_cast<UINT>(units)));
    LONG measured = 0;
    EXPECT_EQ(object->Measure(big.Get(), &measured), kWireValueTooLarge);
    Bstr made;
    EXPECT_EQ(object->MakeText(units, &made), kWireValueTooLarge);
    EXPECT_TRUE(made.IsNull());
    Bstr small = Text(u"abc");
    ASSERT_EQ(object->Measure(small.Get(), &measured), S_OK);
    EXPECT_EQ(measured, 3);
}

// The server writes a pattern into this process's memory stream and reads it
// back through the stream's process proxy; here the stream holds the same
// bytes. A buffer over the wire's limit is refused before anything is sent.
TEST_F(ProcessRoundTrip, AClientsMemoryStreamIsWrittenAndReadBackThereByteForByte) {
    ComPtr<IRoundTripStreams> streams;
    ASSERT_EQ(object->QueryInterface(IID_IRoundTripStreams, streams.AsOutVoid()), S_OK);
    const struct {
        const char* name;
        std::size_t bytes;
        HRESULT expected;
    } cases[] = {
        {"no bytes", 0, S_OK},
        {"one byte", 1, S_OK},
        {"a buffer of many pages", 300000, S_OK},
        {"over the wire's limit", kMaxWireBytes + 1, kWireValueTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(HGLOBAL(), TRUE, &stream), S_OK);
        EXPECT_EQ(streams->WriteAndReadBack(stream.Get(), static_cast<ULONG>(c.bytes)), c.expected);
        const std::size_t kept = c.expected == S_OK ? c.bytes : 0;
        STATSTG stat;
        ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
        EXPECT_EQ(stat.cbSize.QuadPart, kept);
        ASSERT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), S_OK);
        std::vector<BYTE> here(kept + 1);
        ULONG read = 0;
        ASSERT_EQ(stream->Read(here.data(), static_cast<ULONG>(here.size()), &read), S_OK);
        ASSERT_EQ(read, kept);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < kept; ++i) differing += here[i] != static_cast<BYTE>(i * 131 + 7);
        EXPECT_EQ(differing, 0u);
    }
    // The connection stays usable.
    LONG measured = 0;
    EXPECT_EQ(object->Measure(Text(u"abc").Get(), &measured), S_OK);
}

TEST_F(ProcessRoundTrip, AServerKilledDuringACallGivesServerDiedThenDisconnected) {
    auto call = std::async(std::launch::async, [&] { return object->Hold(); });
    ASSERT_EQ(server.ReadLine(), "arrived");
    server.Kill();
    ASSERT_EQ(call.wait_for(std::chrono::minutes(1)), std::future_status::ready)
        << "bounded only so that a fault fails instead of hanging";
    EXPECT_EQ(call.get(), RPC_E_SERVER_DIED);
    LONG measured = 0;
    Bstr small = Text(u"abc");
    EXPECT_EQ(object->Measure(small.Get(), &measured), RPC_E_DISCONNECTED);
}

TEST_F(ProcessRoundTrip, AReferenceWhoseOwnerWasKilledGivesDisconnectedOnTheFirstCall) {
    ComPtr<IDispatch> handedOut;
    ASSERT_EQ(object->MakeDispatch(&handedOut), S_OK);
    server.Kill();
    UINT count = 0;
    EXPECT_EQ(handedOut->GetTypeInfoCount(&count), RPC_E_DISCONNECTED);
    // A connection by name to an object of the dead server: refused at once
    // when no proxy stands for it here, a proxy that fails otherwise.
    ComPtr<IRoundTrip> other;
    EXPECT_EQ(ConnectToObject(name, "/other", IID_IRoundTrip, other.AsOutVoid()), RPC_E_DISCONNECTED);
    ComPtr<IRoundTrip> again;
    ASSERT_EQ(ConnectToObject(name, "/roundtrip", IID_IRoundTrip, again.AsOutVoid()), S_OK);
    LONG measured = 0;
    EXPECT_EQ(again->Measure(nullptr, &measured), RPC_E_DISCONNECTED);
}

}  // namespace
}  // namespace pennaro::bus
