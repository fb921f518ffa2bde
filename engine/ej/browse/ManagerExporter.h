#pragma once
// The E-to-J manager's writer of the entry exchange text: progress to the
// caller's object (failures and a missing progress interface ignored: an
// export cannot be cancelled), and the postpositions of E-to-J user
// entries.
#include "engine/common/browse/DictionaryEntriesExporter.h"
#include "engine/common/browse/ProgressNotifier.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse {

class MyExporter : public DictionaryEntriesExporter {
  public:
    MyExporter(IUnknown* schemaProvider, IDispatch* progress);

    std::u16string EntryContents(IDictionaryLookupResultEntry* entry, int depth) override;
    void NoteEntriesDone(int count) override;
    virtual std::u16string PostpositionElements(IDictionaryLookupResultEntry* entry, int depth);

  private:
    ProgressNotifier progress_;
};

}  // namespace pennaro::browse
