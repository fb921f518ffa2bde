#pragma once
// Reads the XML document of a learning file (see LearningDataExporter.h) and
// hands every value it finds to the store's callback.
//
// Names are compared whole and case-sensitively here (a root named
// "dictionaryuserweightsdata" or "x:DictionaryUserWeightsData" reads
// nothing), unlike the entry exchange, whose reader compares local names
// (NodeNameIs).
//
// - The root must be DictionaryUserWeightsData with a "version" attribute;
//   otherwise nothing is read.
// - Version "3.0" takes keys as stored and drops the dictionary. Any other
//   version is an older format: with a dictionary, each entry's
//   SourceFeatures is re-derived from the first fine part of speech and
//   paraphrase of an entry whose headword equals SourceText and whose
//   serial equals TranslationKey (kept as read when none does).
// - Only direct Entry children of the root are read. In an Entry the last of
//   each named child wins; an Entry missing any of the three key texts is
//   skipped; a LearningWeight that does not scan as "%f" leaves the value
//   0.0 (or that of an earlier LearningWeight).
// - A later Entry with the same key replaces the value of an earlier one
//   (the callback inserts or replaces).
// Text that does not parse throws E_FAIL from Parse (after nothing was
// stored).
#include <cstddef>
#include <functional>

#include "engine/ej/learning/LearningKey.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "platform/xml/XMLReaderHelper.h"

namespace pennaro {

// The largest learning file the store reads, in bytes; its reader accepts
// any document that fits.
inline constexpr std::size_t kLearningFileSizeLimit = 0x1FFFFFFF;

class LearningDataImporter : public XMLReaderHelper {
public:
    using StoreWeightCallback = std::function<void(const LearningKey& key, float value)>;

    // The dictionary (may be null) re-derives keys of older documents.
    explicit LearningDataImporter(StoreWeightCallback storeWeight,
                                  Dictionary_EX dictionary = Dictionary_EX());

    void HandleRoot(const XmlNode& root) override { ReadRoot(root); }
    virtual void ReadRoot(const XmlNode& element);
    virtual void ReadEntries(const XmlNode& element);
    virtual void ReadEntry(const XmlNode& node);
    void StoreWeight(const LearningKey& key, float value) { storeWeight_(key, value); }

    // True when the last document read had the root of the current version.
    bool ReadCurrentVersion() const { return readCurrentVersion_; }

private:
    void RederiveSourceFeatures(LearningKey& key) const;

    StoreWeightCallback storeWeight_;
    Dictionary_EX dictionary_;
    bool readCurrentVersion_ = false;
};

// Scans a weight as "%f" does in the C locale; false when no number is there.
bool ScanLearningWeight(const std::u16string& text, float* value);

}  // namespace pennaro
