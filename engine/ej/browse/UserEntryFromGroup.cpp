#include "engine/ej/browse/UserEntryFromGroup.h"

#include "engine/ej/browse/EntryAttributeNames.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro::browse {

namespace {

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

std::u16string TakeText(BSTR text) {
    Bstr held;
    held.Attach(text);
    return std::u16string(held.View());
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// ------------------------------------------------------------ UDEntryGroupPtr

#define PENNARO_GROUP_NUMBER(Name)                         \
    LONG UDEntryGroupPtr::Name() const {                   \
        if (!group_) throw static_cast<long>(E_INVALIDARG); \
        LONG value = 0;                                    \
        ThrowIfFailed(group_->Name(&value));               \
        return value;                                      \
    }
PENNARO_GROUP_NUMBER(GetPartOfSpeech)
PENNARO_GROUP_NUMBER(GetVerbSubtype)
PENNARO_GROUP_NUMBER(GetAdjectiveSubtype)
PENNARO_GROUP_NUMBER(GetPrepositionSubtype)
PENNARO_GROUP_NUMBER(GetPreferredPOS)
#undef PENNARO_GROUP_NUMBER

std::u16string UDEntryGroupPtr::GetSourceForm(LONG form) const {
    if (!group_) throw static_cast<long>(E_INVALIDARG);
    BSTR text = nullptr;
    ThrowIfFailed(group_->GetSourceForm(form, &text));
    return TakeText(text);
}
std::u16string UDEntryGroupPtr::GetTranslation() const {
    if (!group_) throw static_cast<long>(E_INVALIDARG);
    BSTR text = nullptr;
    ThrowIfFailed(group_->GetTranslation(&text));
    return TakeText(text);
}
std::u16string UDEntryGroupPtr::GetTranslationPattern() const {
    if (!group_) throw static_cast<long>(E_INVALIDARG);
    BSTR text = nullptr;
    ThrowIfFailed(group_->GetTranslationPattern(&text));
    return TakeText(text);
}
std::u16string UDEntryGroupPtr::GetPostposition(LONG slot) const {
    if (!group_) throw static_cast<long>(E_INVALIDARG);
    BSTR text = nullptr;
    ThrowIfFailed(group_->GetPostposition(slot, &text));
    return TakeText(text);
}
std::u16string UDEntryGroupPtr::GetSemanticSlot(LONG slot) const {
    if (!group_) throw static_cast<long>(E_INVALIDARG);
    BSTR text = nullptr;
    ThrowIfFailed(group_->GetSemanticSlot(slot, &text));
    return TakeText(text);
}
std::string UDEntryGroupPtr::GetSemanticSlotText(LONG slot) const {
    const std::u16string text = GetSemanticSlot(slot);
    return ConvertWideToCp932String(text.c_str());
}

// ------------------------------------------------------------ UDEntryEJPtr

UDEntryEJPtr::UDEntryEJPtr(IUnknown* entry) {
    if (entry != nullptr)
        entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, entry_.AsOutVoid());
}

IDictionaryLookupResultEntry_UDEntry_EJ& UDEntryEJPtr::Entry() const {
    if (!entry_) throw static_cast<long>(E_NOINTERFACE);
    return *entry_;
}

std::u16string UDEntryEJPtr::GetSourcePartOfSpeech() const {
    BSTR text = nullptr;
    ThrowIfFailed(Entry().get_SourcePartOfSpeech(&text));
    return TakeText(text);
}
std::u16string UDEntryEJPtr::GetSourceSubPartOfSpeech() const {
    BSTR text = nullptr;
    ThrowIfFailed(Entry().get_SourceSubPartOfSpeech(&text));
    return TakeText(text);
}
std::u16string UDEntryEJPtr::GetTranslationPartOfSpeech() const {
    BSTR text = nullptr;
    ThrowIfFailed(Entry().get_TranslationPartOfSpeech(&text));
    return TakeText(text);
}
std::u16string UDEntryEJPtr::GetTranslationInflectionPattern() const {
    BSTR text = nullptr;
    ThrowIfFailed(Entry().get_TranslationInflectionPattern(&text));
    return TakeText(text);
}
void UDEntryEJPtr::SetSourcePartOfSpeech(std::u16string_view name) const {
    ThrowIfFailed(Entry().put_SourcePartOfSpeech(Bstr(name).Get()));
}
void UDEntryEJPtr::SetSourceSubPartOfSpeech(std::u16string_view name) const {
    ThrowIfFailed(Entry().put_SourceSubPartOfSpeech(Bstr(name).Get()));
}
void UDEntryEJPtr::SetTranslationPartOfSpeech(std::u16string_view name) const {
    ThrowIfFailed(Entry().put_TranslationPartOfSpeech(Bstr(name).Get()));
}
void UDEntryEJPtr::SetSourceInflection(std::u16string_view inflection, std::u16string_view text) const {
    ThrowIfFailed(Entry().put_SourceInflection(Bstr(inflection).Get(), Bstr(text).Get()));
}
void UDEntryEJPtr::SetTranslationInflection(std::u16string_view inflection,
                                            std::u16string_view text) const {
    ThrowIfFailed(Entry().put_TranslationInflection(Bstr(inflection).Get(), Bstr(text).Get()));
}
void UDEntryEJPtr::SetTranslationInflectionPattern(std::u16string_view text) const {
    ThrowIfFailed(Entry().put_TranslationInflectionPattern(Bstr(text).Get()));
}
void UDEntryEJPtr::SetSemanticSlot(std::u16string_view slot,
                                   const std::vector<std::u16string>& atoms) const {
    IDictionaryLookupResultEntry_UDEntry_EJ& entry = Entry();
    Variant list;
    MakeBstrArrayVariant(atoms.data(), atoms.size(), &list);
    ThrowIfFailed(entry.put_SemanticSlot(Bstr(slot).Get(), list));
}
void UDEntryEJPtr::SetPreferredPOS(bool preferred) const {
    ThrowIfFailed(Entry().put_PreferredPOS(preferred ? 1 : 0));
}
void UDEntryEJPtr::SetPostposition(UINT slot, std::u16string_view text) const {
    ThrowIfFailed(Entry().put_Postposition(slot, Bstr(text).Get()));
}

// ------------------------------------------------------------ filling

std::vector<std::u16string> SplitSemanticAtoms(std::string_view text) {
    std::vector<std::u16string> atoms;
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && IsAsciiSpace(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !IsAsciiSpace(text[at])) ++at;
        if (start == at) return atoms;
        const std::string token(text.substr(start, at - start));
        if (token == "automatic") return {};
        atoms.push_back(ConvertCp932ToWideString(token.c_str()));
    }
}

