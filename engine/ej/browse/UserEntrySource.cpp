#include "engine/ej/browse/UserEntrySource.h"

#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/BrowsingVocabulary.h"

namespace pennaro::browse {

UserEntrySource::UserEntrySource(IUnknown* entry) {
    if (entry == nullptr) return;
    entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, entry_.AsOutVoid());
    entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, entryEJ_.AsOutVoid());
}

IDictionaryLookupResultEntry_UDEntry& UserEntrySource::Entry() const {
    if (!entry_) throw static_cast<long>(E_NOINTERFACE);
    return *entry_;
}

std::u16string UserEntrySource::GetSourcePartOfSpeech() const {
    return ReadText([&](BSTR* out) { return Entry().get_SourcePartOfSpeech(out); });
}
std::u16string UserEntrySource::GetSourceSubPartOfSpeech() const {
    return ReadText([&](BSTR* out) { return Entry().get_SourceSubPartOfSpeech(out); });
}
std::u16string UserEntrySource::GetSourceInflectionPattern() const {
    return ReadText([&](BSTR* out) { return Entry().get_SourceInflectionPattern(out); });
}
std::u16string UserEntrySource::GetSourceGender() const {
    return ReadText([&](BSTR* out) { return Entry().get_SourceGender(out); });
}
std::u16string UserEntrySource::GetSourceDialect() const {
    return ReadText([&](BSTR* out) { return Entry().get_SourceDialect(out); });
}
std::u16string UserEntrySource::GetTranslationPartOfSpeech() const {
    return ReadText([&](BSTR* out) { return Entry().get_TranslationPartOfSpeech(out); });
}
std::u16string UserEntrySource::GetTranslationSubPartOfSpeech() const {
    return ReadText([&](BSTR* out) { return Entry().get_TranslationSubPartOfSpeech(out); });
}
std::u16string UserEntrySource::GetTranslationInflectionPattern() const {
    return ReadText([&](BSTR* out) { return Entry().get_TranslationInflectionPattern(out); });
}
std::u16string UserEntrySource::GetTranslationGender() const {
    return ReadText([&](BSTR* out) { return Entry().get_TranslationGender(out); });
}
std::u16string UserEntrySource::GetTranslationDialect() const {
    return ReadText([&](BSTR* out) { return Entry().get_TranslationDialect(out); });
}

std::u16string UserEntrySource::GetSourceInflection(std::u16string_view inflectionName) const {
    IDictionaryLookupResultEntry_UDEntry& entry = Entry();
    const Bstr name(inflectionName);
    return ReadText([&](BSTR* out) { return entry.get_SourceInflection(name.Get(), out); });
}

std::u16string UserEntrySource::GetTranslationInflection(std::u16string_view inflectionName) const {
    IDictionaryLookupResultEntry_UDEntry& entry = Entry();
    const Bstr name(inflectionName);
    return ReadText([&](BSTR* out) { return entry.get_TranslationInflection(name.Get(), out); });
}

std::u16string UserEntrySource::GetMiscelaneousAttribute(std::u16string_view attributeName) const {
    IDictionaryLookupResultEntry_UDEntry& entry = Entry();
    const Bstr name(attributeName);
    return ReadText([&](BSTR* out) { return entry.get_MiscelaneousAttribute(name.Get(), out); });
}

std::vector<std::u16string> UserEntrySource::GetSemanticSlot(std::u16string_view slotName) const {
    IDictionaryLookupResultEntry_UDEntry& entry = Entry();
    const Bstr name(slotName);
    return ReadNames([&](VARIANT* out) { return entry.get_SemanticSlot(name.Get(), out); });
}

bool UserEntrySource::GetPreferredPOS() const {
    LONG preferred = 0;
    ThrowIfFailed(Entry().get_PreferredPOS(&preferred));
    return preferred != 0;
}

std::u16string UserEntrySource::GetPostposition(UINT index) const {
    if (!entryEJ_) throw static_cast<long>(E_NOINTERFACE);
    return ReadText([&](BSTR* out) { return entryEJ_->get_Postposition(index, out); });
}

InflectionTexts UserEntrySource::InflectionsOf(EntrySide side) const {
    const bool source = side == EntrySide::Source;
    const NameList names = source ? SourceInflectionNamesForPOS(GetSourcePartOfSpeech())
                                  : TranslationInflectionNamesForPOS(GetTranslationPartOfSpeech());
    InflectionTexts texts;
    for (const std::u16string& name : names) {
        std::u16string text;
        try {
            text = source ? GetSourceInflection(name) : GetTranslationInflection(name);
        } catch (long) {
            // An inflection that cannot be read is copied as empty.
        }
        texts.emplace(name, std::move(text));
    }
    return texts;
}

SemanticSlotAtoms UserEntrySource::SemanticSlotsOf() const {
    SemanticSlotAtoms slots;
    for (const std::u16string& name : SemanticSlotNamesForPOS(GetSourcePartOfSpeech())) {
        std::vector<std::u16string> atoms;
        try {
            atoms = GetSemanticSlot(name);
        } catch (long) {
            // A slot that cannot be read is copied as empty.
        }
        slots.emplace(name, std::move(atoms));
    }
    return slots;
}

}  // namespace pennaro::browse
