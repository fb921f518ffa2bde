#pragma once
// The named interfaces compiled dictionaries answer from their file directly:
// the grammatical-form word array, the counts and the idiom table.
#include <array>
#include <cstdint>
#include <mutex>

#include "engine/ej/compiled/CompiledView.h"
#include "engine/ej/compiled/WordListInterfaces.h"

namespace pennaro {

// The file's sorted array of lower-case grammatical-form words.
class CompiledGrammaticalFormInterface final : public GrammaticalFormWordsInterface_ {
public:
    CompiledGrammaticalFormInterface(const CompiledView& view, std::uint32_t array,
                                     std::uint32_t count)
        : view_(view), array_(array), count_(count) {}
    // Whether the lower-cased word is in the array.
    bool Contains(const char* word) override;

private:
    const CompiledView& view_;
    std::uint32_t array_, count_;
};

class CompiledMiscDictInfoInterface final : public MiscelaneousDictionaryInfoInterface_ {
public:
    CompiledMiscDictInfoInterface(unsigned entries, unsigned fileSize)
        : entries_(entries), fileSize_(fileSize) {}
    unsigned NumberOfEntries() override { return entries_; }
    unsigned FileSize() override { return fileSize_; }
    bool Modifiable() override { return false; }

private:
    unsigned entries_, fileSize_;
};

// The idiom table's groups, each read into a list on first request and kept.
// Requests from several threads are serialised by the interface's lock.
class CompiledIdiomInterface final : public AlmightyIdiomInterface_ {
public:
    CompiledIdiomInterface(const CompiledView& view, std::uint32_t table)
        : view_(view), table_(table) {}
    // Groups outside 0 to 7 give null.
    const IdiomGroup* GetGroup(int group) override;

private:
    const CompiledView& view_;
    std::uint32_t table_;
    std::mutex lock_;
    std::array<bool, kGroupCount> built_{};
    std::array<IdiomGroup, kGroupCount> groups_;
};

}  // namespace pennaro
