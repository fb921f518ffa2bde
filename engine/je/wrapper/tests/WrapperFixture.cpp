/*
 * Gives the wrapper tests a controlled world: preferences served from memory, registry values that
 * point to a fake vendor library, and the functions that steer that library. SetUp points the
 * program folder at the fake, writes the library folder to the registry and resets the fake. A
 * test then loads a script of canned results, passes a preference object to a holder, and reads
 * back the log of calls the library received. TearDown resets the fake and shuts the wrapper down,
 * so that the next test starts with nothing remembered.
 */
#include "engine/je/wrapper/tests/WrapperFixture.h"

#include <dlfcn.h>

#include <sstream>

#include "engine/common/ProgramFolder.h"
#include "engine/common/RegistryStrings.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/vendor/JeProgramFolder.h"
#include "engine/je/vendor/VendorLibrary.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/files/PathHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro::je::testing {
namespace {

// A COM preferences object over a PreferenceStore. It implements reading, writing, clearing and
// the change count; the remaining methods answer E_NOTIMPL.
class PENNARO_MODULE_LOCAL StorePreferences
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<StorePreferences, ITranslationPreferences2> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<StorePreferences, IDispatch, ITranslationPreferences2>(),
            InterfaceEntryOf<StorePreferences, ITranslationPreferences2>(), InterfaceMapEnd()};
        return map;
    }
    // A tag the store lacks gives E_INVALIDARG and leaves *value untouched, which is how a test
    // presents a set with an option missing. On success the string is detached, so the caller owns
    // it and must free it.
    HRESULT get_Preference(BSTR name, BSTR* value) override {
        const std::optional<std::u16string> found = store.Get(BstrView(name));
        if (!found) return E_INVALIDARG;
        *value = Bstr(*found).Detach();
        return S_OK;
    }
    HRESULT put_Preference(BSTR name, BSTR value) override {
        store.Put(BstrView(name), BstrView(value));
        return S_OK;
    }
    HRESULT ClearPreference(BSTR name) override {
        store.Clear(BstrView(name));
        return S_OK;
    }
    HRESULT ClearAllPreferences() override {
        store.ClearAll();
        return S_OK;
    }
    HRESULT get_PreferenceTags(VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_ChangeCount(UINT* count) override {
        *count = store.ChangeCount();
        return S_OK;
    }
    HRESULT IncrementChangeCount() override {
        store.IncrementChangeCount();
        return S_OK;
    }
    HRESULT Clone(IDispatch**) override { return E_NOTIMPL; }
    HRESULT MergeInPreferences(IDispatch*) override { return E_NOTIMPL; }
    HRESULT Validate(IDispatch*) override { return E_NOTIMPL; }
    HRESULT ValidateDictionary(BSTR, IDispatch*) override { return E_NOTIMPL; }
    HRESULT get_DictionarySuffixes(VARIANT*) override { return E_NOTIMPL; }
    HRESULT IsSystemDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsTechnicalDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsUserDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsTMADictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsSEFDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsPreEditDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsPostEditDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }

    // Public so that MakePreferences can fill it directly, without making a BSTR for each tag and
    // value.
    PreferenceStore store;
};

// Widens char by char, which is right for ASCII alone; bytes above 7F would not be decoded.
std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The result of the read is dropped, so the caller gets whatever the read left in a string that
// began empty.
std::string ReadValue(const std::string& key, const char* name) {
    std::string value;
    ReadRegistryStringValue(HKEY_CURRENT_USER, key.c_str(), name, value);
    return value;
}

}  // namespace

// The local pointer keeps the object alive while it is filled and queried. QueryInterface gives
// the returned pointer a reference of its own, so the object lives on with the caller.
ComPtr<IDispatch> MakePreferences(const std::map<std::u16string, std::u16string>& values) {
    CComObject<StorePreferences>* made = nullptr;
    CComObject<StorePreferences>::CreateInstance(&made);
    ComPtr<StorePreferences> object(made);
    for (const auto& [tag, value] : values) object->store.Put(tag, value);
    ComPtr<IDispatch> dispatch;
    object->QueryInterface(IidOf<IDispatch>(), dispatch.AsOutVoid());
    return dispatch;
}

