#include "platform/com/storage/CompoundFileCheck.h"

#include <algorithm>
#include <cstring>

namespace pennaro::compound_file {

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t U64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}

char16_t Upper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0xFF41 + 0xFF21);
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return static_cast<char16_t>(c - 0x20);
    return c;
}

class Checker {
public:
    Checker(const std::uint8_t* data, std::size_t size, CheckedFile* out) : data_(data), size_(size), out_(*out) {}

    HRESULT Run() {
        if (HRESULT hr = Header(); FAILED(hr)) return hr;
        if (!FatSectors()) return STG_E_DOCFILECORRUPT;
        std::vector<std::uint32_t> directory;
        if (!Chain(directoryStart_, &directory, /*owner=*/1) || directory.empty()) return STG_E_DOCFILECORRUPT;
        if (out_.majorVersion == 4 && directorySectors_ != 0 && directorySectors_ != directory.size())
            return STG_E_DOCFILECORRUPT;
        if (!Entries(directory)) return STG_E_DOCFILECORRUPT;
        if (!MiniTables()) return STG_E_DOCFILECORRUPT;
        if (!Tree()) return STG_E_DOCFILECORRUPT;
        if (!Streams()) return STG_E_DOCFILECORRUPT;
        return S_OK;
    }

private:
    HRESULT Header() {
        if (size_ < kHeaderSize || !HasSignature(data_, size_)) return STG_E_INVALIDHEADER;
        const std::uint8_t* h = data_;
        out_.majorVersion = U16(h + 26);
        if (U16(h + 28) != 0xFFFE) return STG_E_INVALIDHEADER;
        const std::uint16_t shift = U16(h + 30);
        if (!((out_.majorVersion == 3 && shift == 9) || (out_.majorVersion == 4 && shift == 12)))
            return STG_E_INVALIDHEADER;
        if (U16(h + 32) != 6 || U32(h + 56) != kMiniStreamCutoff) return STG_E_INVALIDHEADER;
        out_.sectorSize = 1u << shift;
        // Version 4 files keep the rest of the first sector after the header.
        const std::size_t firstSector = out_.sectorSize;
        if (size_ < firstSector) return STG_E_INVALIDHEADER;
        out_.sectorCount = static_cast<std::uint32_t>(
            std::min<std::size_t>((size_ - firstSector + out_.sectorSize - 1) / out_.sectorSize, kMaxRegularSector));
        directorySectors_ = U32(h + 40);
        fatSectors_ = U32(h + 44);
        directoryStart_ = U32(h + 48);
        miniFatStart_ = U32(h + 60);
        miniFatSectors_ = U32(h + 64);
        difatStart_ = U32(h + 68);
        difatSectors_ = U32(h + 72);
        if (out_.majorVersion == 3 && directorySectors_ != 0) return STG_E_INVALIDHEADER;
        // Counts past the file cannot be right.
        if (fatSectors_ > out_.sectorCount || difatSectors_ > out_.sectorCount || miniFatSectors_ > out_.sectorCount)
            return STG_E_INVALIDHEADER;
        used_.assign(out_.sectorCount, 0);
        return S_OK;
    }

    const std::uint8_t* Sector(std::uint32_t index) const {
        return data_ + out_.sectorSize + static_cast<std::size_t>(index) * out_.sectorSize;
    }
    // A sector wholly in the file (the last may be short: its missing bytes read as zero would
    // change nothing we trust, but a table or directory sector must be whole).
    bool Whole(std::uint32_t index) const {
        return index < out_.sectorCount &&
               out_.sectorSize + (static_cast<std::size_t>(index) + 1) * out_.sectorSize <= size_;
    }
    bool Claim(std::uint32_t index, std::uint8_t owner) {
        if (index >= out_.sectorCount || used_[index]) return false;
        used_[index] = owner;
        return true;
    }

    bool FatSectors() {
        std::vector<std::uint32_t> locations;
        for (std::size_t i = 0; i < 109; ++i) {
            const std::uint32_t at = U32(data_ + 76 + i * 4);
            if (at == kFreeSector) continue;
            if (locations.size() >= fatSectors_) return false;
            locations.push_back(at);
        }
        std::uint32_t next = difatStart_;
        const std::uint32_t perSector = out_.sectorSize / 4 - 1;
        for (std::uint32_t n = 0; n < difatSectors_; ++n) {
            if (!Whole(next) || !Claim(next, 2)) return false;
            const std::uint8_t* s = Sector(next);
            for (std::uint32_t i = 0; i < perSector; ++i) {
                const std::uint32_t at = U32(s + i * 4);
                if (at == kFreeSector) continue;
                if (locations.size() >= fatSectors_) return false;
                locations.push_back(at);
            }
            next = U32(s + perSector * 4);
        }
        if (difatSectors_ == 0 ? (difatStart_ != kEndOfChain && difatStart_ != kFreeSector)
                               : (next != kEndOfChain && next != kFreeSector))
            return false;
        if (locations.size() != fatSectors_) return false;
        for (std::uint32_t at : locations) {
            if (!Whole(at) || !Claim(at, 3)) return false;
            const std::uint8_t* s = Sector(at);
            for (std::uint32_t i = 0; i < out_.sectorSize / 4; ++i) out_.fat.push_back(U32(s + i * 4));
        }
        // The table marks its own sectors and the extension sectors.
        for (std::uint32_t i = 0; i < out_.sectorCount && i < out_.fat.size(); ++i) {
            if (used_[i] == 3 && out_.fat[i] != kFatSector) return false;
            if (used_[i] == 2 && out_.fat[i] != kDifatSector) return false;
        }
        return true;
    }

