#pragma once
// The J-to-E manager's reader of the entry exchange text: every Entry
// element becomes a new user entry of the manager, filled through the
// entry's faces, checked with ValidateEntry and added with UpdateEntry to
// the one user dictionary named (those two report what they refuse; a
// refused entry is skipped). Two layouts are read: the one the J-to-E
// writer gives (POS blocks with Inflections and Features, translations
// numbered by their POS element's place among the Language element's
// children) and the older one of version "1.0" (the E-to-J writer's: the
// part of speech as text, one translation), with the E-to-J word features
// and semantic classes turned into library attributes.
//
// Text nodes of white space only are not children here: the indentation
// of a written text neither numbers translations nor becomes an attribute.
// A failing call of an entry, the schema or the progress object ends the
// import, thrown as its HRESULT (a `long`); entries stored before stay.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/common/browse/DictionaryEntriesImporter.h"
#include "engine/common/browse/ProgressNotifier.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je::browse {

class MyImporter : public ::pennaro::browse::DictionaryEntriesImporter {
  public:
    // `owner` answers IDictionaryBrowsing and IDictionaryBrowsing_UDEditing.
    MyImporter(IUnknown* owner, std::u16string dictionaryName, IDispatch* errorInterface, IDispatch* progress);

    // A text that does not parse, or that declares a document type, is
    // refused with E_FAIL; Refusal() then says why.
    void ImportText(std::u16string_view text) override;
    void HandleRoot(const XmlNode& root) override;
    void ImportEntryChild(IDispatch* entry, const XmlNode& node) override;
    void ImportLanguage(IDispatch* entry, const XmlNode& node) override;
    // E_NOINTERFACE for a progress object without the progress face; the
    // object's failure (E_ABORT: the client cancels) ends the import.
    void NoteCharactersDone(std::size_t count) override;
    // ValidateEntry, then UpdateEntry when it passed; failures are dropped.
    void CommitEntry(IDispatch* entry) override;

    virtual void ImportLanguageCurrent(IDispatch* entry, const XmlNode& node, bool isSource);
    virtual void ImportLanguageVersion10(IDispatch* entry, const XmlNode& node, bool isSource);
    virtual void ImportPOSElement(IDispatch* entry, const XmlNode& node, bool isSource, LONG index);
    virtual void ImportInflections(IDispatch* entry, const XmlNode& node, bool isSource, LONG index);
    virtual void ImportFeatures(IDispatch* entry, const XmlNode& node, bool isSource, LONG index);
    // The E-to-J word features and semantic classes as library attributes.
    void ImportWordFeatures(IDispatch* entry, const XmlNode& node);
    void ImportSemantics(IDispatch* entry, const XmlNode& node);

    const ::pennaro::browse::ProgressNotifier& Progress() const { return progress_; }
    const std::u16string& Version() const { return version_; }
    const std::string& Refusal() const { return refusal_; }
    std::size_t EntriesStored() const { return stored_; }

  private:
    void ImportSemanticSlot(IDispatch* entry, const XmlNode& slot);

    std::u16string dictionaryName_;
    ComPtr<IDispatch> errorInterface_;
    ::pennaro::browse::ProgressNotifier progress_;
    std::u16string version_;
    std::string refusal_;  // UTF-8
    std::size_t stored_ = 0;
};

// The children of a node that count when reading: every child but text of
// white space only.
std::vector<XmlNode> ReadableChildren(const XmlNode& node);

// The part-of-speech names of the older layout.
std::u16string MapOldSourcePOS(std::u16string_view name);
std::u16string MapOldTranslationPOS(std::u16string_view name);
std::u16string MapSourcePOSToEnglishPOS(std::u16string_view name);

}  // namespace pennaro::je::browse
