#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/com/ClassesRoot.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Activation.h"
#include "platform/com/tests/TestInterfaces.h"
#include "platform/registry/Registry.h"

namespace pennaro::testing {
namespace {

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void SetClassesRootText(const std::u16string& path, const std::u16string& value) {
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, path.c_str(), REG_SZ, value.c_str(),
                           static_cast<DWORD>(value.size() * 2)),
              ERROR_SUCCESS);
}

class InprocActivationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(InprocActivationTest, RegisteredLibraryIsActivatedByProgId) {
    ASSERT_EQ(RegisterServerLibrary(COM_TEST_SERVER), S_OK);
    const std::u16string classKey = u"CLSID\\" + GuidToText(CLSID_LibraryCalculator);
    EXPECT_EQ(ReadClassesRootText(classKey + u"\\InprocServer32"), Widen(COM_TEST_SERVER));

    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(kLibraryCalculatorProgId, &clsid), S_OK);  // through CurVer
    EXPECT_EQ(clsid, CLSID_LibraryCalculator);
    ASSERT_EQ(CLSIDFromProgID(u"PennaroTest.Calculator.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_LibraryCalculator);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(clsid, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"PennaroTest.Calculator.1");
    CoTaskMemFree(progId);

    ComPtr<ICalculator> calculator;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<ICalculator>(),
                               calculator.AsOutVoid()),
              S_OK);
    LONG sum = 0;
    ASSERT_EQ(calculator->Add(2, 3, &sum), S_OK);
    EXPECT_EQ(sum, 5);

    // The library's module counts its object.
    void* library = dlopen(COM_TEST_SERVER, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE);

    // Error info set inside the library reaches the caller's thread.
    LONG quotient = 0;
    EXPECT_EQ(calculator->Divide(1, 0, &quotient), E_INVALIDARG);
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(calculator.As(&support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IidOf<ICalculator>()), S_OK);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    Bstr text;
    info->GetDescription(&text);
    EXPECT_EQ(text.View(), u"Division by zero");
    info->GetSource(&text);
    EXPECT_EQ(text.View(), u"PennaroTest.Calculator.1");

    calculator.Reset();
    support.Reset();
    EXPECT_EQ(canUnload(), S_OK);
    dlclose(library);

    ASSERT_EQ(RegisterServerLibrary(COM_TEST_SERVER, true), S_OK);
    EXPECT_FALSE(ReadClassesRootText(classKey + u"\\InprocServer32").has_value());
    EXPECT_EQ(CLSIDFromProgID(kLibraryCalculatorProgId, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(CLSID_LibraryCalculator, nullptr, CLSCTX_INPROC_SERVER,
                               IidOf<ICalculator>(), calculator.AsOutVoid()),
              REGDB_E_CLASSNOTREG);
}

// A copy of the test server library in a folder of the test's home.
std::string CopyOfServerIn(const std::string& folder) {
    const std::filesystem::path dir = std::filesystem::path(std::getenv("PENNARO_HOME")) / folder;
    std::filesystem::create_directories(dir);
    const std::filesystem::path copy = dir / "libcom_test_server.so";
    std::filesystem::copy_file(COM_TEST_SERVER, copy);
    return copy.string();
}

TEST_F(InprocActivationTest, LibraryInFolderWithNonAsciiNameIsActivated) {
    const std::string path = CopyOfServerIn("\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xC3\xA9-dir");
    ASSERT_EQ(RegisterServerLibrary(path), S_OK);
    const auto registered =
        ReadClassesRootText(u"CLSID\\" + GuidToText(CLSID_LibraryCalculator) + u"\\InprocServer32");
    ASSERT_TRUE(registered.has_value());
    EXPECT_NE(registered->find(u"/\u30C7\u30FC\u30BF/\u00E9-dir/libcom_test_server.so"), std::u16string::npos);

    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(kLibraryCalculatorProgId, &clsid), S_OK);
    ComPtr<ICalculator> calculator;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<ICalculator>(),
                               calculator.AsOutVoid()),
              S_OK);
    LONG sum = 0;
    ASSERT_EQ(calculator->Add(20, 22, &sum), S_OK);
    EXPECT_EQ(sum, 42);
}

TEST_F(InprocActivationTest, LibraryPathThatIsNotUtf8IsRefused) {
    const std::string path = CopyOfServerIn("Jos\xE9");
    EXPECT_EQ(RegisterServerLibrary(path), HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_FALSE(ReadClassesRootText(u"CLSID\\" + GuidToText(CLSID_LibraryCalculator) +
                                     u"\\InprocServer32")
                     .has_value());
}

TEST_F(InprocActivationTest, MissingLibraryAndMissingEntryPoint) {
    const CLSID missing = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E91}");
    SetClassesRootText(u"CLSID\\" + GuidToText(missing) + u"\\InprocServer32",
                       u"/nonexistent/library.so");
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               object.AsOutVoid()),
              CO_E_DLLNOTFOUND);
    // A library that is no server (the C library has no DllGetClassObject).
    SetClassesRootText(u"CLSID\\" + GuidToText(missing) + u"\\InprocServer32", u"libc.so.6");
    EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               object.AsOutVoid()),
              CO_E_ERRORINDLL);
    // Local-server-only activation does not load in-process servers.
    EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               object.AsOutVoid()),
              REGDB_E_CLASSNOTREG);
}

TEST_F(InprocActivationTest, ProgIdLookupFailures) {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"No.Such.Class", &clsid), CO_E_CLASSSTRING);
    SetClassesRootText(u"Bad.Class\\CLSID", u"not a guid");
    EXPECT_EQ(CLSIDFromProgID(u"Bad.Class", &clsid), CO_E_CLASSSTRING);
    // A CurVer loop ends instead of hanging.
    SetClassesRootText(u"Loop.A\\CurVer", u"Loop.B");
    SetClassesRootText(u"Loop.B\\CurVer", u"Loop.A");
    EXPECT_EQ(CLSIDFromProgID(u"Loop.A", &clsid), CO_E_CLASSSTRING);
    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(CLSID_LibraryCalculator, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(progId, nullptr);
    EXPECT_EQ(CLSIDFromString(u"{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E71}", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_LibraryCalculator);
}

}  // namespace
}  // namespace pennaro::testing
