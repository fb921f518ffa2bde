#pragma once
// Dictionary entries written as the entry exchange text, an XML document
// with the root "DictEntryExportData" (version 1.0): per entry the source
// and translation Language elements (part of speech, the other attributes
// when known, the inflections in name order), the learning counts that
// differ from their defaults, the semantic slots of the source part of
// speech, and the preferred mark of a user entry. Entries are read only
// through their automation interfaces and the shape of the data through an
// IDictionaryBrowsingSchema, so the writer serves any engine's entries.
//
// Every line ends with CR LF and starts with one tab per level. A failing
// read (a part of speech, a schema list, a learning count, the preferred
// mark) is thrown as its HRESULT (a `long`) and no text is given; a failing
// read of one inflection or of one slot's atoms reads as empty.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"
#include "platform/xml/XMLCreatorHelper.h"

namespace pennaro::browse {

class DictionaryEntriesExporter : public XMLCreatorHelper {
  public:
    using Names = std::vector<std::u16string>;
    using Forms = std::map<std::u16string, std::u16string>;

    // `schemaProvider` answers IDictionaryBrowsingSchema (E_NOINTERFACE,
    // thrown, at each use when it does not).
    explicit DictionaryEntriesExporter(IUnknown* schemaProvider);

    // Header, one Entry element per object that offers
    // IDictionaryLookupResultEntry (others are skipped), footer; progress is
    // noted after every object, skipped ones included.
    virtual std::u16string ExportEntries(const std::vector<ComPtr<IUnknown>>& entries);
    // The Entry element at depth 1; empty for an object without
    // IDictionaryLookupResultEntry.
    virtual std::u16string ExportEntry(IUnknown* entry);
    virtual std::u16string ExportHeader();
    virtual std::u16string ExportFooter();

    virtual Forms InflectionForms(IDictionaryLookupResultEntry* entry, bool sourceSide);
    virtual std::u16string LanguageFields(IDictionaryLookupResultEntry* entry, bool sourceSide, int depth);
    virtual std::u16string LanguageElement(IDictionaryLookupResultEntry* entry, bool sourceSide, int depth);
    virtual std::u16string LearningDataElement(IDictionaryLookupResultEntry* entry, int depth);
    virtual std::u16string AtomElements(const Names& atoms, int depth);
    virtual std::u16string SemanticsElement(IDictionaryLookupResultEntry* entry, int depth);
    virtual Names SourceInflectionNamesFor(std::u16string_view pos);
    virtual Names TranslationInflectionNamesFor(std::u16string_view pos);
    virtual Names SemanticSlotNamesFor(std::u16string_view pos);
    virtual std::u16string EntryElement(IDictionaryLookupResultEntry* entry, int depth);
    virtual std::u16string EntryContents(IDictionaryLookupResultEntry* entry, int depth);
    virtual std::u16string PreferredPOSElement(IDictionaryLookupResultEntry* entry, int depth);
    virtual void NoteEntriesDone(int count);

  protected:
    ComPtr<IDictionaryBrowsingSchema> Schema() const;
    std::u16string Line(int depth, std::u16string_view markup) const;

  private:
    ComPtr<IUnknown> schemaProvider_;
};

// Export as a browsing object answers it: the entries of `arrayOfEntries`
// (an array of interface pointers, read by SafeArrayToInterfaceVector),
// written by `write` (which may throw a `long` HRESULT) into `exportText`;
// once the text is stored, the progress object (may be null) is told
// Done(1).
HRESULT AnswerExport(
    const VARIANT& arrayOfEntries, IDispatch* progress, BSTR* exportText,
    const std::function<std::u16string(const std::vector<ComPtr<IUnknown>>&)>& write);

// A learning count as the exchange text writes it ("%f" in the C locale).
std::u16string FormatLearningCount(float count);

}  // namespace pennaro::browse
