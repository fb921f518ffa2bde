#include "engine/ej/userdict/UDFile_EX_50.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/ej/streamfile/StreamFileFormat.h"
#include "engine/ej/userdict/UDFileIterators.h"
#include "engine/ej/userdict/UserDictExceptions.h"

namespace pennaro {

namespace {

using GroupLeaderRep = UDFile_EX_50_RandomAccessIteratorRep<UDFile_EX_50::GroupLeaderIndex>;
using InflectionRep = UDFile_EX_50_RandomAccessIteratorRep<UDFile_EX_50::InflectionIndex>;

// A change that meets another process's commit is applied again after a
// reload; this many tries before the conflict is reported.
constexpr int kCommitAttempts = 8;
constexpr std::size_t kCacheGrowth = 10000;
// Headers are a few lines; a longer stream 1 is not one.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

struct HeaderPair {
    const char* key;
    const char* value;
};
constexpr HeaderPair kHeaderPairs[] = {
    {"FileType", "Quillon User Dictionary"},
    {"FileVersion", "5.2"},
    {"LanguagePair", "English to Japanese"},
};

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

// "key=value" lines separated by line feeds; blanks around keys and values
// do not count; the first line of a key holds; lines without "=" are ignored.
std::string HeaderValue(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const auto equals = line.find('=');
        if (equals != std::string_view::npos && Trimmed(line.substr(0, equals)) == key) {
            return std::string(Trimmed(line.substr(equals + 1)));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

bool EqualWithoutCase(char16_t a, char16_t b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    return lower(a) == lower(b);
}

bool EqualWithoutCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return EqualWithoutCase(x, y); });
}

bool StartsWithoutCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && EqualWithoutCase(text.substr(0, prefix.size()), prefix);
}

// Every stored field equal, learning data included.
bool IdenticalEntries(const UDEntryInOSS_EX& a, const UDEntryInOSS_EX& b) {
    if (!a.Equals(b) || a.AlwaysUse() != b.AlwaysUse()) return false;
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        if (a.LearningCount(i) != b.LearningCount(i) || a.LearningFlags(i) != b.LearningFlags(i)) {
            return false;
        }
    }
    return true;
}

class FaultCollector : public UDEntryInOSS_EX::ErrorCallback {
public:
    void Report(int field, int error, int index, const char*) override {
        faults.push_back({field, error, index});
    }
    std::vector<UDFile_EX_50::SkippedEntry::Fault> faults;
};

}  // namespace

std::u16string UpperCaseIndexText(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return text;
}

const std::string& UDFile_EX_50::HeaderText() {
    static const std::string text = [] {
        std::string bytes;
        for (const HeaderPair& pair : kHeaderPairs) {
            if (!bytes.empty()) bytes += '\n';
            bytes += std::string(pair.key) + "=" + pair.value;
        }
        bytes += '\0';
        return bytes;
    }();
    return text;
}

bool UDFile_EX_50::InflectionIndexKey::Pred::operator()(const InflectionIndexKey& a,
                                                        const InflectionIndexKey& b) const {
    if (const int order = a.text.compare(b.text); order != 0) return order < 0;
    if (a.entryId != b.entryId) return a.entryId < b.entryId;
    return a.form < b.form;
}

bool UDFile_EX_50::GroupLeaderIndexKey::Pred::operator()(const GroupLeaderIndexKey& a,
                                                         const GroupLeaderIndexKey& b) const {
    static const UDEntryInOSS_EX kMissing;
    auto entryOf = [this](const GroupLeaderIndexKey& key) -> const UDEntryInOSS_EX& {
        if (key.entry != nullptr) return *key.entry;
        const UDEntryInOSS_EX* cached = store_->Cached(key.entryId);
        return cached != nullptr ? *cached : kMissing;  // indexed entries are always cached
    };
    return CompareUDEntries(entryOf(a), entryOf(b)) < 0;
}

struct UDFile_EX_50::Change {
    enum Kind { kAdd, kRemove, kReplace };
    Kind kind;
    UDEntryInOSS_EX entry;     // added, removed, or the old one of a replace
    UDEntryInOSS_EX newEntry;  // of a replace
};

