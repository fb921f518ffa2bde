#pragma once
// The store of one user dictionary file: a MultiStreamFile of kind
// 0x2FAD0807 whose stream 1 holds the header text and whose every other
// stream holds one entry (the stream id is the entry id). Every entry is read
// and validated when the file opens and kept in memory, in two indexes:
//  - the group-leader index orders whole entries for browsing
//    (CompareUDEntries), one key per entry;
//  - the inflection index maps the upper-cased index text of every non-empty
//    source form to its entry, for lookups of words as they occur in text.
// Nothing but the header and the entries is stored; the indexes are rebuilt
// on every open.
//
// Damage: an entry stream that cannot be read, holds a code out of range,
// fails validation, or equals an entry of a lower id is skipped on open (not
// counted, never listed, its stream kept) and described by SkippedEntries().
//
// Changes: each add, remove, update and replace is one container commit, so
// a crash leaves the file before or after it. When another process has
// committed first, the store reloads the file and applies the change again
// (NonUniqueEntry when the other process added the same entry). Inside
// BeginChangeBatch/EndChangeBatch the changes are committed once at the end,
// reapplied the same way on a conflict. A change that fails part-way
// abandons the open batch as a whole (the file and the store are as before
// the batch) and is rethrown; later EndChangeBatch calls of that batch do
// nothing.
//
// Iterators handed out stay valid across changes: one standing on a removed
// entry moves to the next one. They must not be used after the store is
// destroyed.
//
// Not safe for concurrent calls; the owner serialises.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/lexicon/Iterators.h"
#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/userdict/SetWithSmartIterators.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"

namespace pennaro {

class UDFile_EX_50 {
public:
    static constexpr std::uint32_t kFileKind = 0x2FAD0807;
    // The header stream's exact bytes (its zero byte included).
    static const std::string& HeaderText();

    struct InflectionIndexKey {
        std::u16string text;  // upper-cased index text of one source form
        std::uint32_t entryId = 0;
        std::uint8_t form = 0;
        struct Pred {
            bool operator()(const InflectionIndexKey& a, const InflectionIndexKey& b) const;
        };
    };
    struct GroupLeaderIndexKey {
        std::uint32_t entryId = 0;
        const UDEntryInOSS_EX* entry = nullptr;  // probes only
        class Pred {
        public:
            explicit Pred(const UDFile_EX_50* store) : store_(store) {}
            bool operator()(const GroupLeaderIndexKey& a, const GroupLeaderIndexKey& b) const;

        private:
            const UDFile_EX_50* store_;
        };
    };
    using InflectionIndex = SetWithSmartIterators<InflectionIndexKey, InflectionIndexKey::Pred>;
    using GroupLeaderIndex = SetWithSmartIterators<GroupLeaderIndexKey, GroupLeaderIndexKey::Pred>;
    using EntryIterator = RandomAccessIterator<UDEntryInOSS_EX>;
    using EntryForwardIterator = ForwardIterator<UDEntryInOSS_EX>;

    // An entry stream the open skipped.
    struct SkippedEntry {
        enum Reason { kUnreadable, kInvalid, kDuplicate };
        std::uint32_t id = 0;
        Reason reason = kUnreadable;
        // Validation faults of an invalid entry: field, error, index.
        struct Fault {
            int field = 0;
            int error = 0;
            int index = 0;
        };
        std::vector<Fault> faults;
    };

    // create false opens an existing file (read-only when it cannot be
    // written); true makes a new one, which must not exist. Throws the
    // container's exceptions, UDEntryBadFormatException for a header without
    // its zero byte, CorruptUDFile / WrongFileVersion / WrongLanguagePair for
    // a header naming another kind, version or language pair.
    UDFile_EX_50(const std::string& path, bool create, StreamFileOpener* opener = nullptr);
    ~UDFile_EX_50();
    UDFile_EX_50(const UDFile_EX_50&) = delete;
    UDFile_EX_50& operator=(const UDFile_EX_50&) = delete;

    const std::string& Path() const { return path_; }
    // True from the creation of a new file until its header is written out.
    bool IsDirty() const { return file_->IsWritingStream(); }
    bool IsWritable() const { return file_->IsWritable(); }
    std::uint32_t FileSize() const { return static_cast<std::uint32_t>(file_->FileSize()); }
    std::uint32_t EntryCount() const { return static_cast<std::uint32_t>(groupLeaders_.Size()); }
    // Writes out the header of a new file.
    void Flush();
    const std::vector<SkippedEntry>& SkippedEntries() const { return skipped_; }

