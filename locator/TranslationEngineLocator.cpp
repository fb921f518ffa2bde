#include "locator/TranslationEngineLocator.h"

#include <algorithm>

#include "locator/DispatchCalls.h"
#include "locator/LanguagePairs.h"
#include "locator/ObjectCreation.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/ServerModule.h"
#include "platform/com/SuiteRegistrar.h"
#include "platform/com/Variant.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"
#include "platform/text/TextConversions.h"

namespace pennaro::locator {
namespace {

constexpr WORD kRegistryScript = 101;

std::u16string Wide(const std::string& narrow) {
    return ConvertCp932ToWideString(narrow.c_str());
}

// VT_ARRAY | VT_VARIANT of VT_BSTR elements, lower bound 0.
HRESULT AnswerStrings(const std::vector<std::u16string>& list, VARIANT* result) {
    if (result == nullptr) return E_POINTER;
    VariantInit(result);
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(list.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
        Variant element(list[i]);
        if (element.bstrVal == nullptr) {
            SafeArrayDestroy(array);
            return E_OUTOFMEMORY;
        }
        if (const HRESULT hr = SafeArrayPutElement(array, &i, &element); FAILED(hr)) {
            SafeArrayDestroy(array);
            return hr;
        }
    }
    result->vt = VT_ARRAY | VT_VARIANT;
    result->parray = array;
    return S_OK;
}

// VT_ARRAY | VT_DISPATCH, lower bound 0, each element an added reference.
template <typename List>
HRESULT AnswerObjects(const List& list, VARIANT* result) {
    if (result == nullptr) return E_POINTER;
    VariantInit(result);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(list.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
        IDispatch* object = list[i].specification.Get();
        if (const HRESULT hr = SafeArrayPutElement(array, &i, object); FAILED(hr)) {
            SafeArrayDestroy(array);
            return hr;
        }
    }
    result->vt = VT_ARRAY | VT_DISPATCH;
    result->parray = array;
    return S_OK;
}

// The interface pointers of a one-dimensional array, each with a reference
// of its own; E_INVALIDARG for anything else. `list` is cleared.
HRESULT SpecsFromVariant(VARIANT& list, std::vector<ComPtr<IDispatch>>& specs) {
    HRESULT hr = E_INVALIDARG;
    if ((list.vt & VT_ARRAY) != 0 && (list.vt & VT_BYREF) == 0 && list.parray != nullptr &&
        SafeArrayGetDim(list.parray) == 1) {
        VARTYPE type = VT_EMPTY;
        LONG low = 0;
        LONG high = -1;
        if (SUCCEEDED(SafeArrayGetVartype(list.parray, &type)) &&
            (type == VT_DISPATCH || type == VT_UNKNOWN) &&
            SUCCEEDED(SafeArrayGetLBound(list.parray, 1, &low)) &&
            SUCCEEDED(SafeArrayGetUBound(list.parray, 1, &high))) {
            hr = S_OK;
            for (LONG i = low; i <= high && SUCCEEDED(hr); ++i) {
                IUnknown* element = nullptr;
                hr = SafeArrayGetElement(list.parray, &i, &element);
                if (FAILED(hr)) break;
                ComPtr<IDispatch> spec;
                if (element != nullptr) {
                    hr = element->QueryInterface(IID_ITranslationEngineSpecification,
                                                 spec.AsOutVoid());
                    element->Release();
                }
                if (SUCCEEDED(hr) && !spec) hr = E_INVALIDARG;
                if (SUCCEEDED(hr)) specs.push_back(spec);
            }
        }
    }
    VariantClear(&list);
    return hr;
}

std::optional<EngineRegistryEntry> TryReadEntry(const std::string& name, HKEY key) {
    try {
        return ReadEngineRegistryEntry(name, key);
    } catch (const RegistryEntryNotFound&) {
        return std::nullopt;
    }
}

ComPtr<IDispatch> NewSpecification(const EngineRegistryEntry& entry) {
    ComPtr<TranslationEngineSpecification> made;
    if (FAILED(CreateEngineSpecification(entry, made))) return {};
    return ComPtr<IDispatch>(static_cast<ITranslationEngineSpecification*>(made.Get()));
}

// Asks a wild-card engine for its engine-description object of one language pair.
ComPtr<IDispatch> AskWildCardFactory(const EngineRegistryEntry& entry,
                                     std::u16string_view bracket) {
    ComPtr<IDispatch> engine;
    if (FAILED(CreateObjectWithTimeOut(Wide(entry.engineProgId), &engine))) return {};
    ComPtr<IWildCardEngineFactory> factory;
    if (FAILED(engine->QueryInterface(IID_IWildCardEngineFactory, factory.AsOutVoid()))) return {};
    const auto slash = bracket.find(u'/');
    const Bstr source(slash == std::u16string_view::npos ? bracket : bracket.substr(0, slash));
    const Bstr target(slash == std::u16string_view::npos ? bracket : bracket.substr(slash + 1));
    ComPtr<IDispatch> found;
    if (FAILED(factory->GetTranslationEngineForLanguages(source.Get(), target.Get(), &found)))
        return {};
    return found;
}

bool Allowed(LONG allowWildCards) {
    return allowWildCards != 0;
}

}  // namespace

const InterfaceEntry* TranslationEngineLocator::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationEngineLocator, IDispatch, ITranslationEngineLocator3>(),
        InterfaceEntryOf<TranslationEngineLocator, ITranslationEngineLocator3>(),
        InterfaceEntryOf<TranslationEngineLocator, ISupportErrorInfo>(), InterfaceMapEnd()};
    return map;
}

