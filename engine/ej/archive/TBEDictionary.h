#pragma once
// An archive in a translation job's archive list: an open TBE_File (or none)
// with the lookups a job makes of it. Every lookup takes the job's
// MemoryLookupContext: it sets the context's match kind (1 exact, 2 exact
// after rewriting numbers or times, 3 normalised or similar, 4 none) and
// reports the matched spans to it, so one dictionary serves any number of
// jobs at once, each seeing only its own results. A match a lookup finds
// names this dictionary as its archive. The operations of one dictionary
// take turns (its file's stream is not shared between threads); the
// contexts they report to belong to the callers.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/ej/archive/MemoryLookupContext.h"
#include "engine/ej/archive/TBE_File.h"
#include "engine/ej/lexicon/DESharedRep.h"

namespace pennaro {

class TBEDictionary : public MemoryArchive {
public:
    // Null selects the default indicator or helper. `order` is kept for the
    // owner and not used here.
    TBEDictionary(TBE_BusyIndicator* busyIndicator, TBEFile_Helper* helper, int16_t order);
    ~TBEDictionary() override;
    TBEDictionary(const TBEDictionary&) = delete;
    TBEDictionary& operator=(const TBEDictionary&) = delete;

    // Conversion leftovers. Both act on the temporary file of a conversion
    // under way (TBE_File::ConversionFile). A finished conversion has
    // already put its result in place and removed that file, so
    // CommitConverted then answers false and touches no file, and
    // DiscardConversionFile has nothing to delete (true).
    virtual bool CommitConverted();
    virtual bool DiscardConversionFile();
    // Opens the archive file; on any failure the dictionary stays closed
    // and the exception is passed on.
    virtual void Open(const std::string& path, bool writable, int context);
    // Takes the archive out of `context`'s list, then closes the file.
    virtual void Close(MemoryLookupContext& context);
    // Closes the file (no context lists it any more).
    virtual void Close();
    virtual void Flush();
    // Appends the archive to `context`'s list; MoveTo moves it to
    // `position` there (clamped to the last index).
    virtual void Register(MemoryLookupContext& context);
    virtual void MoveTo(MemoryLookupContext& context, int position);

    bool IsOpen() const { return file_ != nullptr && file_->IsOpen(); }
    // The open archive; null when closed.
    TBE_File* File() { return file_.get(); }
    int16_t Order() const { return order_; }

    // The sentence as it stands: an exact hit in the forward trie (kind 1,
    // the whole sentence as its span, score 100). With `tryVariants`, then
    // the forward candidate rewritten for other numbers, times, months or
    // weekdays (kind 2, translation `slotCode` rewritten), the backward
    // trie, and the backward candidate rewritten. Otherwise kind 4.
    bool Lookup(const std::string& sentence, TBEMatch& match, int slotCode, bool tryVariants,
                MemoryLookupContext& context) override;
    // The sentence without its outer punctuation and quotes (StripForLookup):
    // kind 3 on an exact or rewritten hit, with the spans moved back onto
    // the sentence as given; kind 4 otherwise.
    bool LookupNormalized(const std::string& sentence, TBEMatch& match, int slotCode,
                          MemoryLookupContext& context);
    // LookupNormalized, else the similar search in the forward and then the
    // backward trie at `threshold`, appending to `matches` (kind 3), else
    // kind 4. `tried` holds the records already tested in this lookup.
    bool LookupWithSimilar(const std::string& sentence, MemoryMatchArray& matches, IntArray& tried,
                           uint32_t threshold, int slotCode, MemoryLookupContext& context);
    // Every match of the sentence, with the context's threshold and a fresh
    // tried list.
    bool LookupAll(const std::string& sentence, MemoryMatchArray& matches, int slotCode, bool option,
                   MemoryLookupContext& context) override;

private:
    TBE_File& OpenFile();

    std::recursive_mutex mutex_;
    std::unique_ptr<TBE_File> file_;
    TBE_BusyIndicator* busyIndicator_;
    TBEFile_Helper* helper_;
    int16_t order_;
};

// The engine's archive: a TBEDictionary on the engine's indicator and
// helper, opened for writing at once, and shared through counted handles.
class TBE_Archive::MyTBEDictionary : public DESharedRep, public TBEDictionary {
public:
    MyTBEDictionary(const std::string& path, int16_t order);
};

}  // namespace pennaro
