#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/ApartmentCalls.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/SafeArray.h"
#include "platform/com/tests/TestLibrary.h"
#include "platform/registry/Registry.h"
#include "platform/sync/Event.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro::testing {
namespace {

class TestCalc : public CComObjectRootEx<CComMultiThreadModel>,
                 public IDispatchImpl<TestCalc, ITestCalc2>,
                 public IDispatchImpl<TestCalc, ITestInfo>,
                 public ITestPlain,
                 public ISupportErrorInfo {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<TestCalc, ITestCalc2>(),
            InterfaceEntryOf<TestCalc, ITestCalc, ITestCalc2>(),
            InterfaceEntryOf<TestCalc, IDispatch, ITestCalc2>(),
            InterfaceEntryOf<TestCalc, ITestInfo>(),
            InterfaceEntryOf<TestCalc, ITestPlain>(),
            InterfaceEntryOf<TestCalc, ISupportErrorInfo>(),
            InterfaceMapEnd()};
        return map;
    }

    HRESULT Add(LONG a, LONG b, LONG* sum) override {
        *sum = a + b;
        return S_OK;
    }
    HRESULT get_Memory(BSTR* value) override {
        *value = memory_.Copy();
        return S_OK;
    }
    HRESULT put_Memory(BSTR value) override {
        memory_ = Bstr(BstrView(value));
        return S_OK;
    }
    HRESULT Scale(DOUBLE factor, LONG* value) override {
        *value = static_cast<LONG>(*value * factor);
        return S_OK;
    }
    HRESULT Join(BSTR first, BSTR second, BSTR separator, LONG times, BSTR* joined) override {
        std::u16string text(BstrView(first));
        for (LONG i = 0; i < times; ++i) {
            text += BstrView(separator);
            text += BstrView(second);
        }
        *joined = Bstr(text).Detach();
        return S_OK;
    }
    HRESULT Fail(LONG code) override {
        return ReportErrorInfo(static_cast<HRESULT>(code), u"asked to fail", u"TestCalc",
                               IidOf<ITestCalc>());
    }
    HRESULT Describe(VARIANT what, BSTR* description) override {
        if (what.vt == VT_ERROR && what.scode == DISP_E_PARAMNOTFOUND) {
            *description = SysAllocString(u"missing");
        } else {
            Variant text;
            if (FAILED(VariantChangeType(&text, &what, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
            *description = SysAllocString(text.bstrVal);
        }
        return S_OK;
    }
    HRESULT Split(BSTR text, VARIANT* parts, LONG* count) override {
        std::vector<std::u16string> words;
        std::u16string word;
        for (char16_t c : BstrView(text)) {
            if (c == u' ') {
                words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        words.push_back(word);
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(words.size()));
        for (LONG i = 0; i < static_cast<LONG>(words.size()); ++i) {
            Bstr item(words[i]);
            SafeArrayPutElement(array, &i, item.Get());
        }
        VariantInit(parts);
        parts->vt = VT_ARRAY | VT_BSTR;
        parts->parray = array;
        *count = static_cast<LONG>(words.size());
        return S_OK;
    }
    HRESULT Attach(ITestCalc* other, ITestCalc** same) override {
        *same = other;
        if (other) other->AddRef();
        return S_OK;
    }
    HRESULT Negate(LONG value, LONG* negated) override {
        *negated = -value;
        return S_OK;
    }
    HRESULT get_Name(BSTR* name) override {
        *name = SysAllocString(u"calculator");
        return S_OK;
    }
    HRESULT Lookup(BSTR key, LONG allowWildCards, VARIANT* found) override {
        VariantInit(found);
        found->vt = VT_BSTR;
        found->bstrVal =
            Bstr(std::u16string(BstrView(key)) + (allowWildCards ? u"*" : u"")).Detach();
        return S_OK;
    }
    HRESULT Ping(LONG value, LONG* echo) override {
        *echo = value;
        return S_OK;
    }
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IidOf<ITestCalc>() ? S_OK : S_FALSE;
    }

private:
    Bstr memory_;
};

std::string ModulePath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, n > 0 ? static_cast<size_t>(n) : 0);
}

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void RegisterTestLibrary() {
    ComPtr<ITypeLib> library;
    ASSERT_EQ(LoadTypeLib(Widen(ModulePath()).c_str(), &library), S_OK);
    ASSERT_EQ(RegisterTypeLib(library.Get(), Widen(ModulePath()).c_str(), nullptr), S_OK);
}

ComPtr<ITestCalc2> MakeCalc() {
    CComObject<TestCalc>* made = nullptr;
    EXPECT_EQ(CComObject<TestCalc>::CreateInstance(&made), S_OK);
    return ComPtr<ITestCalc2>(static_cast<ITestCalc2*>(made));
}

