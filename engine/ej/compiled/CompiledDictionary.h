#pragma once
// Compiled system dictionaries served through the dictionary model: the body
// reads the mapped file in place and refuses every change. One body serves
// every holder of a handle on it; entries and iterators it hands out keep it
// alive. A body is used only through Dictionary_EX handles (ReadCompiledDictionary
// makes the first one): the entries and iterators it hands out hold handles on it.
#include <memory>
#include <mutex>
#include <string>

#include "engine/ej/compiled/CompiledDictionaryFile.h"
#include "engine/ej/compiled/CompiledKeyIndex.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

class CompiledDictionaryRep : public DictionaryRep_EX {
public:
    // Keys and prefixes are looked up by at most this many bytes; longer
    // ones find nothing.
    static constexpr unsigned kMaxKeyLength = 1023;

    ~CompiledDictionaryRep() override;

    const CompiledDictionaryFile& File() const { return *file_; }
    const CompiledView& View() const { return file_->View(); }
    const CompiledLayout& Layout() const { return file_->Layout(); }
    const CompiledKeyIndex& Keys() const { return keys_; }

    // A new entry body for the entry record at the offset.
    Entry_EX MakeEntry(std::uint32_t record);

    std::int16_t GetDictionaryId() override;
    void SetDictionaryId(std::int16_t id) override;
    DomainSet GetDomains() override;
    void SetDomains(const DomainSet& domains) override;
    ForwardIterator<Entry_EX> Lookup(const char* key, unsigned length,
                                     MaybeAnyLongerCallback* callback) override;
    ForwardIterator<Entry_EX> LookupPrefix(const std::string& prefix) override;
    DictionaryInterface_* GetInterface(const std::string& name) override;
    bool IsWritable() override { return false; }
    BidirectionalIterator<Entry_EX> Begin() override;
    BidirectionalIterator<Entry_EX> End() override;
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX& entry) override;
    Entry_EX AddEntry(const std::string& headword) override;
    void DeleteEntry(const Entry_EX& entry) override;

protected:
    // Opens the file on the descriptor, which the body takes over (closed at
    // once when opening fails).
    CompiledDictionaryRep(int descriptor, CompiledFormatVersion version);

private:
    [[noreturn]] void ThrowReadOnly();
    BidirectionalIterator<Entry_EX> EntryIteratorAt(std::uint32_t position);
    DictionaryInterface_* MakeInterface(const std::string& name);

    std::unique_ptr<CompiledDictionaryFile> file_;
    CompiledKeyIndex keys_;
    CompiledLookupCache lookupCache_;

    // Named interfaces, made on first request and kept until the body goes.
    std::mutex interfaceLock_;
    std::unique_ptr<DictionaryInterface_> miscInfo_, idioms_, grammaticalForms_, lowerCaseWords_,
        cannotBegin_, cannotEnd_, cannotBeginAndEnd_, canUseUpPeriod_, singleWordsWithPeriods_,
        learning_;
};

class DictionaryRep_EX_40Compiled final : public CompiledDictionaryRep {
public:
    explicit DictionaryRep_EX_40Compiled(int descriptor)
        : CompiledDictionaryRep(descriptor, CompiledFormatVersion::k40) {}
};

class DictionaryRep_EX_50Compiled final : public CompiledDictionaryRep {
public:
    explicit DictionaryRep_EX_50Compiled(int descriptor)
        : CompiledDictionaryRep(descriptor, CompiledFormatVersion::k50) {}
};

// Reads a compiled dictionary from an open file: as format 5.0 first, then,
// when the file is no sound 5.0 dictionary, as 4.0 on a duplicate of the
// descriptor. The descriptor is taken over in every case. A file that is
// neither throws CorruptDictionary giving the reason for each format.
Dictionary_EX ReadCompiledDictionary(int descriptor);

}  // namespace pennaro
