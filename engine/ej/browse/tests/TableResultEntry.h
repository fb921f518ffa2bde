#pragma once
// A lookup result for tests of the exchange text, answering from tables:
// texts by property name (absent: "Unknown" for the attributes, empty for
// the parts of speech), inflection forms and semantic slots by name, and,
// when `learning` is set, counts and their defaults by inflection name.
#include <map>
#include <string>
#include <vector>

#include "platform/com/AutomationText.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse::testing {

class PENNARO_MODULE_LOCAL TableResultEntry
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<TableResultEntry, IDictionaryLookupResultEntry>,
      public IDispatchImpl<TableResultEntry, IDictionaryLookupResultEntry_LearningData> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = TableResultEntry;
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<S, IDictionaryLookupResultEntry>(),
                                                 InterfaceEntryOf<S, IDispatch, IDictionaryLookupResultEntry>(),
                                                 InterfaceEntryOf<S, IDictionaryLookupResultEntry_LearningData>(),
                                                 InterfaceMapEnd()};
        return map;
    }

    std::map<std::u16string, std::u16string> texts;
    std::map<std::u16string, std::u16string> sourceForms, translationForms;
    std::map<std::u16string, std::vector<std::u16string>> slots;
    std::map<std::u16string, float> counts, defaults;

    HRESULT get_dictionaryName(BSTR* v) override { return Text(u"dictionaryName", u"", v); }
    HRESULT get_SourcePartOfSpeech(BSTR* v) override { return Text(u"SourcePartOfSpeech", u"", v); }
    HRESULT get_SourceSubPartOfSpeech(BSTR* v) override { return Text(u"SourceSubPartOfSpeech", u"Unknown", v); }
    HRESULT get_SourceInflectionPattern(BSTR* v) override { return Text(u"SourceInflectionPattern", u"Unknown", v); }
    HRESULT get_SourceGender(BSTR* v) override { return Text(u"SourceGender", u"Unknown", v); }
    HRESULT get_SourceDialect(BSTR* v) override { return Text(u"SourceDialect", u"Unknown", v); }
    HRESULT get_TranslationPartOfSpeech(BSTR* v) override { return Text(u"TranslationPartOfSpeech", u"", v); }
    HRESULT get_TranslationSubPartOfSpeech(BSTR* v) override {
        return Text(u"TranslationSubPartOfSpeech", u"Unknown", v);
    }
    HRESULT get_TranslationInflectionPattern(BSTR* v) override {
        return Text(u"TranslationInflectionPattern", u"Unknown", v);
    }
    HRESULT get_TranslationGender(BSTR* v) override { return Text(u"TranslationGender", u"Unknown", v); }
    HRESULT get_TranslationDialect(BSTR* v) override { return Text(u"TranslationDialect", u"Unknown", v); }
    HRESULT get_SourceInflection(BSTR name, VARIANT* forms) override { return Forms(sourceForms, name, forms); }
    HRESULT get_TranslationInflection(BSTR name, VARIANT* forms) override {
        return Forms(translationForms, name, forms);
    }
    HRESULT get_SemanticSlot(BSTR name, VARIANT* atoms) override {
        const auto found = slots.find(std::u16string(BstrView(name)));
        const std::vector<std::u16string> none;
        const auto& list = found == slots.end() ? none : found->second;
        MakeBstrArrayVariant(list.data(), list.size(), atoms);
        return S_OK;
    }
    HRESULT get_MiscelaneousAttribute(BSTR, BSTR* v) override { return Text(u"Misc", u"", v); }

    HRESULT get_DefaultLearningCount(BSTR name, FLOAT* count) override {
        const auto found = defaults.find(std::u16string(BstrView(name)));
        *count = found == defaults.end() ? 0.0f : found->second;
        return S_OK;
    }
    HRESULT get_LearningCount(BSTR name, FLOAT* count) override {
        const auto found = counts.find(std::u16string(BstrView(name)));
        if (found != counts.end()) {
            *count = found->second;
            return S_OK;
        }
        return get_DefaultLearningCount(name, count);
    }
    HRESULT put_LearningCount(BSTR, FLOAT) override { return E_NOTIMPL; }
    HRESULT ResetLearningCount(BSTR) override { return E_NOTIMPL; }

  private:
    HRESULT Text(const char16_t* property, const char16_t* absent, BSTR* v) {
        const auto found = texts.find(property);
        *v = Bstr(found == texts.end() ? std::u16string_view(absent) : std::u16string_view(found->second)).Detach();
        return S_OK;
    }
    static HRESULT Forms(const std::map<std::u16string, std::u16string>& table, BSTR name, VARIANT* forms) {
        const auto found = table.find(std::u16string(BstrView(name)));
        std::vector<std::u16string> list;
        if (found != table.end()) list.push_back(found->second);
        MakeBstrArrayVariant(list.data(), list.size(), forms);
        return S_OK;
    }
};

}  // namespace pennaro::browse::testing
