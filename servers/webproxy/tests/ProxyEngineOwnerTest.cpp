// The proxy's engine owner over engines registered in the test's
// configuration, the locator served in this process and an engine class of
// scripted preferences: which engine a page gets and how its preferences
// are made ready.
#include "servers/webproxy/ProxyEngineOwner.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

#include "client/framework/engines/EngineLocatorRef.h"
#include "client/framework/engines/TranslationEnginePrefs.h"
#include "locator/EngineRegistryEntry.h"
#include "locator/TranslationEngineLocator.h"
#include "platform/com/Activation.h"
#include "platform/com/CoClass.h"
#include "platform/com/Guid.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/TypeLibrary.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/text/TextConversions.h"
#include "servers/webproxy/HTTPProxy2PrefFiles.h"
#include "servers/webproxy/ProxyExceptions.h"

namespace pennaro::testing {
namespace {

constexpr char kEtoJ[] = "Pennaro V6 E to J Translation Engine";
constexpr char kJtoE[] = "Pennaro V6 J to E Translation Engine";
constexpr CLSID kEngineClass = MakeGuid("{0E7D1C2B-55A4-4E8B-9F3D-6A1B2C3D4E5F}");
constexpr char kEngineProgId[] = "Test.ProxyEngine.1";

// What the scripted preferences saw.
struct PreferencesRecord {
    std::map<std::u16string, std::u16string> values;
    std::vector<std::pair<std::u16string, std::u16string>> puts;  // in order
    std::string loaded;      // the bytes of the last Load
    int loads = 0;
    std::map<std::u16string, HRESULT> dictionaryChecks;  // unlisted: S_OK
    HRESULT validate = S_OK;
    int engines = 0;
};

template <typename I>
class NoTypeInfo : public I {
  public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

class ScriptedPreferences final : public SimpleComObject<NoTypeInfo<ITranslationPreferences2>>, public IPersistStream {
  public:
    explicit ScriptedPreferences(PreferencesRecord& record) : record_(record) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IPersistStream || iid == IID_IPersist) {
            *object = static_cast<IPersistStream*>(this);
            AddRef();
            return S_OK;
        }
        return SimpleComObject::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return SimpleComObject::AddRef(); }
    ULONG Release() override { return SimpleComObject::Release(); }

    HRESULT get_Preference(BSTR name, BSTR* value) override {
        const auto found = record_.values.find(std::u16string(BstrView(name)));
        if (found == record_.values.end()) {
            *value = nullptr;
            return E_INVALIDARG;
        }
        *value = Bstr(found->second).Detach();
        return S_OK;
    }
    HRESULT put_Preference(BSTR name, BSTR value) override {
        record_.values[std::u16string(BstrView(name))] = std::u16string(BstrView(value));
        record_.puts.emplace_back(BstrView(name), BstrView(value));
        return S_OK;
    }
    HRESULT ClearPreference(BSTR) override { return S_OK; }
    HRESULT ClearAllPreferences() override { return S_OK; }
    HRESULT get_PreferenceTags(VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_ChangeCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT IncrementChangeCount() override { return S_OK; }
    HRESULT Clone(IDispatch**) override { return E_NOTIMPL; }
    HRESULT MergeInPreferences(IDispatch*) override { return E_NOTIMPL; }
    HRESULT Validate(IDispatch*) override { return record_.validate; }
    HRESULT ValidateDictionary(BSTR name, IDispatch*) override {
        const auto found = record_.dictionaryChecks.find(std::u16string(BstrView(name)));
        return found == record_.dictionaryChecks.end() ? S_OK : found->second;
    }
    HRESULT get_DictionarySuffixes(VARIANT*) override { return E_NOTIMPL; }
    HRESULT IsSystemDictionaryName(BSTR, LONG* valid) override { return *valid = 0, S_OK; }
    HRESULT IsTechnicalDictionaryName(BSTR, LONG* valid) override { return *valid = 0, S_OK; }
    HRESULT IsUserDictionaryName(BSTR, LONG* valid) override { return *valid = 0, S_OK; }
    HRESULT IsTMADictionaryName(BSTR, LONG* valid) override { return *valid = 0, S_OK; }
    HRESULT IsSEFDictionaryName(BSTR, LONG* valid) override { return *valid = 0, S_OK; }
    HRESULT IsPreEditDictionaryName(BSTR, LONG* valid) override { return *valid = 0, S_OK; }
    HRESULT IsPostEditDictionaryName(BSTR, LONG* valid) override { return *valid = 0, S_OK; }

    HRESULT GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* stream) override {
        ++record_.loads;
        record_.loaded.clear();
        char block[256];
        for (;;) {
            ULONG got = 0;
            if (FAILED(stream->Read(block, sizeof block, &got)) || got == 0) break;
            record_.loaded.append(block, got);
        }
        return S_OK;
    }
    HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

  protected:
    bool AlsoAnswers(REFIID iid) const override { return iid == IID_IDispatch; }

