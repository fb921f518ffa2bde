#include "engine/ej/compiled/CompiledDictionary.h"

#include <unistd.h>

#include <list>

#include "engine/ej/compiled/CompiledEntry.h"
#include "engine/ej/compiled/CompiledInterfaces.h"
#include "engine/ej/compiled/CompiledIterators.h"
#include "engine/ej/compiled/CorruptDictionary.h"
#include "engine/ej/learning/CompiledLearningInterface.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/lexicon/GenericIteratorReps.h"
#include "platform/files/FileException.h"

namespace pennaro {

CompiledDictionaryRep::CompiledDictionaryRep(int descriptor, CompiledFormatVersion version)
    : file_(std::make_unique<CompiledDictionaryFile>(descriptor, CompiledLayoutOf(version))),
      keys_(file_->View(), file_->Header()),
      lookupCache_(0) {}

CompiledDictionaryRep::~CompiledDictionaryRep() = default;

void CompiledDictionaryRep::ThrowReadOnly() {
    throw NotSupportedOnReadOnlyDictionary<Dictionary_EX>(Dictionary_EX(this));
}

Entry_EX CompiledDictionaryRep::MakeEntry(std::uint32_t record) {
    if (Layout().version == CompiledFormatVersion::k40)
        return Entry_EX(new EntryRep_EX_40Compiled(Dictionary_EX(this), record));
    return Entry_EX(new EntryRep_EX_50Compiled(Dictionary_EX(this), record));
}

std::int16_t CompiledDictionaryRep::GetDictionaryId() {
    return static_cast<std::int16_t>(file_->Header().dictionaryId);
}

void CompiledDictionaryRep::SetDictionaryId(std::int16_t) { ThrowReadOnly(); }

DomainSet CompiledDictionaryRep::GetDomains() {
    DomainSet domains;
    for (int i = 0; i < 3; ++i) domains.words[i] = file_->Header().domains[i];
    return domains;
}

void CompiledDictionaryRep::SetDomains(const DomainSet&) { ThrowReadOnly(); }

ForwardIterator<Entry_EX> CompiledDictionaryRep::Lookup(const char* key, unsigned length,
                                                        MaybeAnyLongerCallback* callback) {
    if (length > kMaxKeyLength) return MakeEmptyForwardIterator<Entry_EX>();
    const std::string word(key, length);
    const auto start = lookupCache_.Start(keys_, word.c_str(), length);
    if (!start || *start >= keys_.Count()) return MakeEmptyForwardIterator<Entry_EX>();

    // The entries are made after the cache's lock is left.
    std::list<Entry_EX> found;
    for (std::uint32_t position = *start;
         position < keys_.Count() && keys_.Equals(position, word.c_str(), length); ++position)
        found.push_back(MakeEntry(keys_.KeyEntry(position)));
    if (found.empty()) {
        if (callback && keys_.Agrees(*start, word.c_str(), length)) callback->MaybeAnyLonger();
        return MakeEmptyForwardIterator<Entry_EX>();
    }
    if (callback) callback->MaybeAnyLonger();
    if (found.size() == 1) return MakeSingleEltForwardIterator<Entry_EX>(std::move(found.front()));
    return MakeListForwardIterator<Entry_EX>(std::move(found));
}

ForwardIterator<Entry_EX> CompiledDictionaryRep::LookupPrefix(const std::string& prefix) {
    if (prefix.size() > kMaxKeyLength) return MakeEmptyForwardIterator<Entry_EX>();
    const auto start = lookupCache_.Start(keys_, prefix.c_str(), prefix.size());
    if (!start || *start >= keys_.Count()) return MakeEmptyForwardIterator<Entry_EX>();
    return ForwardIterator<Entry_EX>(new CompiledPrefixIteratorRep(Dictionary_EX(this), prefix, *start));
}

DictionaryInterface_* CompiledDictionaryRep::GetInterface(const std::string& name) {
    std::lock_guard lock(interfaceLock_);
    return MakeInterface(name);
}

DictionaryInterface_* CompiledDictionaryRep::MakeInterface(const std::string& name) {
    const CompiledHeader& header = file_->Header();
    auto once = [](std::unique_ptr<DictionaryInterface_>& slot, auto make) {
        if (!slot) slot.reset(make());
        return slot.get();
    };
    // Learned values live in the learning file the engine attaches.
    if (name == kDictionaryLearningInterfaceName)
        return once(learning_, [&]() -> DictionaryInterface_* {
            if (Layout().version == CompiledFormatVersion::k40)
                return new Dictionary_EX_40Compiled_LearningInterface;
            return new Dictionary_EX_50Compiled_LearningInterface;
        });
    if (name == kMiscelaneousDictionaryInfoInterfaceName)
        return once(miscInfo_, [&] {
            return new CompiledMiscDictInfoInterface(header.entryCount,
                                                     static_cast<unsigned>(file_->FileSize()));
        });
    if (name == kAlmightyIdiomInterfaceName) {
        if (header.idiomTable == 0) return nullptr;
        return once(idioms_, [&] { return new CompiledIdiomInterface(View(), header.idiomTable); });
    }
    if (name == kGrammaticalFormWordsInterfaceName)
        return once(grammaticalForms_, [&] {
            return new CompiledGrammaticalFormInterface(View(), header.grammaticalForms,
                                                        header.grammaticalFormCount);
        });
    if (name == kLowerCaseWordsInterfaceName)
        return once(lowerCaseWords_, [&] { return new LowerCaseWordsInterface_Lookup(this); });
    if (name == kCannotBeginSentInterfaceName)
        return once(cannotBegin_, [&] { return new CannotBeginSentInterface_Lookup(this); });
    if (name == kCannotEndSentInterfaceName)
        return once(cannotEnd_, [&] { return new CannotEndSentInterface_Lookup(this); });
    if (name == kCannotBeginAndEndSentInterfaceName) {
        if (Layout().version == CompiledFormatVersion::k40) return nullptr;
        return once(cannotBeginAndEnd_,
                    [&] { return new CannotBeginAndEndSentInterface_Lookup(this); });
    }
    if (name == kCanUseUpPeriodInterfaceName)
        return once(canUseUpPeriod_, [&] { return new CanUseUpPeriodInterface_Lookup(this); });
    if (name == kSingleWordsWithPeriodsInterfaceName)
        return once(singleWordsWithPeriods_,
                    [&] { return new SingleWordsWithPeriodsInterface_Lookup(this); });
    return nullptr;
}

BidirectionalIterator<Entry_EX> CompiledDictionaryRep::EntryIteratorAt(std::uint32_t position) {
    return BidirectionalIterator<Entry_EX>(
        new CompiledEntryIteratorRep(Dictionary_EX(this), file_->Header().entryList, position));
}

BidirectionalIterator<Entry_EX> CompiledDictionaryRep::Begin() {
    return EntryIteratorAt(file_->Header().entryList);
}

BidirectionalIterator<Entry_EX> CompiledDictionaryRep::End() {
    const CompiledHeader& header = file_->Header();
    return EntryIteratorAt(header.entryList + 4 * header.entryCount);
}

BidirectionalIterator<Entry_EX> CompiledDictionaryRep::FindEntry(const Entry_EX& entry) {
    auto it = Begin();
    for (; !it.AtEnd(); it.Advance())
        if (entry.Body()->IsSameEntry(it.Current().Body())) break;
    return it;
}

Entry_EX CompiledDictionaryRep::AddEntry(const std::string&) { ThrowReadOnly(); }

void CompiledDictionaryRep::DeleteEntry(const Entry_EX&) { ThrowReadOnly(); }

Dictionary_EX ReadCompiledDictionary(int descriptor) {
    const int duplicate = ::dup(descriptor);
    if (duplicate < 0) {
        ::close(descriptor);
        ThrowFileExceptionForErrno("");
    }
    try {
        Dictionary_EX dictionary(new DictionaryRep_EX_50Compiled(descriptor));
        ::close(duplicate);
        return dictionary;
    } catch (const CorruptDictionary& as50) {
        try {
            return Dictionary_EX(new DictionaryRep_EX_40Compiled(duplicate));
        } catch (const CorruptDictionary& as40) {
            // Both reasons, so that a damaged file of either format is told
            // by its own fault.
            throw CorruptDictionary("read as 5.0: " + as50.Reason() + "; read as 4.0: " + as40.Reason(),
                                    as50.IsOtherFormat() && as40.IsOtherFormat());
        }
    } catch (...) {
        ::close(duplicate);
        throw;
    }
}

}  // namespace pennaro
