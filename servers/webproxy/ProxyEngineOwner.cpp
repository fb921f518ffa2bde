#include "servers/webproxy/ProxyEngineOwner.h"

#include <algorithm>
#include <cstring>

#include "client/framework/engines/EngineConfigurations.h"
#include "client/framework/engines/TranslationEnginePrefs.h"
#include "engine/common/PreferencesAccessor.h"
#include "platform/com/GlobalMemory.h"
#include "platform/com/Stream.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "servers/webproxy/HTTPProxy2PrefFiles.h"
#include "servers/webproxy/ProxyExceptions.h"

namespace pennaro {
namespace {

constexpr char kCurrentLanguagePair[] = "CurrentLanguagePair";
constexpr char kStoreLocally[] = "StoreEngineConfigurationLocally";
constexpr char kStylePrefix[] = "CurrentTranslationStyle_";

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

void SetPageFlags(const PreferencesAccessor& preferences, bool html) {
    const char* value = html ? "1" : "0";
    preferences.PutPreferenceA("HTML", value);
    preferences.PutPreferenceA("SGML", value);
}

}  // namespace

std::string ProxyEngineOwner::GetCurrentLanguagePair() {
    std::string pair;
    HTTPProxy2TranslationPrefFile().ReadString(kCurrentLanguagePair, pair);
    return pair;
}

void ProxyEngineOwner::SetCurrentLanguagePair(const std::string& pair) {
    HTTPProxy2TranslationPrefFile().WriteString(kCurrentLanguagePair, pair);
}

bool ProxyEngineOwner::GetStoreEngineConfigurationLocally() {
    HTTPProxy2TranslationPrefFile settings;
    bool local = false;
    if (!settings.ReadBool(kStoreLocally, local)) settings.WriteDWORD(kStoreLocally, 0);
    return local;
}

void ProxyEngineOwner::SetStoreEngineConfigurationLocally(bool local) {
    HTTPProxy2TranslationPrefFile().WriteDWORD(kStoreLocally, local ? 1 : 0);
}

std::vector<std::string> ProxyEngineOwner::GetTranslationStyleNames(const std::string& pair) {
    std::vector<std::string> names;
    try {
        const EngineSpecificationRef specification = FindEngineForConfiguration(pair);
        if (specification.IsEmpty()) return names;
        TranslationEnginePrefsFile shared;
        const HKEY parent = shared.OpenKey();
        if (!parent) return names;
        HKEY engine{};
        if (RegOpenKeyExA(parent, specification.GetFullNameA().c_str(), 0, KEY_READ, &engine) == ERROR_SUCCESS) {
            for (DWORD index = 0;; ++index) {
                char name[260];
                DWORD size = sizeof name;
                if (RegEnumValueA(engine, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                    break;
                names.emplace_back(name, size);
            }
            RegCloseKey(engine);
        }
        shared.CloseKey(parent);
    } catch (...) {
        // No locator, no engine: no styles.
    }
    return names;
}

std::string ProxyEngineOwner::GetCurrentTranslationStyle(const std::string& pair) {
    std::string style;
    HTTPProxy2TranslationPrefFile().ReadString((kStylePrefix + pair).c_str(), style);
    const std::vector<std::string> names = GetTranslationStyleNames(pair);
    if (std::find(names.begin(), names.end(), style) != names.end()) return style;
    SetCurrentTranslationStyle(pair, "");
    return {};
}

void ProxyEngineOwner::SetCurrentTranslationStyle(const std::string& pair, const std::string& style) {
    HTTPProxy2TranslationPrefFile().WriteString((kStylePrefix + pair).c_str(), style);
}

EngineSpecificationRef ProxyEngineOwner::FindDefaultEngine(const std::string& pair) {
    return FindLatestEngineForLanguagePair(pair);
}

void ProxyEngineOwner::LoadStylePreferences(IDispatch* preferences, RegistryInterface& prefs,
                                            const std::string& fullName, const std::string& style) {
    const HKEY parent = prefs.OpenKey();
    if (!parent) return;
    HKEY engine{};
    std::vector<BYTE> bytes;
    bool found = true;
    if (RegOpenKeyExA(parent, fullName.c_str(), 0, KEY_READ, &engine) == ERROR_SUCCESS) {
        DWORD type = 0, size = 0;
        const char* name = style.empty() ? nullptr : style.c_str();
        if (RegQueryValueExA(engine, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY) {
            found = false;
        } else {
            bytes.resize(size);
            if (RegQueryValueExA(engine, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) found = false;
            bytes.resize(size);
        }
        RegCloseKey(engine);
    }
    prefs.CloseKey(parent);
    if (!found) return;  // the engine's own settings stay
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(bytes.size(), 1));
    if (!block) return;
    if (!bytes.empty()) {
        void* data = GlobalLock(block);
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    ComPtr<IStream> stream;
    if (SUCCEEDED(CreateStreamOnHGlobal(block, FALSE, &stream))) {
        ULARGE_INTEGER size{};
        size.QuadPart = bytes.size();
        stream->SetSize(size);
        ComPtr<IPersistStream> persist;
        if (preferences && SUCCEEDED(preferences->QueryInterface(IID_IPersistStream, persist.AsOutVoid())))
            persist->Load(stream.Get());
    }
    stream.Reset();
    GlobalFree(block);
}

void ProxyEngineOwner::DropInvalidDictionaries(IDispatch* preferences) {
    const PreferencesAccessor accessor(preferences);
    ComPtr<ITranslationPreferences2> checker;
    if (preferences) preferences->QueryInterface(IID_ITranslationPreferences2, checker.AsOutVoid());
    std::vector<std::u16string> kept;
    for (const std::u16string& name : accessor.GetDictionaryList()) {
        if (!checker) continue;
        Bstr text(name);
        if (SUCCEEDED(checker->ValidateDictionary(text.Get(), nullptr))) kept.push_back(name);
    }
    accessor.PutDictionaryList(kept);
}

void ProxyEngineOwner::ConfigureEngineForPage(const EngineSpecificationRef& specification, IDispatch* preferences,
                                              bool html, const std::optional<std::string>& chosenStyle) {
    ComPtr<ITranslationPreferences2> checked;
    if (!preferences) throw static_cast<long>(E_POINTER);
    ThrowIfFailed(preferences->QueryInterface(IID_ITranslationPreferences2, checked.AsOutVoid()));
    const PreferencesAccessor accessor(preferences);
    SetPageFlags(accessor, html);
    const std::string pair = specification.GetLanguagePairA();
    const std::string style = chosenStyle ? *chosenStyle : GetCurrentTranslationStyle(pair);
    if (GetStoreEngineConfigurationLocally()) {
        HTTPProxy2TranslationPrefFile local;
        LoadStylePreferences(preferences, local, specification.GetFullNameA(), style);
    } else {
        TranslationEnginePrefsFile shared;
        LoadStylePreferences(preferences, shared, specification.GetFullNameA(), style);
    }
    DropInvalidDictionaries(preferences);
    SetPageFlags(accessor, html);
    ThrowIfFailed(checked->Validate(nullptr));
}

ComPtr<IDispatch> ProxyEngineOwner::StartEngineForPage(HTTPConnectionThread&, bool html) { return StartEngine(html); }

ComPtr<IDispatch> ProxyEngineOwner::StartEngine(bool html, const std::optional<std::string>& chosenPair,
                                                const std::optional<std::string>& chosenStyle) {
    try {
        const std::string pair = chosenPair ? *chosenPair : GetCurrentLanguagePair();
        EngineSpecificationRef specification;
        if (!pair.empty()) specification = FindEngineForConfiguration(pair);
        if (specification.IsEmpty()) specification = FindDefaultEngine(kDefaultLanguagePair);
        // A pair a request named is the request's; the stored one changes
        // only when it was the one used.
        if (!chosenPair) SetCurrentLanguagePair(specification.GetLanguagePairA());

        ComPtr<IDispatch> engine = specification.GetRemoteTranslationEngine();
        ComPtr<ITranslationEngine3> translator;
        ThrowIfFailed(engine->QueryInterface(IID_ITranslationEngine3, translator.AsOutVoid()));
        ComPtr<IDispatch> preferences;
        ThrowIfFailed(translator->GetDefaultPreferences(&preferences));
        if (!preferences) throw static_cast<long>(E_POINTER);
        ConfigureEngineForPage(specification, preferences.Get(), html, chosenStyle);
        ThrowIfFailed(translator->put_Preferences(preferences.Get()));
        return engine;
    } catch (...) {
        throw CannotStartEngineException();
    }
}

}  // namespace pennaro