  private:
    PreferencesRecord& record_;
};

class ScriptedEngine final : public SimpleComObject<NoTypeInfo<ITranslationEngine3>> {
  public:
    explicit ScriptedEngine(PreferencesRecord& record) : record_(record) { ++record_.engines; }
    HRESULT get_TranslationEngineSpecification(IDispatch** s) override { return *s = nullptr, E_NOTIMPL; }
    HRESULT ShallowClone(IDispatch** c) override { return *c = nullptr, E_NOTIMPL; }
    HRESULT get_Preferences(IDispatch** p) override {
        *p = ComPtr<IDispatch>(preferences_).Detach();
        return S_OK;
    }
    HRESULT put_Preferences(IDispatch* p) override {
        preferences_ = p;
        return S_OK;
    }
    HRESULT get_ErrorInterface(IDispatch** e) override { return *e = nullptr, S_OK; }
    HRESULT put_ErrorInterface(IDispatch*) override { return S_OK; }
    HRESULT GetDefaultPreferences(IDispatch** p) override {
        *p = static_cast<ITranslationPreferences2*>(new ScriptedPreferences(record_));
        return S_OK;
    }
    HRESULT Translate(BSTR, BSTR* t) override { return *t = nullptr, E_NOTIMPL; }
    HRESULT TranslateOneSentence(BSTR, BSTR* t) override { return *t = nullptr, E_NOTIMPL; }
    HRESULT StartTranslation(IDispatch*, IDispatch*, IDispatch*, IDispatch*, IDispatch** j) override {
        return *j = nullptr, E_NOTIMPL;
    }

  protected:
    bool AlsoAnswers(REFIID iid) const override { return iid == IID_IDispatch; }

  private:
    PreferencesRecord& record_;
    ComPtr<IDispatch> preferences_;
};

template <typename Make>
class Factory final : public SimpleComObject<IClassFactory> {
  public:
    explicit Factory(Make make) : make_(make) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        IUnknown* made = make_();
        const HRESULT hr = made->QueryInterface(iid, object);
        made->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

  private:
    Make make_;
};

void WriteText(HKEY root, const std::string& path, const char* name, const std::string& value) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void WriteBinary(RegistryInterface& prefs, const std::string& subkey, const char* name, const std::string& bytes) {
    const HKEY parent = prefs.OpenKey();
    ASSERT_NE(parent, nullptr);
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(parent, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    prefs.CloseKey(parent);
}

class ProxyEngineOwnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        ASSERT_GT(n, 0);
        const std::u16string program(path, path + n);
        ComPtr<ITypeLib> library;
        ASSERT_EQ(TypeLibraryOf(TypeLibrary_TranslationEngineLocatorLib(), &library), S_OK);
        ASSERT_EQ(RegisterTypeLib(library.Get(), program.c_str(), nullptr), S_OK);
        Register("EngineLocatorServer.Locator", TranslationEngineLocatorLib::CLSID_TranslationEngineLocator, [] {
            CComObject<locator::TranslationEngineLocator>* made = nullptr;
            if (FAILED(CComObject<locator::TranslationEngineLocator>::CreateInstance(&made)) || !made) std::abort();
            made->AddRef();
            return static_cast<IUnknown*>(static_cast<IDispatch*>(made));
        });
        Register(kEngineProgId, kEngineClass, [this] {
            return static_cast<IUnknown*>(static_cast<ITranslationEngine3*>(new ScriptedEngine(record)));
        });
    }
    void TearDown() override {
        for (const DWORD cookie : cookies_) CoRevokeClassObject(cookie);
        CoUninitialize();
    }

    template <typename Make>
    void Register(const std::string& progId, const CLSID& clsid, Make make) {
        WriteText(HKEY_CLASSES_ROOT, progId + "\\CLSID", nullptr, ConvertWideToNarrowAnsi(GuidToText(clsid)));
        ComPtr<IClassFactory> factory;
        factory.Attach(new Factory<Make>(make));
        DWORD cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(clsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
        cookies_.push_back(cookie);
    }
    static void RegisterEngine(const std::string& fullName, const std::string& source, const std::string& target) {
        const std::string path = std::string(locator::kEnginesKeyPath) + "\\" + fullName;
        WriteText(HKEY_LOCAL_MACHINE, path, "TranslationEngine", kEngineProgId);
        WriteText(HKEY_LOCAL_MACHINE, path, "SourceLanguage", source);
        WriteText(HKEY_LOCAL_MACHINE, path, "TranslationLanguage", target);
    }

    PreferencesRecord record;

  private:
    std::vector<DWORD> cookies_;
};

const std::string kEtoJ65 = std::string(kEtoJ) + " 6.5";
const std::string kJtoE10 = std::string(kJtoE) + " 1.0";

TEST_F(ProxyEngineOwnerTest, ThePairIsResolvedAndStored) {
    RegisterEngine(kEtoJ65, "English", "Japanese");
    RegisterEngine(kJtoE10, "Japanese", "English");
    struct Case {
        const char* stored;  // nullptr: absent
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "English to Japanese"},
        {"", "English to Japanese"},
        {"Klingon to English", "English to Japanese"},
        {"Japanese to English", "Japanese to English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<absent>");
        HTTPProxy2TranslationPrefFile settings;
        settings.DeleteValue("CurrentLanguagePair");
        if (c.stored) settings.WriteString("CurrentLanguagePair", c.stored);
        EXPECT_TRUE(ProxyEngineOwner().StartEngine(true));
        EXPECT_EQ(ProxyEngineOwner::GetCurrentLanguagePair(), c.expected);
    }
    // Each page its own engine.
    EXPECT_EQ(record.engines, 4);
}