UDFile_EX_50::UDFile_EX_50(const std::string& path, bool create, StreamFileOpener* opener)
    : path_(path),
      opener_(opener),
      file_(std::make_unique<MultiStreamFile>(
          kFileKind, path, create ? MultiStreamFile::kCreateNew : MultiStreamFile::kOpenExisting,
          opener)),
      groupLeaders_(GroupLeaderIndexKey::Pred(this)) {
    WriteOrCheckHeader();
    if (!file_->IsWritingStream()) {
        std::vector<SkippedEntry> skipped;
        Entries entries = ReadEntries(*file_, skipped);
        Resync(std::move(entries), std::move(skipped));
    }
}

UDFile_EX_50::~UDFile_EX_50() {
    // A batch left open is not committed: the container drops it.
    if (batchDepth_ > 0) file_->AbandonChangeBatch();
}

void UDFile_EX_50::WriteOrCheckHeader() {
    if (file_->IsWritingStream()) {
        const std::string& header = HeaderText();
        int written = 0;
        file_->Write(header.data(), static_cast<unsigned>(header.size()), &written);
        return;
    }
    file_->OpenStream(1);
    std::string text;
    for (;;) {
        char byte = 0;
        int read = 0;
        file_->Read(&byte, 1, &read);
        if (read != 1 || text.size() > kMaxHeaderBytes) throw UDEntryBadFormatException(path_);
        if (byte == '\0') break;
        text += byte;
    }
    if (HeaderValue(text, kHeaderPairs[0].key) != kHeaderPairs[0].value) throw CorruptUDFile(path_);
    if (HeaderValue(text, kHeaderPairs[1].key) != kHeaderPairs[1].value) throw WrongFileVersion(path_);
    if (HeaderValue(text, kHeaderPairs[2].key) != kHeaderPairs[2].value) throw WrongLanguagePair(path_);
}

UDFile_EX_50::Entries UDFile_EX_50::ReadEntries(MultiStreamFile& file,
                                                std::vector<SkippedEntry>& skipped) {
    Entries entries;
    if (file.IsWritingStream()) return entries;  // a new file has none
    file.BeginBulkRead();
    file.OpenStream(1);
    for (;;) {
        file.NextStream();
        const std::uint32_t id = file.CurrentStreamID();
        if (id == 1) break;
        auto entry = std::make_unique<UDEntryInOSS_EX>();
        try {
            entry->Read(file);
        } catch (const FileException&) {
            // Too short, a code out of range, or a damaged block chain.
            skipped.push_back({id, SkippedEntry::kUnreadable, {}});
            continue;
        }
        if (!entry->Validate(nullptr)) {
            FaultCollector collector;
            UDEntryInOSS_EX reported = *entry;
            reported.Validate(&collector);
            skipped.push_back({id, SkippedEntry::kInvalid, std::move(collector.faults)});
            continue;
        }
        entries.emplace_back(id, std::move(entry));
    }
    file.EndBulkRead();
    return entries;
}

void UDFile_EX_50::Resync(Entries fresh, std::vector<SkippedEntry> skipped) {
    std::unordered_map<std::uint32_t, UDEntryInOSS_EX*> freshById;
    for (auto& [id, entry] : fresh) freshById.emplace(id, entry.get());

    // Entries gone or changed leave the indexes first, while their old
    // content still orders their keys.
    std::vector<std::uint32_t> indexed;
    indexed.reserve(groupLeaders_.Size());
    for (const GroupLeaderIndexKey& key : groupLeaders_) indexed.push_back(key.entryId);
    for (std::uint32_t id : indexed) {
        const auto found = freshById.find(id);
        if (found != freshById.end() && IdenticalEntries(*cache_[id], *found->second)) {
            found->second = nullptr;  // kept as it is
            continue;
        }
        EraseKeys(id);
        cache_[id].reset();
    }
    for (auto& [id, entry] : fresh) {
        if (freshById[id] == nullptr) continue;
        Cache(id, std::move(entry));
        if (!InsertKeys(id)) {
            cache_[id].reset();
            skipped.push_back({id, SkippedEntry::kDuplicate, {}});
        }
    }
    std::sort(skipped.begin(), skipped.end(),
              [](const SkippedEntry& a, const SkippedEntry& b) { return a.id < b.id; });
    skipped_ = std::move(skipped);
}

void UDFile_EX_50::ResyncWithImage() {
    std::vector<SkippedEntry> skipped;
    Entries entries = ReadEntries(*file_, skipped);
    Resync(std::move(entries), std::move(skipped));
}