DISPID IdOf(IDispatch* dispatch, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << "name";
    return id;
}

// Late-bound call by name with positional arguments given first to last.
HRESULT CallByName(IDispatch* dispatch, const char16_t* name, std::vector<Variant> args,
                   VARIANT* result, WORD flags = DISPATCH_METHOD, EXCEPINFO* exception = nullptr) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params;
    params.rgvarg = reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    return dispatch->Invoke(IdOf(dispatch, name), IID_NULL, 0, flags, &params, result, exception,
                            nullptr);
}

TEST(TypeLibraryTest, LateBoundCallsNeedTheRegisteredLibrary) {
    ComPtr<ITestCalc2> calc = MakeCalc();
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(calc.As(&dispatch), S_OK);
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Add")};
    DISPID id;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), TYPE_E_LIBNOTREGISTERED);
    // The table is there all the same.
    ComPtr<ITestCalc> typed;
    ASSERT_EQ(calc.As(&typed), S_OK);
    LONG sum = 0;
    EXPECT_EQ(typed->Add(1, 1, &sum), S_OK);
}

TEST(TypeLibraryTest, RegistrationRoundTrip) {
    const std::u16string libKey = u"TypeLib\\" + GuidToText(LIBID_PennaroTestAutomationLib);
    ComPtr<ITypeLib> library;
    EXPECT_EQ(LoadRegTypeLib(LIBID_PennaroTestAutomationLib, 2, 1, 0x409, &library),
              TYPE_E_LIBNOTREGISTERED);
    ASSERT_EQ(LoadTypeLib(u"/no/such/binary", &library), TYPE_E_CANTLOADLIBRARY);
    RegisterTestLibrary();

    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (libKey + u"\\2.1\\409\\win64").c_str(), 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const std::u16string interfaceKey =
        u"Interface\\" + GuidToText(IID_ITestCalc) + u"\\TypeLib";
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, interfaceKey.c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(LoadRegTypeLib(LIBID_PennaroTestAutomationLib, 2, 0, 0x409, &library), S_OK);
    EXPECT_EQ(LoadRegTypeLib(LIBID_PennaroTestAutomationLib, 2, 2, 0x409, &library),
              TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(LoadRegTypeLib(LIBID_PennaroTestAutomationLib, 3, 0, 0x409, &library),
              TYPE_E_LIBNOTREGISTERED);
    ASSERT_EQ(LoadRegTypeLib(LIBID_PennaroTestAutomationLib, 2, 1, 0x409, &library), S_OK);
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, LIBID_PennaroTestAutomationLib);
    EXPECT_EQ(attributes->wMajorVerNum, 2);
    EXPECT_EQ(attributes->wMinorVerNum, 1);
    library->ReleaseTLibAttr(attributes);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(library->GetTypeInfoOfGuid(PennaroTestAutomationLib::CLSID_TestCalc, &info), S_OK);
    TYPEATTR* typeAttributes = nullptr;
    info->GetTypeAttr(&typeAttributes);
    EXPECT_EQ(typeAttributes->typekind, TKIND_COCLASS);
    EXPECT_EQ(typeAttributes->cImplTypes, 2);  // the custom interface has no type information
    info->ReleaseTypeAttr(typeAttributes);

    ASSERT_EQ(UnRegisterTypeLib(LIBID_PennaroTestAutomationLib, 2, 1, 0x409, SYS_WIN64), S_OK);
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, libKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, interfaceKey.c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(LoadRegTypeLib(LIBID_PennaroTestAutomationLib, 2, 1, 0x409, &library),
              TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(UnRegisterTypeLib(LIBID_PennaroTestAutomationLib, 2, 1, 0x409, SYS_WIN64),
              TYPE_E_REGISTRYACCESS);
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestLibrary();
        calc_ = MakeCalc();
        ASSERT_EQ(calc_.As(&typed_), S_OK);
        ASSERT_EQ(calc_.As(&dispatch_), S_OK);
    }
    ComPtr<ITestCalc2> calc_;
    ComPtr<ITestCalc2> typed_;
    ComPtr<IDispatch> dispatch_;
};

