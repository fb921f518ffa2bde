#pragma once
// The entry exchange text read back: each Entry element of a
// "DictEntryExportData" document becomes a new user entry (made by the
// browsing object's NewEntry), filled through its automation interfaces from
// the names it recognises, exactly, and handed to CommitEntry, which the
// subclass supplies. Everything unrecognised is passed over without a
// report. The text goes through the hardened reader (no entity expanded, no
// DTD or network resource fetched, the size limit); a document with a
// document type declaration of any kind is refused (E_FAIL) before any
// entry is read, as is text that is not well-formed.
//
// A failing call of the browsing object, the schema or a put of the new
// entry (a learning count whose square is out of range, say) is thrown as
// its HRESULT (a `long`) and ends the import; entries committed before stay.
#include <map>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"
#include "platform/xml/XMLReaderHelper.h"

namespace pennaro::browse {

class DictionaryEntriesImporter : public XMLReaderHelper {
  public:
    using Forms = std::map<std::u16string, std::u16string>;
    using Slots = std::map<std::u16string, std::vector<std::u16string>>;

    // `browsingObject` answers IDictionaryBrowsing (its schema) and
    // IDictionaryBrowsing_UDEditing (its NewEntry).
    explicit DictionaryEntriesImporter(IUnknown* browsingObject);

    // Parses the whole text and imports its entries.
    virtual void ImportText(std::u16string_view text);
    void HandleRoot(const XmlNode& root) override;
    virtual void ImportEntries(const XmlNode& root);
    virtual void ImportEntry(const XmlNode& node);
    virtual void ImportEntryChild(IDispatch* entry, const XmlNode& node);
    virtual void ImportLanguage(IDispatch* entry, const XmlNode& node);
    virtual void ImportLearningData(IDispatch* entry, const XmlNode& node);
    virtual Forms ReadInflections(bool sourceSide, std::u16string_view pos, const XmlNode& node);
    virtual Slots ReadSemantics(std::u16string_view pos, const XmlNode& node);
    // Characters of the root's children read so far (capped at the text's
    // length); nothing in the base.
    virtual void NoteCharactersDone(std::size_t count);
    virtual void CommitEntry(IDispatch* entry) = 0;

    std::size_t TotalLength() const { return totalLength_; }

  protected:
    ComPtr<IDictionaryBrowsingSchema> Schema() const;
    IUnknown* BrowsingObject() const { return browsingObject_.Get(); }

  private:
    ComPtr<IUnknown> browsingObject_;
    std::size_t totalLength_ = 0;
};

// The linear value of an exported count: x |x|, the square kept signed.
float LinearOfExportedCount(float count);

}  // namespace pennaro::browse
