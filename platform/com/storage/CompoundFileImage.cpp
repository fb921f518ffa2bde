#include "platform/com/storage/CompoundFileImage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "platform/text/WideCharClass.h"

namespace pennaro::compound_file {

namespace {

// Deeper nesting than any program makes; a file past it is refused rather
// than read with unbounded recursion.
constexpr int kDeepestNesting = 256;
constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kPerFatSector = kSector / 4;
constexpr std::uint32_t kPerDifatSector = kSector / 4 - 1;
constexpr std::size_t kHeaderFatSlots = 109;

std::uint64_t TimeValue(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
FILETIME TimeOf(std::uint64_t value) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

CLSID ClsidOf(const std::uint8_t* b) {
    CLSID id;
    id.Data1 = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    id.Data2 = static_cast<WORD>(b[4] | (b[5] << 8));
    id.Data3 = static_cast<WORD>(b[6] | (b[7] << 8));
    std::memcpy(id.Data4, b + 8, 8);
    return id;
}

std::u16string Folded(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) c = ToWideUpper(c);
    return folded;
}

HRESULT ReadNode(const std::uint8_t* data, std::size_t size, const CheckedFile& checked, std::uint32_t index,
                 int depth, StorageImage* node) {
    if (depth > kDeepestNesting) return STG_E_DOCFILECORRUPT;
    const DirectoryEntry& entry = checked.entries[index];
    node->name = index == 0 ? std::u16string() : entry.name;
    node->isStream = entry.type == EntryType::Stream;
    node->clsid = ClsidOf(entry.clsid);
    node->stateBits = entry.stateBits;
    node->created = TimeOf(entry.created);
    node->modified = TimeOf(entry.modified);
    if (node->isStream) return ReadStream(data, size, checked, index, &node->bytes);
    std::set<std::u16string> names;
    for (std::uint32_t child : checked.children[index]) {
        // Two children of one name could not both be opened: the file is damaged.
        if (!names.insert(Folded(checked.entries[child].name)).second) return STG_E_DOCFILECORRUPT;
        StorageImage childNode;
        if (const HRESULT hr = ReadNode(data, size, checked, child, depth + 1, &childNode); FAILED(hr)) return hr;
        node->children.push_back(std::move(childNode));
    }
    return S_OK;
}

// The writer's plan of one directory entry.
struct PlannedEntry {
    const StorageImage* node = nullptr;
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    std::uint8_t color = 1;
    std::uint32_t start = kEndOfChain;
    std::uint64_t size = 0;
};

class Writer {
public:
    explicit Writer(const StorageImage& root) : root_(root) {}

    HRESULT Run(std::vector<std::uint8_t>* out) {
        entries_.push_back({&root_});
        if (const HRESULT hr = Plan(0, 0); FAILED(hr)) return hr;
        Lay();
        Emit(out);
        return S_OK;
    }

private:
    // Gives the children of entry `index` their entries and tree links.
    HRESULT Plan(std::uint32_t index, int depth) {
        if (depth > kDeepestNesting) return STG_E_INVALIDNAME;
        const StorageImage& node = *entries_[index].node;
        std::vector<const StorageImage*> sorted;
        for (const StorageImage& child : node.children) {
            if (child.name.empty() || child.name.size() > 31) return STG_E_INVALIDNAME;
            if (child.name.find(u'\0') != std::u16string::npos) return STG_E_INVALIDNAME;
            if (child.isStream && child.bytes.size() > std::numeric_limits<std::uint32_t>::max())
                return STG_E_MEDIUMFULL;
            sorted.push_back(&child);
        }
        std::sort(sorted.begin(), sorted.end(), [](const StorageImage* a, const StorageImage* b) {
            return CompareNames(a->name, b->name) < 0;
        });
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            if (CompareNames(sorted[i - 1]->name, sorted[i]->name) == 0) return STG_E_INVALIDNAME;
        }
        const std::uint32_t first = static_cast<std::uint32_t>(entries_.size());
        for (const StorageImage* child : sorted) entries_.push_back({child});
        if (!sorted.empty()) {
            const std::size_t n = sorted.size();
            int height = 0;
            while ((std::size_t{2} << height) - 1 < n) ++height;  // deepest level of a balanced tree
            const bool perfect = (std::size_t{2} << height) - 1 == n;
            entries_[index].child = Link(first, 0, n, 0, height, perfect);
        }
        for (std::uint32_t i = first; i < first + sorted.size(); ++i) {
            if (!entries_[i].node->isStream) {
                if (const HRESULT hr = Plan(i, depth + 1); FAILED(hr)) return hr;
            }
        }
        return S_OK;
    }

