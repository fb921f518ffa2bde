#pragma once
// A user entry object filled from a user dictionary's entry group, and the
// two holders through which the browsing service calls either side with
// wide strings (failures thrown as a `long` HRESULT instead of returned).
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/userdict/UserDictionary.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse {

// Readers of an IUDEntryGroup (which may be null: every read then throws
// E_INVALIDARG). Slot and form numbers count from 0.
class UDEntryGroupPtr {
  public:
    explicit UDEntryGroupPtr(IUDEntryGroup* group) : group_(group) {}
    IUDEntryGroup* Get() const { return group_.Get(); }
    explicit operator bool() const { return static_cast<bool>(group_); }

    LONG GetPartOfSpeech() const;
    LONG GetVerbSubtype() const;
    LONG GetAdjectiveSubtype() const;
    LONG GetPrepositionSubtype() const;
    std::u16string GetSourceForm(LONG form) const;
    std::u16string GetTranslation() const;
    std::u16string GetTranslationPattern() const;
    std::u16string GetPostposition(LONG slot) const;
    LONG GetPreferredPOS() const;
    std::u16string GetSemanticSlot(LONG slot) const;
    // The slot's text in code page 932.
    std::string GetSemanticSlotText(LONG slot) const;

  private:
    ComPtr<IUDEntryGroup> group_;
};

// Setters and readers of an entry object's IDictionaryLookupResultEntry_UDEntry_EJ
// (null when the object lacks it: every call then throws E_NOINTERFACE).
class UDEntryEJPtr {
  public:
    explicit UDEntryEJPtr(IUnknown* entry);
    explicit operator bool() const { return static_cast<bool>(entry_); }

    std::u16string GetSourcePartOfSpeech() const;
    std::u16string GetSourceSubPartOfSpeech() const;
    std::u16string GetTranslationPartOfSpeech() const;
    std::u16string GetTranslationInflectionPattern() const;
    void SetSourcePartOfSpeech(std::u16string_view name) const;
    void SetSourceSubPartOfSpeech(std::u16string_view name) const;
    void SetTranslationPartOfSpeech(std::u16string_view name) const;
    void SetSourceInflection(std::u16string_view inflection, std::u16string_view text) const;
    void SetTranslationInflection(std::u16string_view inflection, std::u16string_view text) const;
    void SetTranslationInflectionPattern(std::u16string_view text) const;
    void SetSemanticSlot(std::u16string_view slot, const std::vector<std::u16string>& atoms) const;
    void SetPreferredPOS(bool preferred) const;
    void SetPostposition(UINT slot, std::u16string_view text) const;

  private:
    IDictionaryLookupResultEntry_UDEntry_EJ& Entry() const;
    ComPtr<IDictionaryLookupResultEntry_UDEntry_EJ> entry_;
};

// The atoms of a slot text (code page 932, separated by ASCII white
// space); a token "automatic" anywhere makes the list empty.
std::vector<std::u16string> SplitSemanticAtoms(std::string_view text);

// The text, or "Automatic" when it is empty.
std::u16string TextOrAutomatic(std::u16string text);

// Fills `entry` from `group`: parts of speech, sub-part of speech, the forms
// and the translation under the names of the group's part of speech, the
// pattern and postpositions where it has them, all three semantic slots,
// and the preferred flag (1 sets it, 0 and 2 clear it). E_INVALIDARG, before
// anything is written, for an entry without the E-to-J user-entry interface
// or a null group; a failing call is thrown and leaves the entry part-filled.
void FillUserEntryFromGroup(IUnknown* entry, const UDEntryGroupPtr& group);

}  // namespace pennaro::browse