TEST_F(DispatchTest, VtableAndLateBoundCallsAgree) {
    LONG sum = 0;
    ASSERT_EQ(typed_->Add(20, 22, &sum), S_OK);
    Variant result;
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Add", {Variant(LONG{20}), Variant(LONG{22})}, &result),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, sum);

    // Text arguments are converted to the parameters' types.
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Add", {Variant(u"20"), Variant(LONG{22})}, &result),
              S_OK);
    EXPECT_EQ(result.lVal, 42);

    // Inherited and own members of the derived interface.
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Negate", {Variant(LONG{5})}, &result), S_OK);
    EXPECT_EQ(result.lVal, -5);

    // A name in another case.
    EXPECT_EQ(IdOf(dispatch_.Get(), u"aDD"), 1);
    EXPECT_EQ(IdOf(dispatch_.Get(), u"NEGATE"), 9);
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Subtract")};
    DISPID id = 0;
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    // Argument count and kind checks.
    EXPECT_EQ(CallByName(dispatch_.Get(), u"Add", {Variant(LONG{1})}, &result),
              DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(CallByName(dispatch_.Get(), u"Add",
                         {Variant(LONG{1}), Variant(LONG{2}), Variant(LONG{3})}, &result),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(CallByName(dispatch_.Get(), u"Add", {Variant(u"x"), Variant(LONG{2})}, &result),
              DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchTest, PropertiesGetAndPut) {
    const DISPID id = IdOf(dispatch_.Get(), u"memory");
    Variant value(u"remembered");
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &putId, 1, 1};
    ASSERT_EQ(dispatch_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr,
                                nullptr),
              S_OK);
    Bstr direct;
    ASSERT_EQ(typed_->get_Memory(&direct), S_OK);
    EXPECT_EQ(direct.View(), u"remembered");
    DISPPARAMS none;
    Variant got;
    ASSERT_EQ(dispatch_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none,
                                &got, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(BstrView(got.bstrVal), u"remembered");
}

TEST_F(DispatchTest, InOutAndOutArguments) {
    LONG value = 10;
    Variant byRef;
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &value;
    Variant result;
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Scale", {Variant(u"2.5"), byRef}, &result), S_OK);
    EXPECT_EQ(value, 25);

    // An out VARIANT, and the retval.
    Variant parts;
    Variant partsRef;
    partsRef.vt = VT_VARIANT | VT_BYREF;
    partsRef.pvarVal = &parts;
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Split", {Variant(u"a bc d"), partsRef}, &result),
              S_OK);
    EXPECT_EQ(result.lVal, 3);
    ASSERT_EQ(parts.vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(SafeArrayElementCount(parts.parray), 3u);

    // An in/out argument of another type through a VARIANT reference.
    Variant asText(u"4");
    Variant textRef;
    textRef.vt = VT_VARIANT | VT_BYREF;
    textRef.pvarVal = &asText;
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Scale", {Variant(LONG{3}), textRef}, &result), S_OK);
    EXPECT_EQ(asText.vt, VT_I4);
    EXPECT_EQ(asText.lVal, 12);

    // A by-value argument where a reference is needed.
    EXPECT_EQ(CallByName(dispatch_.Get(), u"Scale", {Variant(LONG{3}), Variant(LONG{1})}, &result),
              DISP_E_TYPEMISMATCH);

    // Interface arguments reach the method as the interface asked for.
    Variant self;
    self.vt = VT_DISPATCH;
    self.pdispVal = dispatch_.Get();
    dispatch_->AddRef();
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Attach", {self}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    EXPECT_TRUE(IsSameObject(result.pdispVal, typed_.Get()));
}

TEST_F(DispatchTest, NamedArgumentsAndDefaults) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Join"), const_cast<LPOLESTR>(u"TIMES"),
                        const_cast<LPOLESTR>(u"second")};
    DISPID ids[3];
    ASSERT_EQ(dispatch_->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], 1);
    // Join("a", times:=2, second:="b"): the separator takes its default.
    VARIANT args[3];
    Variant times(LONG{2});
    Variant second(u"b");
    Variant first(u"a");
    args[0] = times;
    args[1] = second;
    args[2] = first;
    DISPID named[2] = {3, 1};
    DISPPARAMS params{args, named, 3, 2};
    Variant result;
    ASSERT_EQ(dispatch_->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(BstrView(result.bstrVal), u"a-b-b");

    // All optional arguments omitted: the same as the vtable call with the defaults.
    Bstr direct;
    ASSERT_EQ(typed_->Join(Bstr(u"x").Get(), Bstr(u"y").Get(), Bstr(u"-").Get(), 1, &direct), S_OK);
    ASSERT_EQ(CallByName(dispatch_.Get(), u"join", {Variant(u"x"), Variant(u"y")}, &result), S_OK);
    EXPECT_EQ(BstrView(result.bstrVal), direct.View());

    // An optional VARIANT without a default arrives as "parameter not found".
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Describe", {}, &result), S_OK);
    EXPECT_EQ(BstrView(result.bstrVal), u"missing");
    ASSERT_EQ(CallByName(dispatch_.Get(), u"Describe", {Variant(LONG{7})}, &result), S_OK);
    EXPECT_EQ(BstrView(result.bstrVal), u"7");

    // A name given twice, or a named id that is no parameter.
    DISPID wrong[1] = {9};
    Variant one(LONG{1});
    DISPPARAMS bad{&one, wrong, 1, 1};
    EXPECT_EQ(dispatch_->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &bad, &result, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
}

TEST_F(DispatchTest, FailureComesBackAsException) {
    EXPECT_EQ(typed_->Fail(E_ACCESSDENIED), E_ACCESSDENIED);
    ComPtr<IErrorInfo> info;
    GetErrorInfo(0, &info);
    Variant result;
    EXCEPINFO exception;
    EXPECT_EQ(CallByName(dispatch_.Get(), u"Fail", {Variant(static_cast<LONG>(E_ACCESSDENIED))},
                         &result, DISPATCH_METHOD, &exception),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_ACCESSDENIED);
    EXPECT_EQ(BstrView(exception.bstrDescription), u"asked to fail");
    EXPECT_EQ(BstrView(exception.bstrSource), u"TestCalc");
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    // Without room for the exception the method's own result comes back.
    EXPECT_EQ(CallByName(dispatch_.Get(), u"Fail", {Variant(static_cast<LONG>(E_ABORT))}, &result),
              E_ABORT);
}

TEST_F(DispatchTest, DispatchOnlyInterface) {
    ComPtr<ITestInfo> info;
    ASSERT_EQ(calc_.As(&info), S_OK);
    // Its IDispatch is its own: names of the calculator are not there.
    LPOLESTR add[] = {const_cast<LPOLESTR>(u"Add")};
    DISPID id = 0;
    EXPECT_EQ(info->GetIDsOfNames(IID_NULL, add, 1, 0, &id), DISP_E_UNKNOWNNAME);
    Variant result;
    ASSERT_EQ(CallByName(info.Get(), u"Name", {}, &result, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(BstrView(result.bstrVal), u"calculator");
    ASSERT_EQ(CallByName(info.Get(), u"lookup", {Variant(u"key")}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(BstrView(result.bstrVal), u"key*");  // allowWildCards defaulted to 1
    ASSERT_EQ(CallByName(info.Get(), u"Lookup", {Variant(u"key"), Variant(LONG{0})}, &result),
              S_OK);
    EXPECT_EQ(BstrView(result.bstrVal), u"key");

    UINT count = 0;
    ASSERT_EQ(info->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> typeInfo;
    ASSERT_EQ(info->GetTypeInfo(0, 0, &typeInfo), S_OK);
    TYPEATTR* attributes = nullptr;
    typeInfo->GetTypeAttr(&attributes);
    EXPECT_EQ(attributes->guid, IID_ITestInfo);
    EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attributes->wTypeFlags & TYPEFLAG_FDUAL, 0);
    typeInfo->ReleaseTypeAttr(attributes);
    Bstr name, doc;
    ASSERT_EQ(typeInfo->GetDocumentation(0x66, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(name.View(), u"Lookup");
}

}  // namespace
}  // namespace pennaro::testing

namespace pennaro::testing {
namespace {

// A late-bound call to an object bound to another thread: interface
// arguments go over as proxies and come back as the caller's own objects.
TEST(CrossThreadDispatchTest, InterfaceArgumentsTravelBothWays) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    RegisterTestLibrary();
    IStream* stream = nullptr;
    HANDLE ready = CreateEvent(TRUE, FALSE);
    DWORD workerId = 0;
    HANDLE worker = CreateThread([&]() -> DWORD {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        {
            ComPtr<ITestCalc2> calc = MakeCalc();
            CoMarshalInterThreadInterfaceInStream(IID_IDispatch, calc.Get(), &stream);
        }
        workerId = GetCurrentThreadId();
        SetEvent(ready);
        MSG msg;
        while (GetMessage(&msg, HWND(), 0, 0) > 0) DispatchObjectCall(msg);
        CoUninitialize();
        return 0;
    });
    WaitForSingleObject(ready, INFINITE);
    {
        ComPtr<IDispatch> remote;
        ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, remote.AsOutVoid()), S_OK);
        ComPtr<ITestCalc2> mine = MakeCalc();
        ComPtr<IDispatch> mineDispatch;
        ASSERT_EQ(mine.As(&mineDispatch), S_OK);
        Variant arg;
        arg.vt = VT_DISPATCH;
        arg.pdispVal = mineDispatch.Get();
        mineDispatch->AddRef();
        Variant result;
        ASSERT_EQ(CallByName(remote.Get(), u"Attach", {arg}, &result), S_OK);
        ASSERT_EQ(result.vt, VT_DISPATCH);
        EXPECT_EQ(result.pdispVal, mineDispatch.Get());
        Variant sum;
        ASSERT_EQ(CallByName(remote.Get(), u"Add", {Variant(LONG{1}), Variant(LONG{2})}, &sum), S_OK);
        EXPECT_EQ(sum.lVal, 3);
    }
    PostThreadMessage(workerId, WM_QUIT, 0, 0);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    CloseHandle(ready);
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