    // A balanced tree over entries [first + lo, first + hi): every level
    // full but the deepest, whose nodes are red, so each path holds the
    // same number of black nodes.
    std::uint32_t Link(std::uint32_t first, std::size_t lo, std::size_t hi, int depth, int height, bool perfect) {
        if (lo >= hi) return kNoStream;
        const std::size_t mid = lo + (hi - lo) / 2;
        PlannedEntry& entry = entries_[first + mid];
        entry.color = (depth == height && !perfect) ? 0 : 1;
        const std::uint32_t left = Link(first, lo, mid, depth + 1, height, perfect);
        const std::uint32_t right = Link(first, mid + 1, hi, depth + 1, height, perfect);
        entries_[first + mid].left = left;
        entries_[first + mid].right = right;
        return static_cast<std::uint32_t>(first + mid);
    }

    static std::uint32_t SectorsFor(std::uint64_t bytes) {
        return static_cast<std::uint32_t>((bytes + kSector - 1) / kSector);
    }

    // Places every chain and sizes the tables.
    void Lay() {
        // The mini stream first: it decides the root's chain.
        for (std::size_t i = 1; i < entries_.size(); ++i) {
            PlannedEntry& entry = entries_[i];
            if (!entry.node->isStream) continue;
            entry.size = entry.node->bytes.size();
            if (entry.size == 0 || entry.size >= kMiniStreamCutoff) continue;
            entry.start = static_cast<std::uint32_t>(miniFat_.size());
            const std::uint32_t count = static_cast<std::uint32_t>((entry.size + kMiniSectorSize - 1) / kMiniSectorSize);
            for (std::uint32_t k = 0; k < count; ++k)
                miniFat_.push_back(k + 1 == count ? kEndOfChain : entry.start + k + 1);
        }
        const std::uint64_t miniBytes = static_cast<std::uint64_t>(miniFat_.size()) * kMiniSectorSize;
        // Sectors after the tables: directory, mini table, mini stream, long streams.
        directoryCount_ = SectorsFor(entries_.size() * kDirectoryEntrySize);
        miniFatCount_ = SectorsFor(miniFat_.size() * 4);
        miniStreamCount_ = SectorsFor(miniBytes);
        std::uint64_t data = directoryCount_ + miniFatCount_ + miniStreamCount_;
        for (const PlannedEntry& entry : entries_) {
            if (entry.node->isStream && entry.size >= kMiniStreamCutoff) data += SectorsFor(entry.size);
        }
        // The tables must cover themselves too.
        fatCount_ = 0;
        difatCount_ = 0;
        for (;;) {
            const std::uint64_t total = data + fatCount_ + difatCount_;
            const std::uint32_t fat = static_cast<std::uint32_t>((total + kPerFatSector - 1) / kPerFatSector);
            const std::uint32_t difat =
                fat > kHeaderFatSlots ? static_cast<std::uint32_t>((fat - kHeaderFatSlots + kPerDifatSector - 1) / kPerDifatSector) : 0;
            if (fat == fatCount_ && difat == difatCount_) break;
            fatCount_ = fat;
            difatCount_ = difat;
        }
        total_ = static_cast<std::uint32_t>(data + fatCount_ + difatCount_);
        fat_.assign(static_cast<std::size_t>(fatCount_) * kPerFatSector, kFreeSector);
        std::uint32_t next = 0;
        for (std::uint32_t i = 0; i < fatCount_; ++i) fat_[next++] = kFatSector;
        difatStart_ = difatCount_ ? next : kEndOfChain;
        for (std::uint32_t i = 0; i < difatCount_; ++i) fat_[next++] = kDifatSector;
        directoryStart_ = Chain(next, directoryCount_);
        miniFatStart_ = miniFatCount_ ? Chain(next, miniFatCount_) : kEndOfChain;
        entries_[0].start = miniStreamCount_ ? Chain(next, miniStreamCount_) : kEndOfChain;
        entries_[0].size = miniBytes;
        for (PlannedEntry& entry : entries_) {
            if (entry.node->isStream && entry.size >= kMiniStreamCutoff)
                entry.start = Chain(next, SectorsFor(entry.size));
        }
    }