std::u16string TextOrAutomatic(std::u16string text) {
    return text.empty() ? std::u16string(u"Automatic") : text;
}

void FillUserEntryFromGroup(IUnknown* entryObject, const UDEntryGroupPtr& group) {
    const UDEntryEJPtr entry(entryObject);
    if (!entry || !group) throw static_cast<long>(E_INVALIDARG);
    std::u16string sub(kUnknownName);
    auto subtypeName = [&](std::u16string_view name) {
        if (!name.empty()) sub = name;
    };
    auto withPatternAndPostpositions = [&] {
        entry.SetTranslationInflectionPattern(TextOrAutomatic(group.GetTranslationPattern()));
        entry.SetPostposition(0, group.GetPostposition(0));
        entry.SetPostposition(1, group.GetPostposition(1));
    };
    switch (group.GetPartOfSpeech()) {
        case 1:
            entry.SetSourcePartOfSpeech(u"Adjective");
            entry.SetSourceInflection(u"Adjective Base Form", group.GetSourceForm(0));
            entry.SetTranslationInflection(u"Adjective Base Form", group.GetTranslation());
            subtypeName(AdjectiveSubtypeName(group.GetAdjectiveSubtype()));
            withPatternAndPostpositions();
            break;
        case 2:
            entry.SetSourcePartOfSpeech(u"Adverb");
            entry.SetSourceInflection(u"Adverb Base Form", group.GetSourceForm(0));
            entry.SetTranslationInflection(u"Adverb Base Form", group.GetTranslation());
            break;
        case 3:
            entry.SetSourcePartOfSpeech(u"Noun");
            entry.SetSourceInflection(u"Singular", group.GetSourceForm(0));
            entry.SetSourceInflection(u"Plural", group.GetSourceForm(1));
            entry.SetTranslationInflection(u"Noun Base Form", group.GetTranslation());
            break;
        case 4: {
            entry.SetSourcePartOfSpeech(u"Verb");
            static constexpr const char16_t* forms[] = {u"Infinitive", u"Past", u"Past Participle",
                                                        u"3rd Person", u"Present Participle"};
            for (LONG i = 0; i < 5; ++i) entry.SetSourceInflection(forms[i], group.GetSourceForm(i));
            entry.SetTranslationInflection(u"Verb Base Form", group.GetTranslation());
            subtypeName(VerbSubtypeName(group.GetVerbSubtype()));
            withPatternAndPostpositions();
            break;
        }
        case 5:
            entry.SetSourcePartOfSpeech(u"Conjunction");
            entry.SetSourceInflection(u"Conjunction Base Form", group.GetSourceForm(0));
            entry.SetTranslationInflection(u"Conjunction Base Form", group.GetTranslation());
            break;
        case 6:
            entry.SetSourcePartOfSpeech(u"Preposition");
            entry.SetSourceInflection(u"Preposition Base Form", group.GetSourceForm(0));
            entry.SetTranslationInflection(u"Preposition Base Form", group.GetTranslation());
            subtypeName(PrepositionSubtypeName(group.GetPrepositionSubtype()));
            break;
        case 7:
            entry.SetSourcePartOfSpeech(u"Prepositional Phrase");
            entry.SetSourceInflection(u"Prepositional Phrase Base Form", group.GetSourceForm(0));
            entry.SetTranslationInflection(u"Prepositional Phrase Base Form", group.GetTranslation());
            entry.SetTranslationInflectionPattern(TextOrAutomatic(group.GetTranslationPattern()));
            break;
        default:
            break;
    }
    entry.SetSourceSubPartOfSpeech(sub);
    for (LONG slot = 0; slot < 3; ++slot) {
        const char16_t name[2] = {static_cast<char16_t>(u'1' + slot), 0};
        entry.SetSemanticSlot(name, SplitSemanticAtoms(group.GetSemanticSlotText(slot)));
    }
    entry.SetTranslationPartOfSpeech(entry.GetSourcePartOfSpeech());
    switch (group.GetPreferredPOS()) {
        case 1: entry.SetPreferredPOS(true); break;
        case 0:
        case 2: entry.SetPreferredPOS(false); break;
        default: break;
    }
}

}  // namespace pennaro::browse