HRESULT TranslationEngineLocator::UpdateRegistry(bool registering) {
    return UpdateSuiteRegistry(kRegistryScript, registering,
                               TranslationEngineLocatorLib::CLSID_TranslationEngineLocator,
                               u"EngineLocatorServer.Locator");
}

HRESULT TranslationEngineLocator::FinalConstruct() {
    changesSeen_ = CreateEvent(FALSE, FALSE);
    if (!changesSeen_) return E_OUTOFMEMORY;
    try {
        watcher_ = EnginesKeyWatcher::Start(HKEY_LOCAL_MACHINE, kEnginesKeyPath,
                                            [this] { OnEnginesKeyChanged(); });
    } catch (const std::bad_alloc&) {
        watcher_.reset();  // the views are then read once, at first use
    }
    return S_OK;
}

void TranslationEngineLocator::FinalRelease() {
    watcher_.reset();  // joins the watcher's thread
    engineSpecs_.clear();
    if (changesSeen_) CloseHandle(changesSeen_);
    changesSeen_ = nullptr;
}

void TranslationEngineLocator::OnEnginesKeyChanged() {
    engineSpecsStale_ = true;
    languageListsStale_ = true;
    SetEvent(changesSeen_);
}

void TranslationEngineLocator::RefreshEngineSpecs() {
    if (!engineSpecsStale_.exchange(false)) return;
    engineSpecs_.clear();
    wildCardEngineProgIds_.clear();
    ForEachEngineKey([&](const std::string& name, HKEY key) {
        try {
            const auto entry = TryReadEntry(name, key);
            if (!entry) return true;
            if (entry->wildCard) {
                wildCardEngineProgIds_.push_back(entry->engineProgId);
            } else if (ComPtr<IDispatch> spec = NewSpecification(*entry)) {
                engineSpecs_.push_back({Wide(entry->fullName), spec});
            }
        } catch (const std::bad_alloc&) {
        }
        return true;
    });
    std::stable_sort(engineSpecs_.begin(), engineSpecs_.end(),
                     [](const HeldSpecification& a, const HeldSpecification& b) {
                         return a.fullName < b.fullName;
                     });
}

