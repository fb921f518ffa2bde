#pragma once
// A user entry object for tests that answers the user-entry interfaces from
// tables: texts by property name, inflections and semantic slots by name,
// the preferred flag and the postpositions. Getters named in `failing`
// ("SourcePartOfSpeech", "SourceInflection:Past", "SemanticSlot:2") answer
// E_FAIL. Setters are not used by the readers and answer E_NOTIMPL.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/com/AutomationText.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse::testing {

class PENNARO_MODULE_LOCAL TableUserEntry
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<TableUserEntry, IDictionaryLookupResultEntry_UDEntry_EJ> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = TableUserEntry;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry_EJ>(),
            InterfaceEntryOf<S, IDispatch, IDictionaryLookupResultEntry_UDEntry_EJ>(),
            InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry,
                             IDictionaryLookupResultEntry_UDEntry_EJ>(),
            InterfaceMapEnd()};
        return map;
    }

    std::map<std::u16string, std::u16string> texts;
    std::map<std::u16string, std::u16string> sourceInflections;
    std::map<std::u16string, std::u16string> translationInflections;
    std::map<std::u16string, std::vector<std::u16string>> slots;
    LONG preferred = 0;
    std::u16string postpositions[2];
    std::set<std::u16string> failing;
    std::map<std::u16string, float> learningCounts;  // never read by the comparison

    HRESULT Clone(IDispatch**) override { return E_NOTIMPL; }
    HRESULT get_SourcePartOfSpeech(BSTR* v) override { return Text(u"SourcePartOfSpeech", v); }
    HRESULT get_SourceSubPartOfSpeech(BSTR* v) override {
        return Text(u"SourceSubPartOfSpeech", v);
    }
    HRESULT get_SourceInflectionPattern(BSTR* v) override {
        return Text(u"SourceInflectionPattern", v);
    }
    HRESULT get_SourceGender(BSTR* v) override { return Text(u"SourceGender", v); }
    HRESULT get_SourceDialect(BSTR* v) override { return Text(u"SourceDialect", v); }
    HRESULT get_TranslationPartOfSpeech(BSTR* v) override {
        return Text(u"TranslationPartOfSpeech", v);
    }
    HRESULT get_TranslationSubPartOfSpeech(BSTR* v) override {
        return Text(u"TranslationSubPartOfSpeech", v);
    }
    HRESULT get_TranslationInflectionPattern(BSTR* v) override {
        return Text(u"TranslationInflectionPattern", v);
    }
    HRESULT get_TranslationGender(BSTR* v) override { return Text(u"TranslationGender", v); }
    HRESULT get_TranslationDialect(BSTR* v) override { return Text(u"TranslationDialect", v); }
    HRESULT get_SourceInflection(BSTR name, BSTR* v) override {
        return Named(u"SourceInflection", sourceInflections, name, v);
    }
    HRESULT get_TranslationInflection(BSTR name, BSTR* v) override {
        return Named(u"TranslationInflection", translationInflections, name, v);
    }
    HRESULT get_MiscelaneousAttribute(BSTR name, BSTR* v) override {
        return Named(u"MiscelaneousAttribute", texts, name, v);
    }
    HRESULT get_SemanticSlot(BSTR name, VARIANT* atoms) override {
        if (failing.count(u"SemanticSlot:" + std::u16string(BstrView(name)))) return E_FAIL;
        const auto found = slots.find(std::u16string(BstrView(name)));
        const std::vector<std::u16string> none;
        const std::vector<std::u16string>& list = found == slots.end() ? none : found->second;
        MakeBstrArrayVariant(list.data(), list.size(), atoms);
        return S_OK;
    }
    HRESULT get_PreferredPOS(LONG* v) override {
        if (failing.count(u"PreferredPOS")) return E_FAIL;
        *v = preferred;
        return S_OK;
    }
    HRESULT get_Postposition(UINT index, BSTR* v) override {
        if (index > 1) return E_INVALIDARG;
        if (failing.count(u"Postposition")) return E_FAIL;
        *v = Bstr(postpositions[index]).Detach();
        return S_OK;
    }

    HRESULT put_SourcePartOfSpeech(BSTR) override { return E_NOTIMPL; }
    HRESULT put_SourceSubPartOfSpeech(BSTR) override { return E_NOTIMPL; }
    HRESULT put_SourceInflection(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT put_SourceInflectionPattern(BSTR) override { return E_NOTIMPL; }
    HRESULT put_SourceGender(BSTR) override { return E_NOTIMPL; }
    HRESULT put_SourceDialect(BSTR) override { return E_NOTIMPL; }
    HRESULT put_TranslationPartOfSpeech(BSTR) override { return E_NOTIMPL; }
    HRESULT put_TranslationSubPartOfSpeech(BSTR) override { return E_NOTIMPL; }
    HRESULT put_TranslationInflection(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT put_TranslationInflectionPattern(BSTR) override { return E_NOTIMPL; }
    HRESULT put_TranslationGender(BSTR) override { return E_NOTIMPL; }
    HRESULT put_TranslationDialect(BSTR) override { return E_NOTIMPL; }
    HRESULT put_SemanticSlot(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT put_MiscelaneousAttribute(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT put_PreferredPOS(LONG) override { return E_NOTIMPL; }
    HRESULT put_Postposition(UINT, BSTR) override { return E_NOTIMPL; }

  private:
    // A text that is absent reads as a null BSTR.
    HRESULT Text(const char16_t* property, BSTR* v) {
        if (failing.count(property)) return E_FAIL;
        const auto found = texts.find(property);
        *v = found == texts.end() ? nullptr : Bstr(found->second).Detach();
        return S_OK;
    }
    HRESULT Named(const char16_t* property, const std::map<std::u16string, std::u16string>& table,
                  BSTR name, BSTR* v) {
        const std::u16string key(BstrView(name));
        if (failing.count(property + (u":" + key))) return E_FAIL;
        const auto found = table.find(key);
        *v = found == table.end() ? nullptr : Bstr(found->second).Detach();
        return S_OK;
    }
};

// The same entry without the postposition interface.
class PENNARO_MODULE_LOCAL TableUserEntryWithoutPostpositions : public TableUserEntry {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = TableUserEntryWithoutPostpositions;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry,
                             IDictionaryLookupResultEntry_UDEntry_EJ>(),
            InterfaceEntryOf<S, IDispatch, IDictionaryLookupResultEntry_UDEntry_EJ>(),
            InterfaceMapEnd()};
        return map;
    }
};

template <typename T = TableUserEntry>
ComPtr<T> MakeTableEntry() {
    CComObject<T>* made = nullptr;
    CComObject<T>::CreateInstance(&made);
    return ComPtr<T>(made);
}

}  // namespace pennaro::browse::testing
