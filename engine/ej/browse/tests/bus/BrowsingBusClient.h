#pragma once
// What a client of the browsing service does over the bus, shared by the
// bus test and its client program: the engine made by activation, its
// preferences naming the test's dictionaries, and a browsing manager.
#include <string>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse::bus {

inline constexpr char16_t kMainLocation[] = u"builtin://Quillon E to J Dictionary.sdej";
inline constexpr char16_t kUserLocation[] = u"file:///user.MQUEJ";

struct BrowsingClient {
    ComPtr<ITranslationEngine3> engine;
    ComPtr<IDispatch> preferences;
    ComPtr<IDispatch> manager;
    HRESULT failure = S_OK;

    // Engine, preferences (these dictionaries, learning on) and manager;
    // `failure` holds the first failing call.
    void Connect(std::vector<std::u16string> dictionaries = {kMainLocation, kUserLocation}) {
        dictionaries.resize(3);
        failure = CoCreateInstance(SorelEJTranslationEngineLib::CLSID_TranslationEngine, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3,
                                   engine.AsOutVoid());
        if (FAILED(failure)) return;
        failure = engine->get_Preferences(&preferences);
        if (FAILED(failure)) return;
        ComPtr<ITranslationPreferences2> set;
        failure = preferences->QueryInterface(IID_ITranslationPreferences2, set.AsOutVoid());
        if (FAILED(failure)) return;
        const std::pair<const char16_t*, const char16_t*> values[] = {
            {u"Dictionary_0", dictionaries[0].c_str()},
            {u"Dictionary_1", dictionaries[1].c_str()},
            {u"Dictionary_2", dictionaries[2].c_str()},
            {u"UseLearning", u"1"},             {u"LearningDirectory", u"file:///_PENNAROUSER"}};
        for (const auto& [name, value] : values) {
            failure = set->put_Preference(Bstr(name).Get(), Bstr(value).Get());
            if (FAILED(failure)) return;
        }
        ComPtr<IDictionaryBrowsingFinder> finder;
        failure = engine->QueryInterface(IID_IDictionaryBrowsingFinder, finder.AsOutVoid());
        if (FAILED(failure)) return;
        failure = finder->GetDictionaryBrowsingInterface(preferences.Get(), &manager);
    }

    template <typename I>
    ComPtr<I> Face() const {
        ComPtr<I> face;
        if (manager) manager->QueryInterface(IidOf<I>(), face.AsOutVoid());
        return face;
    }

    HRESULT Lookup(std::u16string_view text, std::u16string_view mode, IDispatch* callback) const {
        auto lookup = Face<IDictionaryBrowsing_Lookup>();
        if (!lookup) return E_NOINTERFACE;
        return lookup->Lookup(Bstr(text).Get(), Bstr(u"SourceText").Get(), Bstr(mode).Get(), Bstr(u"AnyPOS").Get(),
                              callback);
    }
};

// The first text of a VARIANT array of BSTR, or empty.
inline std::u16string FirstOfList(const VARIANT& list) {
    if (list.vt != (VT_ARRAY | VT_BSTR) || list.parray == nullptr) return {};
    LONG low = 0, high = -1;
    SafeArrayGetLBound(list.parray, 1, &low);
    SafeArrayGetUBound(list.parray, 1, &high);
    if (high < low) return {};
    BSTR first = nullptr;
    SafeArrayGetElement(list.parray, &low, &first);
    std::u16string text(BstrView(first));
    SysFreeString(first);
    return text;
}

// "<source form>|<part of speech>|<dictionary>" of a lookup result, read
// through its interfaces.
inline std::u16string DescribeResult(IDispatch* item) {
    ComPtr<IDictionaryLookupResultEntry> entry;
    if (FAILED(item->QueryInterface(IID_IDictionaryLookupResultEntry, entry.AsOutVoid()))) return u"<no entry>";
    Variant forms;
    entry->get_SourceInflection(Bstr(u"Match Any Inflection").Get(), &forms);
    Bstr pos, name;
    entry->get_SourcePartOfSpeech(&pos);
    entry->get_dictionaryName(&name);
    return FirstOfList(forms) + u"|" + std::u16string(pos.View()) + u"|" + std::u16string(name.View());
}

}  // namespace pennaro::browse::bus