void TranslationEngineLocator::RefreshLanguageLists() {
    if (!languageListsStale_.exchange(false)) return;
    languageLists_ = {};
    ForEachEngineKey([&](const std::string& name, HKEY key) {
        const auto entry = TryReadEntry(name, key);
        if (!entry || entry->wildCard) return true;
        const std::u16string source = Wide(EffectiveLanguage(entry->sourceLanguage));
        const std::u16string target = Wide(EffectiveLanguage(entry->targetLanguage));
        languageLists_.pairs.push_back(MakeLanguagePair(source, target));
        auto& sources = languageLists_.sources;
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            sources.push_back(source);
        auto& targets = languageLists_.targets;
        if (std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
        return true;
    });
    std::sort(languageLists_.pairs.begin(), languageLists_.pairs.end());
}

std::vector<std::u16string> TranslationEngineLocator::GetLanguagePairs(
    bool allowWildCards, std::vector<std::u16string>* directOut) {
    LanguageLists lists;
    {
        ObjectLock<TranslationEngineLocator> lock(this);
        RefreshLanguageLists();
        lists = languageLists_;
    }
    std::vector<std::u16string> result = lists.pairs;
    if (allowWildCards) {
        const std::vector<LanguagePair> direct = SplitLanguagePairs(lists.pairs);
        for (const auto& source : lists.sources) {
            for (const auto& target : lists.targets) {
                if (source == target) continue;
                std::u16string pair = MakeLanguagePair(source, target);
                if (std::find(result.begin(), result.end(), pair) != result.end()) continue;
                if (!FindPivotLanguages(source, target, direct).empty())
                    result.push_back(std::move(pair));
            }
        }
    }
    if (directOut) *directOut = std::move(lists.pairs);
    return result;
}

std::vector<TranslationEngineLocator::HeldSpecification> TranslationEngineLocator::GetEngineSpecs(
    bool allowWildCards) {
    std::vector<HeldSpecification> result;
    std::vector<std::string> wildCards;
    {
        ObjectLock<TranslationEngineLocator> lock(this);
        RefreshEngineSpecs();
        result = engineSpecs_;
        wildCards = wildCardEngineProgIds_;
    }
    if (!allowWildCards) return result;
    // Each wild-card engine is asked without the object's lock: its
    // creation may take up to the time-out.
    for (const auto& progId : wildCards) {
        ComPtr<IDispatch> engine;
        if (FAILED(CreateObjectWithTimeOut(Wide(progId), &engine))) continue;
        ComPtr<IWildCardEngineList> lister;
        if (FAILED(engine->QueryInterface(IID_IWildCardEngineList, lister.AsOutVoid()))) continue;
        Variant listed;
        if (FAILED(lister->GetTranslationEngines(&listed))) continue;
        std::vector<ComPtr<IDispatch>> specs;
        SpecsFromVariant(listed, specs);  // what came before a failure is kept
        for (auto& spec : specs) {
            Bstr fullName;
            if (FAILED(GetTextProperty(spec.Get(), kFullNameId, fullName))) break;
            const std::u16string name(fullName.View());
            const auto at =
                std::lower_bound(result.begin(), result.end(), name,
                                 [](const HeldSpecification& held, const std::u16string& n) {
                                     return held.fullName < n;
                                 });
            if (at != result.end() && at->fullName == name) continue;
            result.insert(at, HeldSpecification{name, spec});
        }
    }
    return result;
}

ComPtr<IDispatch> TranslationEngineLocator::FindByName(std::u16string_view name) {
    const std::string narrow = ConvertWideToCp932String(std::u16string(name).c_str());
    const auto open = narrow.find('[');
    const std::string prefix = narrow.substr(0, open);
    std::string bracket;
    if (open != std::string::npos) {
        bracket = narrow.substr(open + 1);
        if (!bracket.empty()) bracket.pop_back();
    }
    if (prefix.empty()) return {};

    // An exact full name wins over a key that merely begins with it; else
    // the first key in enumeration order that begins with the name.
    std::optional<std::optional<EngineRegistryEntry>> firstPrefixMatch;
    std::optional<std::optional<EngineRegistryEntry>> exactMatch;
    ForEachEngineKey([&](const std::string& keyName, HKEY key) {
        if (keyName.compare(0, prefix.size(), prefix) != 0) return true;
        if (keyName == prefix) {
            exactMatch = TryReadEntry(keyName, key);
            return false;
        }
        if (!firstPrefixMatch) firstPrefixMatch = TryReadEntry(keyName, key);
        return true;
    });
    const auto& chosen = exactMatch ? exactMatch : firstPrefixMatch;
    if (!chosen || !*chosen) return {};
    const EngineRegistryEntry& entry = **chosen;
    if (!entry.wildCard) return NewSpecification(entry);
    return AskWildCardFactory(entry, Wide(bracket));
}

ComPtr<IDispatch> TranslationEngineLocator::GetLatest(std::u16string_view versionIndependentName) {
    // Versions compare by number, part by part, whether or not the cached
    // view has been built: the registered version with the greatest number.
    std::optional<EngineRegistryEntry> latest;
    std::u16string latestVersion;
    ForEachEngineKey([&](const std::string& keyName, HKEY key) {
        const std::u16string fullName = Wide(keyName);
        if (VersionIndependentNameOf(fullName) != versionIndependentName) return true;
        auto entry = TryReadEntry(keyName, key);
        if (!entry || entry->wildCard) return true;
        const std::u16string version = MajorVersionNameOf(fullName);
        if (!latest || CompareVersionNames(latestVersion, version) <= 0) {
            latest = std::move(entry);
            latestVersion = version;
        }
        return true;
    });
    if (latest) return NewSpecification(*latest);
    return FindByName(versionIndependentName);
}

HRESULT TranslationEngineLocator::get_AllLanguagePairs(LONG allowWildCards, VARIANT* langPairs) {
    try {
        return AnswerStrings(GetLanguagePairs(Allowed(allowWildCards)), langPairs);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::get_AllSourceLanguages(LONG allowWildCards, VARIANT* srcLangs) {
    try {
        return AnswerStrings(CollectSourceLanguages(GetLanguagePairs(Allowed(allowWildCards))),
                             srcLangs);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::get_AllTargetLanguages(LONG allowWildCards, VARIANT* trgLangs) {
    try {
        return AnswerStrings(CollectTargetLanguages(GetLanguagePairs(Allowed(allowWildCards))),
                             trgLangs);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::get_AllVersionIndependentFullNames(LONG allowWildCards,
                                                                     VARIANT* versIndepFullNames) {
    try {
        std::vector<std::u16string> direct;
        const auto pairs = GetLanguagePairs(Allowed(allowWildCards), &direct);
        return AnswerStrings(CollectVersionIndependentFullNames(pairs, direct), versIndepFullNames);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::GetAllVersionIndependentFullNamesForLanguagePair(
    BSTR langPair, LONG allowWildCards, VARIANT* versIndepFullNames) {
    try {
        const std::u16string pair(BstrView(langPair));
        std::vector<std::u16string> direct;
        const auto pairs = GetLanguagePairs(Allowed(allowWildCards), &direct);
        std::vector<std::u16string> names;
        if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end())
            names.push_back(MakeVersionIndependentFullName(pair, direct));
        return AnswerStrings(names, versIndepFullNames);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::get_AllTranslationEngines(LONG allowWildCards, VARIANT* tSpecs) {
    try {
        return AnswerObjects(GetEngineSpecs(Allowed(allowWildCards)), tSpecs);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::GetAllTranslationEnginesForLanguagePair(BSTR langPair,
                                                                          LONG allowWildCards,
                                                                          VARIANT* tSpecs) {
    if (langPair == nullptr) return E_INVALIDARG;
    try {
        const std::u16string pair(BstrView(langPair));
        std::vector<std::u16string> direct;
        const auto pairs = GetLanguagePairs(Allowed(allowWildCards), &direct);
        std::vector<HeldSpecification> found;
        if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) {
            if (ComPtr<IDispatch> spec = FindByName(MakeVersionIndependentFullName(pair, direct)))
                found.push_back({{}, spec});
        }
        return AnswerObjects(found, tSpecs);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::GetAllTranslationEnginesForVersionIndependentFullName(
    BSTR versionIndependentFullName, VARIANT* tSpecs) {
    if (versionIndependentFullName == nullptr) return E_INVALIDARG;
    try {
        std::vector<HeldSpecification> found;
        if (ComPtr<IDispatch> spec = FindByName(BstrView(versionIndependentFullName)))
            found.push_back({{}, spec});
        return AnswerObjects(found, tSpecs);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::GetLatestForVersionIndependentFullName(
    BSTR versionIndependentFullName, IDispatch** tSpec) {
    if (tSpec == nullptr) return E_POINTER;
    *tSpec = nullptr;
    if (versionIndependentFullName == nullptr) return E_INVALIDARG;
    try {
        ComPtr<IDispatch> found = GetLatest(BstrView(versionIndependentFullName));
        if (!found) return E_INVALIDARG;
        *tSpec = found.Detach();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TranslationEngineLocator::GetTranslationEngineByName(BSTR fullName, IDispatch** tSpec) {
    if (tSpec == nullptr) return E_POINTER;
    *tSpec = nullptr;
    if (fullName == nullptr) return E_INVALIDARG;
    try {
        ComPtr<IDispatch> found = FindByName(BstrView(fullName));
        if (!found) return E_INVALIDARG;
        *tSpec = found.Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineLocator::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_ITranslationEngineLocator3 ? S_OK : S_FALSE;
}

}  // namespace pennaro::locator