TEST_F(ProxyEngineOwnerTest, TheStyleOfThePairIsLoadedAndTheFlagsForcedOn) {
    RegisterEngine(kEtoJ65, "English", "Japanese");
    TranslationEnginePrefsFile shared;
    WriteBinary(shared, kEtoJ65, "Formal", std::string("STYLE\0BYTES", 11));
    WriteBinary(shared, kEtoJ65, "Plain", "other");
    ProxyEngineOwner::SetCurrentLanguagePair("English to Japanese");

    ProxyEngineOwner::SetCurrentTranslationStyle("English to Japanese", "Formal");
    ASSERT_TRUE(ProxyEngineOwner().StartEngine(true));
    EXPECT_EQ(record.loads, 1);
    EXPECT_EQ(record.loaded, std::string("STYLE\0BYTES", 11));
    EXPECT_EQ(record.values[u"HTML"], u"1");
    EXPECT_EQ(record.values[u"SGML"], u"1");
    EXPECT_FALSE(ProxyEngineOwner::GetStoreEngineConfigurationLocally());

    // A style the engine no longer has: cleared, nothing loaded.
    record.loads = 0;
    ProxyEngineOwner::SetCurrentTranslationStyle("English to Japanese", "Gone");
    ASSERT_TRUE(ProxyEngineOwner().StartEngine(false));
    EXPECT_EQ(record.loads, 0);
    std::string stored = "x";
    HTTPProxy2TranslationPrefFile().ReadString("CurrentTranslationStyle_English to Japanese", stored);
    EXPECT_EQ(stored, "");
    // Plain text: the flags say so.
    EXPECT_EQ(record.values[u"HTML"], u"0");
    EXPECT_EQ(record.values[u"SGML"], u"0");

    // Stored locally: the settings from the proxy's key, the names still
    // from the shared one.
    ProxyEngineOwner::SetStoreEngineConfigurationLocally(true);
    HTTPProxy2TranslationPrefFile local;
    WriteBinary(local, kEtoJ65, "Plain", "local bytes");
    WriteBinary(local, kEtoJ65, "OnlyLocal", "never");
    ProxyEngineOwner::SetCurrentTranslationStyle("English to Japanese", "Plain");
    ASSERT_TRUE(ProxyEngineOwner().StartEngine(true));
    EXPECT_EQ(record.loaded, "local bytes");
    EXPECT_EQ(ProxyEngineOwner::GetTranslationStyleNames("English to Japanese"),
              (std::vector<std::string>{"Formal", "Plain"}));
    ProxyEngineOwner::SetCurrentTranslationStyle("English to Japanese", "OnlyLocal");
    EXPECT_EQ(ProxyEngineOwner::GetCurrentTranslationStyle("English to Japanese"), "");
}

TEST_F(ProxyEngineOwnerTest, DictionariesThatFailTheirCheckAreDropped) {
    RegisterEngine(kEtoJ65, "English", "Japanese");
    record.values = {{u"Dictionary_0", u"keep.dic"}, {u"Dictionary_1", u"bad.dic"}, {u"Dictionary_2", u"maybe.dic"}};
    record.dictionaryChecks = {{u"bad.dic", E_FAIL}, {u"maybe.dic", S_FALSE}};
    // The scripted engine's preferences start from the record's values.
    ASSERT_TRUE(ProxyEngineOwner().StartEngine(true));
    EXPECT_EQ(record.values[u"Dictionary_0"], u"keep.dic");
    EXPECT_EQ(record.values[u"Dictionary_1"], u"maybe.dic");
    EXPECT_EQ(record.values[u"Dictionary_2"], u"");
}

TEST_F(ProxyEngineOwnerTest, FailuresAreEngineStartFailures) {
    ProxyEngineOwner::SetCurrentLanguagePair("Japanese to English");
    // No engine registered at all: nothing changes.
    EXPECT_THROW(ProxyEngineOwner().StartEngine(true), CannotStartEngineException);
    EXPECT_EQ(ProxyEngineOwner::GetCurrentLanguagePair(), "Japanese to English");
    // A failing Validate.
    RegisterEngine(kEtoJ65, "English", "Japanese");
    record.validate = E_FAIL;
    EXPECT_THROW(ProxyEngineOwner().StartEngine(true), CannotStartEngineException);
    record.validate = S_OK;
    EXPECT_TRUE(ProxyEngineOwner().StartEngine(true));
}

}  // namespace
}  // namespace pennaro::testing