void UDFile_EX_50::ReloadFromDisk() {
    auto fresh = std::make_unique<MultiStreamFile>(kFileKind, path_, MultiStreamFile::kOpenExisting,
                                                   opener_);
    std::swap(file_, fresh);
    try {
        WriteOrCheckHeader();
        std::vector<SkippedEntry> skipped;
        Entries entries = ReadEntries(*file_, skipped);
        fresh.reset();
        Resync(std::move(entries), std::move(skipped));
    } catch (...) {
        if (fresh) std::swap(file_, fresh);
        throw;
    }
}

void UDFile_EX_50::ReloadOrResync() {
    try {
        ReloadFromDisk();
    } catch (...) {
        // The file cannot be read again: the store goes back to the image,
        // which no longer holds the failed change.
        ResyncWithImage();
        throw;
    }
}

const UDEntryInOSS_EX* UDFile_EX_50::Cached(std::uint32_t id) const {
    return id < cache_.size() ? cache_[id].get() : nullptr;
}

void UDFile_EX_50::Cache(std::uint32_t id, std::unique_ptr<UDEntryInOSS_EX> entry) {
    if (id >= cache_.size()) {
        // Grows in steps, but never past the highest id the file can hold.
        const std::size_t ceiling = std::max<std::size_t>(id + 1, file_->FileSize() / streamfile::kBlockSize);
        cache_.resize(std::min(ceiling, std::max<std::size_t>(id + 1, cache_.size() + kCacheGrowth)));
    }
    // Orders compare group leaders; knowing it now keeps concurrent
    // lookups from writing the entry's cached index.
    if (entry) entry->HeadFormIndex();
    cache_[id] = std::move(entry);
}

bool UDFile_EX_50::InsertKeys(std::uint32_t id, GroupLeaderIndex::SmartIterator* at) {
    auto [position, inserted] = groupLeaders_.InsertNew(GroupLeaderIndexKey{id, nullptr});
    if (!inserted) return false;
    const UDEntryInOSS_EX& entry = *cache_[id];
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        if (entry.SourceForm(i).empty()) continue;
        inflections_.Insert(InflectionIndexKey{UpperCaseIndexText(entry.InflectionKey(i)), id,
                                               static_cast<std::uint8_t>(i)});
    }
    if (at != nullptr) *at = position;
    return true;
}

void UDFile_EX_50::EraseKeys(std::uint32_t id, GroupLeaderIndex::SmartIterator* at) {
    const UDEntryInOSS_EX& entry = *cache_[id];
    if (at != nullptr) {
        groupLeaders_.EraseAt(*at);
    } else {
        groupLeaders_.EraseKey(GroupLeaderIndexKey{id, nullptr});
    }
    for (int i = 0; i < kUDEntryFormSlots; ++i) {
        if (entry.SourceForm(i).empty()) continue;
        inflections_.EraseKey(InflectionIndexKey{UpperCaseIndexText(entry.InflectionKey(i)), id,
                                                 static_cast<std::uint8_t>(i)});
    }
}

std::uint32_t UDFile_EX_50::FindEqual(const UDEntryInOSS_EX& entry) const {
    const GroupLeaderIndexKey* key = groupLeaders_.FindKey(GroupLeaderIndexKey{0, &entry});
    return key != nullptr ? key->entryId : 0;
}

bool UDFile_EX_50::ContainsEqualEntry(const UDEntryInOSS_EX& entry) const {
    const std::uint32_t id = FindEqual(entry);
    return id != 0 && entry.Equals(*cache_[id]);
}

UDEntryInOSS_EX UDFile_EX_50::StoredEntryEqualTo(const UDEntryInOSS_EX& entry) const {
    const std::uint32_t id = FindEqual(entry);
    if (id == 0) throw EntryNotInFile(path_);
    return EntryCopy(id);
}

UDEntryInOSS_EX UDFile_EX_50::EntryCopy(std::uint32_t id) const {
    const UDEntryInOSS_EX* cached = Cached(id);
    if (cached == nullptr) throw CorruptUDFile(path_);
    UDEntryInOSS_EX copy = *cached;
    if (!copy.Validate(nullptr)) throw CorruptUDFile(path_);
    return copy;
}

UDEntryInOSS_EX UDFile_EX_50::Prepared(const UDEntryInOSS_EX& entry) const {
    UDEntryInOSS_EX copy = entry;
    copy.Normalize();
    if (!copy.Validate(nullptr)) throw InvalidEntry(path_);
    return copy;
}