    // Follows a chain of the allocation table from `start`, claiming its sectors.
    bool Chain(std::uint32_t start, std::vector<std::uint32_t>* sectors, std::uint8_t owner) {
        std::uint32_t at = start;
        while (at != kEndOfChain) {
            if (at > kMaxRegularSector || at >= out_.fat.size() || !Claim(at, owner)) return false;
            sectors->push_back(at);
            at = out_.fat[at];
        }
        return true;
    }

    bool Entries(const std::vector<std::uint32_t>& directory) {
        for (std::uint32_t sector : directory) {
            if (!Whole(sector)) return false;
            const std::uint8_t* s = Sector(sector);
            for (std::size_t off = 0; off + kDirectoryEntrySize <= out_.sectorSize; off += kDirectoryEntrySize) {
                const std::uint8_t* e = s + off;
                DirectoryEntry entry;
                entry.type = static_cast<EntryType>(e[66]);
                const std::uint16_t nameBytes = U16(e + 64);
                if (entry.type != EntryType::Unused) {
                    if (entry.type != EntryType::Storage && entry.type != EntryType::Stream &&
                        entry.type != EntryType::Root)
                        return false;
                    if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0) return false;
                    const std::size_t units = nameBytes / 2 - 1;
                    if (U16(e + units * 2) != 0) return false;
                    for (std::size_t i = 0; i < units; ++i) entry.name.push_back(static_cast<char16_t>(U16(e + i * 2)));
                    if (entry.name.find(u'\0') != std::u16string::npos) return false;
                }
                entry.color = e[67];
                entry.left = U32(e + 68);
                entry.right = U32(e + 72);
                entry.child = U32(e + 76);
                std::memcpy(entry.clsid, e + 80, 16);
                entry.stateBits = U32(e + 96);
                entry.created = U64(e + 100);
                entry.modified = U64(e + 108);
                entry.start = U32(e + 116);
                entry.size = out_.majorVersion == 3 ? U32(e + 120) : U64(e + 120);
                out_.entries.push_back(entry);
            }
        }
        return !out_.entries.empty() && out_.entries[0].type == EntryType::Root;
    }

    bool MiniTables() {
        std::vector<std::uint32_t> miniFatSectors;
        if (miniFatSectors_ == 0) {
            if (miniFatStart_ != kEndOfChain && miniFatStart_ != kFreeSector) return false;
        } else if (!Chain(miniFatStart_, &miniFatSectors, 4) || miniFatSectors.size() != miniFatSectors_) {
            return false;
        }
        for (std::uint32_t sector : miniFatSectors) {
            if (!Whole(sector)) return false;
            const std::uint8_t* s = Sector(sector);
            for (std::uint32_t i = 0; i < out_.sectorSize / 4; ++i) out_.miniFat.push_back(U32(s + i * 4));
        }
        const DirectoryEntry& root = out_.entries[0];
        if (root.size == 0) return true;
        if (!Chain(root.start, &out_.miniStreamSectors, 5)) return false;
        return Fits(out_.miniStreamSectors, root.size);
    }

    // A chain as long as `size` needs, its bytes all in the file (only the
    // last sector may be short, at the end of the file).
    bool Fits(const std::vector<std::uint32_t>& sectors, std::uint64_t size) const {
        if (sectors.size() != (size + out_.sectorSize - 1) / out_.sectorSize) return false;
        if (sectors.empty()) return true;
        for (std::size_t k = 0; k + 1 < sectors.size(); ++k)
            if (!Whole(sectors[k])) return false;
        const std::uint64_t end = out_.sectorSize + static_cast<std::uint64_t>(sectors.back()) * out_.sectorSize +
                                  (size - static_cast<std::uint64_t>(sectors.size() - 1) * out_.sectorSize);
        return end <= size_;
    }

    bool Tree() {
        const std::size_t count = out_.entries.size();
        std::vector<std::uint8_t> reached(count, 0);
        out_.children.assign(count, {});
        reached[0] = 1;
        // Storages to visit: each one's child names the root of its siblings' tree.
        std::vector<std::uint32_t> storages{0};
        while (!storages.empty()) {
            const std::uint32_t storage = storages.back();
            storages.pop_back();
            std::vector<std::uint32_t> pending;
            if (out_.entries[storage].child != kNoStream) pending.push_back(out_.entries[storage].child);
            // An in-order walk of the siblings' tree (left, self, right) with an explicit stack.
            std::vector<std::pair<std::uint32_t, bool>> stack;
            if (!pending.empty()) stack.push_back({pending.front(), false});
            while (!stack.empty()) {
                auto [index, expanded] = stack.back();
                stack.pop_back();
                if (expanded) {
                    out_.children[storage].push_back(index);
                    continue;
                }
                if (index >= count || reached[index]) return false;
                DirectoryEntry& entry = out_.entries[index];
                if (entry.type != EntryType::Storage && entry.type != EntryType::Stream) return false;
                reached[index] = 1;
                entry.parent = storage;
                if (entry.right != kNoStream) stack.push_back({entry.right, false});
                stack.push_back({index, true});
                if (entry.left != kNoStream) stack.push_back({entry.left, false});
                if (entry.type == EntryType::Storage) storages.push_back(index);
                else if (entry.child != kNoStream) return false;
            }
        }
        return true;
    }

    bool Streams() {
        const DirectoryEntry& root = out_.entries[0];
        const std::uint64_t miniCapacity = static_cast<std::uint64_t>(out_.miniStreamSectors.size()) * out_.sectorSize;
        std::vector<std::uint8_t> miniUsed(out_.miniFat.size(), 0);
        for (std::size_t i = 1; i < out_.entries.size(); ++i) {
            const DirectoryEntry& entry = out_.entries[i];
            if (entry.type != EntryType::Stream || entry.parent == kNoStream) continue;
            if (entry.size == 0) continue;
            if (entry.size < kMiniStreamCutoff) {
                std::uint64_t length = 0;
                std::uint32_t at = entry.start;
                while (at != kEndOfChain) {
                    if (at >= out_.miniFat.size() || miniUsed[at]) return false;
                    if ((static_cast<std::uint64_t>(at) + 1) * kMiniSectorSize > std::min(miniCapacity, root.size + kMiniSectorSize - 1))
                        return false;
                    miniUsed[at] = 1;
                    ++length;
                    at = out_.miniFat[at];
                }
                if (length != (entry.size + kMiniSectorSize - 1) / kMiniSectorSize) return false;
            } else {
                std::vector<std::uint32_t> sectors;
                if (!Chain(entry.start, &sectors, 6) || !Fits(sectors, entry.size)) return false;
            }
        }
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    CheckedFile& out_;
    std::vector<std::uint8_t> used_;  // per sector: 0 free, else the kind of chain holding it
    std::uint32_t directorySectors_ = 0, fatSectors_ = 0, directoryStart_ = 0, miniFatStart_ = 0,
                  miniFatSectors_ = 0, difatStart_ = 0, difatSectors_ = 0;
};

}  // namespace

