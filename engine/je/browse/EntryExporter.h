#pragma once
// The J-to-E manager's writer of the entry exchange text (version "1.1"):
// per entry the Japanese side (part of speech, base form, the library
// attributes of the part of speech under Features) and one POS block per
// translation slot the source part of speech allows, named by its English
// part of speech (a determiner's by its translation's "英品詞"), with the
// translation attributes of that part of speech. Values are read through the
// entry's faces and the manager's editor-helper face; an entry without the
// library's face gives its defaults and one translation. No learning data.
#include "engine/common/browse/DictionaryEntriesExporter.h"
#include "engine/common/browse/ProgressNotifier.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je::browse {

class MyExporter : public ::pennaro::browse::DictionaryEntriesExporter {
  public:
    MyExporter(IUnknown* schemaProvider, IDictionaryBrowsing_JEUDEditorHelper* helper, IDispatch* progress);

    std::u16string ExportHeader() override;
    std::u16string EntryContents(IDictionaryLookupResultEntry* entry, int depth) override;
    std::u16string LanguageFields(IDictionaryLookupResultEntry* entry, bool sourceSide, int depth) override;
    void NoteEntriesDone(int count) override;

  private:
    std::u16string POSBlock(std::u16string_view pos, std::u16string_view baseForm,
                            const std::vector<std::pair<std::u16string, std::u16string>>& features, int depth);
    std::u16string SourcePOS(IDictionaryLookupResultEntry* entry, int depth);
    std::u16string TranslationPOSes(IDictionaryLookupResultEntry* entry, int depth);

    IDictionaryBrowsing_JEUDEditorHelper* helper_;  // the caller's, for the export
    ::pennaro::browse::ProgressNotifier progress_;
};

}  // namespace pennaro::je::browse