    // Claims `count` sectors from `next` as one chain; returns its start.
    std::uint32_t Chain(std::uint32_t& next, std::uint32_t count) {
        const std::uint32_t start = next;
        for (std::uint32_t k = 0; k < count; ++k, ++next) fat_[next] = k + 1 == count ? kEndOfChain : next + 1;
        return start;
    }

    static void Put16(std::uint8_t* at, std::uint16_t v) {
        at[0] = static_cast<std::uint8_t>(v);
        at[1] = static_cast<std::uint8_t>(v >> 8);
    }
    static void Put32(std::uint8_t* at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    static void Put64(std::uint8_t* at, std::uint64_t v) {
        Put32(at, static_cast<std::uint32_t>(v));
        Put32(at + 4, static_cast<std::uint32_t>(v >> 32));
    }
    std::uint8_t* SectorAt(std::vector<std::uint8_t>& out, std::uint32_t index) const {
        return out.data() + kHeaderSize + static_cast<std::size_t>(index) * kSector;
    }

    void Emit(std::vector<std::uint8_t>* result) const {
        std::vector<std::uint8_t>& out = *result;
        out.assign(kHeaderSize + static_cast<std::size_t>(total_) * kSector, 0);
        std::uint8_t* h = out.data();
        std::memcpy(h, kSignature, sizeof kSignature);
        Put16(h + 24, 0x003E);
        Put16(h + 26, 3);
        Put16(h + 28, 0xFFFE);
        Put16(h + 30, 9);
        Put16(h + 32, 6);
        Put32(h + 44, fatCount_);
        Put32(h + 48, directoryStart_);
        Put32(h + 56, kMiniStreamCutoff);
        Put32(h + 60, miniFatStart_);
        Put32(h + 64, miniFatCount_);
        Put32(h + 68, difatStart_);
        Put32(h + 72, difatCount_);
        // Where the allocation table's sectors are: the header's list, then the extension sectors.
        for (std::uint32_t i = 0; i < kHeaderFatSlots; ++i) Put32(h + 76 + i * 4, i < fatCount_ ? i : kFreeSector);
        for (std::uint32_t d = 0; d < difatCount_; ++d) {
            std::uint8_t* s = SectorAt(out, difatStart_ + d);
            for (std::uint32_t i = 0; i < kPerDifatSector; ++i) {
                const std::uint64_t fat = kHeaderFatSlots + static_cast<std::uint64_t>(d) * kPerDifatSector + i;
                Put32(s + i * 4, fat < fatCount_ ? static_cast<std::uint32_t>(fat) : kFreeSector);
            }
            Put32(s + kPerDifatSector * 4, d + 1 < difatCount_ ? difatStart_ + d + 1 : kEndOfChain);
        }
        for (std::size_t i = 0; i < fat_.size(); ++i) Put32(SectorAt(out, 0) + i * 4, fat_[i]);
        // The directory, unused slots included.
        std::uint8_t* directory = SectorAt(out, directoryStart_);
        for (std::size_t i = 0; i < static_cast<std::size_t>(directoryCount_) * kSector / kDirectoryEntrySize; ++i) {
            std::uint8_t* e = directory + i * kDirectoryEntrySize;
            Put32(e + 68, kNoStream);
            Put32(e + 72, kNoStream);
            Put32(e + 76, kNoStream);
            if (i >= entries_.size()) continue;
            const PlannedEntry& entry = entries_[i];
            const StorageImage& node = *entry.node;
            const std::u16string name = i == 0 ? std::u16string(u"Root Entry") : node.name;
            for (std::size_t k = 0; k < name.size(); ++k) Put16(e + k * 2, name[k]);
            Put16(e + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
            e[66] = static_cast<std::uint8_t>(i == 0 ? EntryType::Root : node.isStream ? EntryType::Stream : EntryType::Storage);
            e[67] = i == 0 ? 1 : entry.color;
            Put32(e + 68, entry.left);
            Put32(e + 72, entry.right);
            Put32(e + 76, entry.child);
            if (!node.isStream) {
                Put32(e + 80, node.clsid.Data1);
                Put16(e + 84, node.clsid.Data2);
                Put16(e + 86, node.clsid.Data3);
                std::memcpy(e + 88, node.clsid.Data4, 8);
                Put32(e + 96, node.stateBits);
                Put64(e + 100, TimeValue(node.created));
                Put64(e + 108, TimeValue(node.modified));
            }
            Put32(e + 116, entry.start);
            Put64(e + 120, entry.size);
        }
        for (std::size_t i = 0; i < miniFat_.size(); ++i) Put32(SectorAt(out, miniFatStart_) + i * 4, miniFat_[i]);
        for (std::size_t i = miniFat_.size(); i < static_cast<std::size_t>(miniFatCount_) * kPerFatSector; ++i)
            Put32(SectorAt(out, miniFatStart_) + i * 4, kFreeSector);
        // Stream bytes: the chains are laid out in order, so each is one run of sectors.
        for (std::size_t i = 1; i < entries_.size(); ++i) {
            const PlannedEntry& entry = entries_[i];
            if (!entry.node->isStream || entry.size == 0) continue;
            std::uint8_t* at = entry.size < kMiniStreamCutoff
                                   ? SectorAt(out, entries_[0].start) + static_cast<std::size_t>(entry.start) * kMiniSectorSize
                                   : SectorAt(out, entry.start);
            std::memcpy(at, entry.node->bytes.data(), entry.node->bytes.size());
        }
    }

    const StorageImage& root_;
    std::vector<PlannedEntry> entries_;
    std::vector<std::uint32_t> fat_, miniFat_;
    std::uint32_t fatCount_ = 0, difatCount_ = 0, directoryCount_ = 0, miniFatCount_ = 0, miniStreamCount_ = 0;
    std::uint32_t difatStart_ = kEndOfChain, directoryStart_ = kEndOfChain, miniFatStart_ = kEndOfChain;
    std::uint32_t total_ = 0;
};

}  // namespace

HRESULT ReadImage(const std::uint8_t* data, std::size_t size, const CheckedFile& checked, StorageImage* root) {
    if (root == nullptr) return E_POINTER;
    if (checked.entries.empty()) return STG_E_DOCFILECORRUPT;
    StorageImage read;
    if (const HRESULT hr = ReadNode(data, size, checked, 0, 0, &read); FAILED(hr)) return hr;
    *root = std::move(read);
    return S_OK;
}

HRESULT LoadImage(const std::vector<std::uint8_t>& data, StorageImage* root) {
    CheckedFile checked;
    if (const HRESULT hr = Check(data, &checked); FAILED(hr)) return hr;
    return ReadImage(data.data(), data.size(), checked, root);
}

HRESULT WriteImage(const StorageImage& root, std::vector<std::uint8_t>* out) {
    if (out == nullptr) return E_POINTER;
    if (root.isStream) return STG_E_INVALIDPARAMETER;
    return Writer(root).Run(out);
}

}  // namespace pennaro::compound_file
