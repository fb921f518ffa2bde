#pragma once
// The learning interface of the compiled dictionaries: learned values kept
// in the store of an attached learning file (StatsFile), keyed by
// MakeLearningKey, so that they survive a rebuilt dictionary. Inactive (no
// file) until a file is attached; an inactive interface answers false and
// changes nothing.
//
// Translation only reads learned values. The callers that change them call
// Flush() once per user action; the release of a store's last user writes
// it back too.
//
// Lock order: the interface lock, then the store's lock (the key is built
// under both).
#include <mutex>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"

namespace pennaro {

class StatsFile;

class Dictionary_EX_70Compiled_LearningInterface_Helper
    : public DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX> {
public:
    Dictionary_EX_70Compiled_LearningInterface_Helper() = default;
    ~Dictionary_EX_70Compiled_LearningInterface_Helper() override;

    void ClearAll() override;
    bool GetLearned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                    float* value) override;
    void Forget(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase) override;
    void SetLearned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                    float value) override;
    bool IsActive() override;
    // Releases the attached store (the last user writes it back), then, for a
    // path, attaches that file's store. A failure to open leaves the
    // interface inactive and is thrown (FileException).
    void AttachLearningFile(const char* path) override;
    // The same; a store opened here reads the file with the dictionary to
    // re-derive keys of older documents.
    virtual void AttachLearningFileWithDictionary(const char* path, const Dictionary_EX& dictionary);

    // Writes the attached store's changes now. Throws a FileException when
    // it cannot; does nothing when inactive.
    void Flush();
    // Whether another process holds the attached store's lock.
    bool LockedElsewhere() override;

private:
    void Release();

    std::mutex lock_;
    StatsFile* store_ = nullptr;
};

class Dictionary_EX_40Compiled_LearningInterface final
    : public Dictionary_EX_70Compiled_LearningInterface_Helper {};

class Dictionary_EX_50Compiled_LearningInterface final
    : public Dictionary_EX_70Compiled_LearningInterface_Helper {};

}  // namespace pennaro