    // The entry is normalised and validated first (InvalidEntry); one equal
    // to a stored entry throws NonUniqueEntry. On the new entry.
    EntryIterator AddEntry(const UDEntryInOSS_EX& entry);
    // EntryNotInFile when no stored entry compares equal. On the entry that
    // followed the removed one, or at the end.
    EntryIterator RemoveEntry(const UDEntryInOSS_EX& entry);
    // Replaces oldEntry by newEntry in one commit. A newEntry equal to
    // oldEntry (differing only in learning data or the always-use setting)
    // goes through ReplaceEntry; equal to another stored entry throws
    // NonUniqueEntry; oldEntry not stored throws EntryNotInFile. Nothing is
    // changed when it throws. On the new entry.
    EntryIterator UpdateEntry(const UDEntryInOSS_EX& oldEntry, const UDEntryInOSS_EX& newEntry);
    // Removes oldEntry and adds newEntry in one commit; the same failures.
    EntryIterator ReplaceEntry(const UDEntryInOSS_EX& oldEntry, const UDEntryInOSS_EX& newEntry);
    bool ContainsEqualEntry(const UDEntryInOSS_EX& entry) const;
    // A copy of the stored entry comparing equal (learning data and the
    // always-use setting aside); EntryNotInFile when none does.
    UDEntryInOSS_EX StoredEntryEqualTo(const UDEntryInOSS_EX& entry) const;

    // Nestable; the outermost end commits every change made since the
    // outermost begin.
    void BeginChangeBatch();
    void EndChangeBatch();
    // Drops the open batch whole (the file and the store as before it);
    // nothing when no batch is open.
    void AbandonChangeBatch();

    // Reloads the file when another process changed it; whether it did.
    // Iterators on entries still present keep their place.
    bool RefreshIfChanged();

    // Lookups. Words are compared with a to z upper-cased, nothing else.
    // Over the inflection index from the first key whose text is not below
    // the word, on to the index's end. longer: whether a longer index text
    // begins with the word.
    EntryIterator LookupInflection(const std::u16string& word, bool* longer = nullptr);
    // Each entry with a source form whose index text is the word, once, in
    // id order; then at its end.
    EntryForwardIterator LookupInitialSubstring(const std::u16string& word,
                                                bool* longer = nullptr);
    // Over the group-leader index, on the first entry whose group leader is
    // not below the word.
    EntryIterator FindInOrder(const std::u16string& word);
    // Every entry under every key whose text is the word, in key order.
    std::vector<UDEntryInOSS_EX> FindWord(const std::u16string& word, bool* longer = nullptr);
    // Whether, walking from p past keys whose text is the word (without case),
    // the next text begins with the word (without case).
    bool HasLongerKey(const InflectionIndex::SmartIterator& p, const std::u16string& word) const;
    // Every entry in dictionary order.
    EntryIterator Begin();
    // A random-access iterator on a copy of the position.
    EntryIterator MakeGroupLeaderIterator(const GroupLeaderIndex::SmartIterator& at);

    // A validated copy of the stored entry `id`; CorruptUDFile when it is not
    // stored or not valid.
    UDEntryInOSS_EX EntryCopy(std::uint32_t id) const;

private:
    struct Change;
    using Entries = std::vector<std::pair<std::uint32_t, std::unique_ptr<UDEntryInOSS_EX>>>;

    void WriteOrCheckHeader();
    Entries ReadEntries(MultiStreamFile& file, std::vector<SkippedEntry>& skipped);
    void Resync(Entries fresh, std::vector<SkippedEntry> skipped);
    void ResyncWithImage();
    void ReloadFromDisk();
    void ReloadOrResync();

    const UDEntryInOSS_EX* Cached(std::uint32_t id) const;
    void Cache(std::uint32_t id, std::unique_ptr<UDEntryInOSS_EX> entry);
    // Inserts both indexes' keys of a cached entry; false (and nothing
    // inserted) when an equal entry is indexed already.
    bool InsertKeys(std::uint32_t id, GroupLeaderIndex::SmartIterator* at = nullptr);
    // Erases both indexes' keys of an indexed entry; `at` (when given) ends
    // on the following entry.
    void EraseKeys(std::uint32_t id, GroupLeaderIndex::SmartIterator* at = nullptr);
    // The id of the stored entry comparing equal, 0 when none.
    std::uint32_t FindEqual(const UDEntryInOSS_EX& entry) const;
    UDEntryInOSS_EX Prepared(const UDEntryInOSS_EX& entry) const;

    void Check(const Change& change) const;
    EntryIterator Mutate(const Change& change);
    EntryIterator Apply(const Change& change);
    std::uint32_t WriteNewEntry(const UDEntryInOSS_EX& entry);
    GroupLeaderIndex::SmartIterator AddNow(const UDEntryInOSS_EX& entry);
    GroupLeaderIndex::SmartIterator RemoveNow(std::uint32_t id);
    void AbandonBatch();

    std::string path_;
    StreamFileOpener* opener_;
    std::unique_ptr<MultiStreamFile> file_;
    std::vector<std::unique_ptr<UDEntryInOSS_EX>> cache_;
    GroupLeaderIndex groupLeaders_;
    InflectionIndex inflections_;
    std::vector<SkippedEntry> skipped_;
    int batchDepth_ = 0;
    std::vector<Change> pending_;
};

// Letters a to z become A to Z; nothing else changes.
std::u16string UpperCaseIndexText(std::u16string text);

}  // namespace pennaro