// The system dictionary plus every default from the table. Tests change or erase single tags in
// this copy, so each difference from the defaults is visible in the test.
std::map<std::u16string, std::u16string> DefaultPreferenceValues() {
    std::map<std::u16string, std::u16string> values;
    values[u"Dictionary_0"] = Wide(kJeSystemDictionaryLocation);
    for (const JeDefaultPreference& preference : kJeDefaultPreferences)
        values[Wide(preference.tag)] = Wide(preference.value);
    return values;
}

void WriteLibraryFolderValue(const std::string& folder) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kDefaultRegPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // An empty folder removes the value, which lets a test have the key without it.
    if (folder.empty()) {
        RegDeleteValueA(key, kLibraryFolderValue);
    } else {
        EXPECT_EQ(RegSetValueExA(key, kLibraryFolderValue, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(folder.data()),
                                 static_cast<DWORD>(folder.size())),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
}

std::string ReadJeValue(const char* name) { return ReadValue(std::string(kDefaultRegPath) + "\\JE", name); }

std::string ReadLibraryFolderValue() { return ReadValue(kDefaultRegPath, kLibraryFolderValue); }

FakeControl FakeControlOf(const std::string& programFolder) {
    // This has to name the same file the wrapper loads. dlopen then returns the library already in
    // the process, so reset, script and log act on the state the wrapper's calls use.
    const std::string path = JoinPath(JoinPath(JoinPath(programFolder, "je"), "DLLs"), VMT_LIBRARY_FILE_NAME);
    // The same mapping the wrapper loads (kept for the life of the process).
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    FakeControl control;
    if (handle == nullptr) {
        ADD_FAILURE() << "cannot load " << path;
        return control;
    }
    // dlsym gives null for a name it does not find; SetUp checks all three pointers before using
    // them.
    control.reset = reinterpret_cast<FakeVendorResetFunction>(dlsym(handle, "fake_vendor_reset"));
    control.loadScript = reinterpret_cast<FakeVendorLoadScriptFunction>(dlsym(handle, "fake_vendor_load_script"));
    control.callLog = reinterpret_cast<FakeVendorCallLogFunction>(dlsym(handle, "fake_vendor_call_log"));
    return control;
}

// Keeps the lines that begin with the prefix, in call order. The log is split at line feeds, so a
// logged text with a line break is cut there; tests that send such text compare the raw log.
std::vector<std::string> CallsStartingWith(const std::string& log, const std::string& prefix) {
    std::vector<std::string> calls;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) calls.push_back(line);
    return calls;
}

// The program folder is overridden before the library folder is asked for, and the registry value
// is in place before a test makes its first holder.
void WrapperTest::SetUp() {
    SetEngineProgramFolderOverride(PENNARO_TEST_FAKE_PROGRAM_FOLDER);
    WriteLibraryFolderValue(JeLibraryFolder());
    fake_ = FakeControlOf(PENNARO_TEST_FAKE_PROGRAM_FOLDER);
    ASSERT_TRUE(fake_.reset && fake_.loadScript && fake_.callLog);
    fake_.reset();
}

void WrapperTest::TearDown() {
    // Reset before the shutdown, so that a failure scripted by the test is not still waiting when
    // the wrapper closes the library.
    fake_.reset();
    DivedezEngineWrapper::Shutdown();
    SetEngineProgramFolderOverride("");
}

// Scripts are written as UTF-8 in the tests and handed over as Shift-JIS, the encoding of the
// library's texts. A script the fake does not accept fails the test and prints the text.
void WrapperTest::Script(const std::string& utf8) {
    ASSERT_EQ(fake_.loadScript(test::Sjis(utf8).c_str()), 0) << utf8;
}

}  // namespace pennaro::je::testing