void UDFile_EX_50::Flush() { file_->CloseStream(); }

// Changes --------------------------------------------------------------------

UDFile_EX_50::EntryIterator UDFile_EX_50::AddEntry(const UDEntryInOSS_EX& entry) {
    return Apply(Change{Change::kAdd, Prepared(entry), {}});
}

UDFile_EX_50::EntryIterator UDFile_EX_50::RemoveEntry(const UDEntryInOSS_EX& entry) {
    return Apply(Change{Change::kRemove, entry, {}});
}

UDFile_EX_50::EntryIterator UDFile_EX_50::UpdateEntry(const UDEntryInOSS_EX& oldEntry,
                                                      const UDEntryInOSS_EX& newEntry) {
    // Adding the new entry and removing the old one, or replacing an entry by
    // one differing only in learning data, are both one replacement here: a
    // single commit that checks everything before it changes anything.
    return Apply(Change{Change::kReplace, oldEntry, Prepared(newEntry)});
}

UDFile_EX_50::EntryIterator UDFile_EX_50::ReplaceEntry(const UDEntryInOSS_EX& oldEntry,
                                                       const UDEntryInOSS_EX& newEntry) {
    return Apply(Change{Change::kReplace, oldEntry, Prepared(newEntry)});
}

void UDFile_EX_50::Check(const Change& change) const {
    if (!file_->IsWritable()) throw FileAccessDenied(path_);
    switch (change.kind) {
    case Change::kAdd:
        if (FindEqual(change.entry) != 0) throw NonUniqueEntry(path_);
        break;
    case Change::kRemove:
        if (FindEqual(change.entry) == 0) throw EntryNotInFile(path_);
        break;
    case Change::kReplace: {
        const std::uint32_t oldId = FindEqual(change.entry);
        if (oldId == 0) throw EntryNotInFile(path_);
        const std::uint32_t newId = FindEqual(change.newEntry);
        if (newId != 0 && newId != oldId) throw NonUniqueEntry(path_);
        break;
    }
    }
}

UDFile_EX_50::EntryIterator UDFile_EX_50::Mutate(const Change& change) {
    switch (change.kind) {
    case Change::kAdd:
        return MakeGroupLeaderIterator(AddNow(change.entry));
    case Change::kRemove:
        return MakeGroupLeaderIterator(RemoveNow(FindEqual(change.entry)));
    case Change::kReplace:
        RemoveNow(FindEqual(change.entry));
        return MakeGroupLeaderIterator(AddNow(change.newEntry));
    }
    throw std::logic_error("unknown change");
}

UDFile_EX_50::EntryIterator UDFile_EX_50::Apply(const Change& change) {
    Check(change);
    if (batchDepth_ > 0) {
        EntryIterator at;
        try {
            at = Mutate(change);
        } catch (...) {
            AbandonBatch();
            throw;
        }
        pending_.push_back(change);
        return at;
    }
    for (int attempt = 1;; ++attempt) {
        file_->BeginChangeBatch();
        EntryIterator at;
        try {
            at = Mutate(change);
        } catch (...) {
            file_->AbandonChangeBatch();
            ResyncWithImage();
            throw;
        }
        try {
            file_->EndChangeBatch();
            return at;
        } catch (const FileChangedOnDisk&) {
            at = EntryIterator();
            ReloadOrResync();
            if (attempt == kCommitAttempts) throw;
            Check(change);
        } catch (...) {
            at = EntryIterator();
            ResyncWithImage();
            throw;
        }
    }
}

std::uint32_t UDFile_EX_50::WriteNewEntry(const UDEntryInOSS_EX& entry) {
    const std::uint32_t id = file_->NewStream();
    entry.Write(*file_);
    file_->CloseStream();
    Cache(id, std::make_unique<UDEntryInOSS_EX>(entry));
    return id;
}

UDFile_EX_50::GroupLeaderIndex::SmartIterator UDFile_EX_50::AddNow(const UDEntryInOSS_EX& entry) {
    const std::uint32_t id = WriteNewEntry(entry);
    GroupLeaderIndex::SmartIterator at;
    if (!InsertKeys(id, &at)) throw std::logic_error("an equal entry is indexed");
    return at;
}

UDFile_EX_50::GroupLeaderIndex::SmartIterator UDFile_EX_50::RemoveNow(std::uint32_t id) {
    GroupLeaderIndex::SmartIterator at = groupLeaders_.Find(GroupLeaderIndexKey{id, nullptr});
    EraseKeys(id, &at);
    file_->DeleteStream(id);
    cache_[id].reset();
    return at;
}

