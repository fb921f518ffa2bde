#pragma once
// The engine's reader of a user entry object: any object that offers
// IDictionaryLookupResultEntry_UDEntry (and, for the postpositions,
// IDictionaryLookupResultEntry_UDEntry_EJ). Each read calls the property's
// getter and answers a wide string (a null BSTR reads as empty). A read of an
// object without the interface throws E_NOINTERFACE, a failing getter its
// HRESULT, both as a `long`.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse {

enum class EntrySide { Source, Translation };

using InflectionTexts = std::map<std::u16string, std::u16string>;
using SemanticSlotAtoms = std::map<std::u16string, std::vector<std::u16string>>;

class UserEntrySource {
  public:
    // `entry` may be null or lack the interfaces: reads then throw.
    explicit UserEntrySource(IUnknown* entry);

    bool HasUserEntry() const { return static_cast<bool>(entry_); }
    // Whether the object also offers the postpositions.
    bool HasPostpositions() const { return static_cast<bool>(entryEJ_); }

    std::u16string GetSourcePartOfSpeech() const;
    std::u16string GetSourceSubPartOfSpeech() const;
    std::u16string GetSourceInflectionPattern() const;
    std::u16string GetSourceGender() const;
    std::u16string GetSourceDialect() const;
    std::u16string GetTranslationPartOfSpeech() const;
    std::u16string GetTranslationSubPartOfSpeech() const;
    std::u16string GetTranslationInflectionPattern() const;
    std::u16string GetTranslationGender() const;
    std::u16string GetTranslationDialect() const;
    std::u16string GetSourceInflection(std::u16string_view inflectionName) const;
    std::u16string GetTranslationInflection(std::u16string_view inflectionName) const;
    std::u16string GetMiscelaneousAttribute(std::u16string_view attributeName) const;
    // The slot's atoms, through StringListFromVariant.
    std::vector<std::u16string> GetSemanticSlot(std::u16string_view slotName) const;
    // Any non-zero value is true.
    bool GetPreferredPOS() const;
    // Through IDictionaryLookupResultEntry_UDEntry_EJ; E_NOINTERFACE without it.
    std::u16string GetPostposition(UINT index) const;

    // Every inflection the side's part of speech has (by the schema's lists),
    // name to text. A failing read of one inflection reads as empty; a name
    // listed twice keeps its first text.
    InflectionTexts InflectionsOf(EntrySide side) const;
    // Every semantic slot of the source part of speech, name to atoms; a
    // failing read of one slot reads as no atoms.
    SemanticSlotAtoms SemanticSlotsOf() const;

  private:
    IDictionaryLookupResultEntry_UDEntry& Entry() const;

    ComPtr<IDictionaryLookupResultEntry_UDEntry> entry_;
    ComPtr<IDictionaryLookupResultEntry_UDEntry_EJ> entryEJ_;
};

}  // namespace pennaro::browse