bool HasSignature(const std::uint8_t* data, std::size_t size) {
    return data && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

HRESULT Check(const std::uint8_t* data, std::size_t size, CheckedFile* checked) {
    if (!checked) return E_POINTER;
    CheckedFile found;
    const HRESULT hr = Checker(data, size, &found).Run();
    if (SUCCEEDED(hr)) *checked = std::move(found);
    return hr;
}

HRESULT ReadStream(const std::uint8_t* data, std::size_t size, const CheckedFile& checked, std::uint32_t index,
                   std::vector<std::uint8_t>* bytes) {
    if (!bytes) return E_POINTER;
    bytes->clear();
    if (index >= checked.entries.size() || checked.entries[index].type != EntryType::Stream)
        return STG_E_FILENOTFOUND;
    const DirectoryEntry& entry = checked.entries[index];
    bytes->reserve(static_cast<std::size_t>(entry.size));
    std::uint64_t left = entry.size;
    std::uint32_t at = entry.start;
    if (entry.size < kMiniStreamCutoff) {
        while (left > 0) {
            // Mini sector `at` lies in the mini stream's sectors.
            const std::uint64_t offset = static_cast<std::uint64_t>(at) * kMiniSectorSize;
            const std::uint32_t sector = checked.miniStreamSectors[static_cast<std::size_t>(offset / checked.sectorSize)];
            const std::size_t from = checked.sectorSize + static_cast<std::size_t>(sector) * checked.sectorSize +
                                     static_cast<std::size_t>(offset % checked.sectorSize);
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, kMiniSectorSize));
            if (from + take > size) return STG_E_DOCFILECORRUPT;
            bytes->insert(bytes->end(), data + from, data + from + take);
            left -= take;
            at = checked.miniFat[at];
        }
        return S_OK;
    }
    while (left > 0) {
        const std::size_t from = checked.sectorSize + static_cast<std::size_t>(at) * checked.sectorSize;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, checked.sectorSize));
        if (from + take > size) return STG_E_DOCFILECORRUPT;
        bytes->insert(bytes->end(), data + from, data + from + take);
        left -= take;
        at = checked.fat[at];
    }
    return S_OK;
}

int CompareNames(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t x = Upper(a[i]), y = Upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::uint32_t FindChild(const CheckedFile& checked, std::uint32_t storage, std::u16string_view name) {
    if (storage >= checked.children.size()) return kNoStream;
    for (std::uint32_t child : checked.children[storage])
        if (CompareNames(checked.entries[child].name, name) == 0) return child;
    return kNoStream;
}

}  // namespace pennaro::compound_file