void UDFile_EX_50::BeginChangeBatch() {
    if (batchDepth_++ == 0) file_->BeginChangeBatch();
}

void UDFile_EX_50::AbandonBatch() {
    batchDepth_ = 0;
    pending_.clear();
    file_->AbandonChangeBatch();
    ResyncWithImage();
}

void UDFile_EX_50::AbandonChangeBatch() {
    if (batchDepth_ > 0) AbandonBatch();
}

void UDFile_EX_50::EndChangeBatch() {
    if (batchDepth_ == 0) return;  // abandoned by a failed change
    if (--batchDepth_ > 0) return;
    std::vector<Change> changes = std::move(pending_);
    pending_.clear();
    for (int attempt = 1;; ++attempt) {
        try {
            file_->EndChangeBatch();
            return;
        } catch (const FileChangedOnDisk&) {
            ReloadOrResync();
            if (attempt == kCommitAttempts) throw;
        } catch (...) {
            ResyncWithImage();
            throw;
        }
        // Apply the batch again over the other process's commit.
        file_->BeginChangeBatch();
        try {
            for (const Change& change : changes) {
                Check(change);
                Mutate(change);
            }
        } catch (...) {
            file_->AbandonChangeBatch();
            ResyncWithImage();
            throw;
        }
    }
}

bool UDFile_EX_50::RefreshIfChanged() {
    if (batchDepth_ > 0 || !file_->ChangedOnDisk()) return false;
    ReloadFromDisk();
    return true;
}

// Lookups --------------------------------------------------------------------

UDFile_EX_50::EntryIterator UDFile_EX_50::MakeGroupLeaderIterator(
    const GroupLeaderIndex::SmartIterator& at) {
    return EntryIterator(new GroupLeaderRep(at, groupLeaders_, *this));
}

UDFile_EX_50::EntryIterator UDFile_EX_50::Begin() {
    return MakeGroupLeaderIterator(groupLeaders_.Begin());
}

UDFile_EX_50::EntryIterator UDFile_EX_50::LookupInflection(const std::u16string& word,
                                                           bool* longer) {
    auto at = inflections_.LowerBound(InflectionIndexKey{UpperCaseIndexText(word), 0, 0});
    if (longer != nullptr) *longer = HasLongerKey(at, word);
    return EntryIterator(new InflectionRep(std::move(at), inflections_, *this));
}

UDFile_EX_50::EntryForwardIterator UDFile_EX_50::LookupInitialSubstring(const std::u16string& word,
                                                                        bool* longer) {
    std::u16string upper = UpperCaseIndexText(word);
    auto at = inflections_.LowerBound(InflectionIndexKey{upper, 0, 0});
    if (longer != nullptr) *longer = HasLongerKey(at, word);
    return EntryForwardIterator(
        new UDFile_EX_50_ForwardIteratorRep_InitialSubstring(std::move(at), *this, std::move(upper)));
}

bool UDFile_EX_50::HasLongerKey(const InflectionIndex::SmartIterator& p,
                                const std::u16string& word) const {
    InflectionIndex::SmartIterator at = p;
    while (!at.AtEnd() && EqualWithoutCase(at->text, word)) at.Next();
    return !at.AtEnd() && StartsWithoutCase(at->text, word);
}

UDFile_EX_50::EntryIterator UDFile_EX_50::FindInOrder(const std::u16string& word) {
    UDEntryInOSS_EX probe;
    probe.SetSourceForm(0, word);
    return MakeGroupLeaderIterator(groupLeaders_.LowerBound(GroupLeaderIndexKey{0, &probe}));
}

std::vector<UDEntryInOSS_EX> UDFile_EX_50::FindWord(const std::u16string& word, bool* longer) {
    if (longer != nullptr) *longer = false;
    std::vector<UDEntryInOSS_EX> found;
    auto at = inflections_.LowerBound(InflectionIndexKey{UpperCaseIndexText(word), 0, 0});
    for (; !at.AtEnd() && EqualWithoutCase(at->text, word); at.Next()) {
        found.push_back(EntryCopy(at->entryId));
    }
    if (longer != nullptr && !at.AtEnd()) *longer = StartsWithoutCase(at->text, word);
    return found;
}

}  // namespace pennaro
