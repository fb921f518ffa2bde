/*
 * Turns dictionary entries into one block of bytes and finds them again in place, by binary search
 * over a sorted key table. The writer appends every entry record to a blob, then the key texts,
 * and puts the header and key rows in front. Open and FromBytes both set bytes_ and run
 * CheckLayout before the index is handed out. A lookup then goes from KeyRange to record offsets
 * to ReadEntry, which copies the record into a LexiconEntry. PutEntry and ReadEntry mirror each
 * other field by field, so a change to one needs the same change in the other.
 */
#include "engine/je/vendor/lexicon/LexiconIndex.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

#include "platform/files/AtomicFileWriter.h"

namespace pennaro::je {

namespace {

// Eight characters without a terminating zero, so sizeof is 8 and the version field starts at
// offset 8.
constexpr char kMagic[8] = {'P', 'N', 'J', 'E', 'I', 'D', 'X', '\x1a'};
// Three u32 fields: KeyAt reads those at 0 and 4, EntryOffsetAt the one at 8.
constexpr std::size_t kKeyRowSize = 12;
// Bits of the flags byte, stored in the file: a new flag needs a free bit, and these values must
// stay as they are.
constexpr std::uint8_t kFlagCommon = 1;
constexpr std::uint8_t kFlagCore = 2;
constexpr std::uint8_t kFlagEnglishForms = 4;

// Keeps the low byte only; the callers check counts and lengths before they come here.
void PutU8(std::string& out, std::size_t v) { out += static_cast<char>(v); }
void PutU16(std::string& out, std::size_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& out, std::size_t v) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Starts from the highest byte at at + 3, so the result does not depend on the machine's byte
// order. There is no bounds check: four bytes from `at` on must exist.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// A text with a length field of `lengthBytes` bytes.
void PutText(std::string& out, std::string_view text, int lengthBytes) {
    // A longer text would have its length cut to the low bytes while all of it is still written,
    // and a reader would lose its place from there on.
    const std::size_t limit = lengthBytes == 1 ? 0xFF : 0xFFFF;
    if (text.size() > limit)
        throw LexiconIndexError("text too long for the index: " + std::string(text.substr(0, 40)));
    lengthBytes == 1 ? PutU8(out, text.size()) : PutU16(out, text.size());
    out += text;
}

// The tags "v5k" and "vt" become "v5k,vt". A comma inside a tag would come back from SplitTags as
// two tags, and empty tags do not come back at all.
std::string JoinTags(const std::vector<std::string>& tags) {
    std::string joined;
    for (const auto& tag : tags) {
        if (!joined.empty()) joined += ',';
        joined += tag;
    }
    return joined;
}

void PutEntry(std::string& blob, const LexiconEntry& entry) {
    // The count is stored in one byte, so 255 senses is the most a record can hold; the same goes
    // for the glosses of each sense.
    if (entry.senses.size() > 0xFF) throw LexiconIndexError("too many senses: " + entry.headword);
    PutU8(blob, (entry.common ? kFlagCommon : 0) | (entry.core ? kFlagCore : 0) |
                    (entry.englishForms ? kFlagEnglishForms : 0));
    PutU8(blob, entry.senses.size());
    PutText(blob, entry.headword, 2);
    PutText(blob, entry.reading, 2);
    for (const auto& sense : entry.senses) {
        if (sense.glosses.size() > 0xFF) throw LexiconIndexError("too many glosses: " + entry.headword);
        PutText(blob, JoinTags(sense.tags), 1);
        PutU8(blob, sense.glosses.size());
        for (const auto& gloss : sense.glosses) {
            // The enum's number goes into the file, so renumbering EnglishPartOfSpeech changes the
            // meaning of indexes already written.
            PutU8(blob, static_cast<std::uint8_t>(gloss.partOfSpeech));
            PutText(blob, gloss.text, 2);
            PutText(blob, gloss.note, 2);
        }
    }
}

// Reads a record inside the blob; every step is checked against its end.
class RecordCursor {
public:
    // `at` must not lie past the end of the blob, since Text subtracts it from the size; ReadEntry
    // checks this first.
    RecordCursor(std::string_view blob, std::size_t at) : blob_(blob), at_(at) {}
    // False means the blob ended too early; the position has not moved then, and ReadEntry turns
    // it into an error.
    bool U8(std::uint8_t& v) {
        if (at_ + 1 > blob_.size()) return false;
        v = static_cast<unsigned char>(blob_[at_++]);
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (at_ + 2 > blob_.size()) return false;
        v = static_cast<std::uint16_t>(static_cast<unsigned char>(blob_[at_]) |
                                       (static_cast<unsigned char>(blob_[at_ + 1]) << 8));
        at_ += 2;
        return true;
    }
    bool Text(std::string& out, int lengthBytes) {
        std::size_t length = 0;
        if (lengthBytes == 1) {
            std::uint8_t n = 0;
            if (!U8(n)) return false;
            length = n;
        } else {
            std::uint16_t n = 0;
            if (!U16(n)) return false;
            length = n;
        }
        // Compared with what is left rather than by adding to at_; at_ never passes the end, so
        // the subtraction cannot wrap.
        if (length > blob_.size() - at_) return false;
        out.assign(blob_.substr(at_, length));
        at_ += length;
        return true;
    }

private:
    std::string_view blob_;
    std::size_t at_;
};

// For "n,adj-na" the comma at 1 gives "n", the next search finds none and takes the rest up to 8,
// and start becomes 9, which ends the loop.
std::vector<std::string> SplitTags(std::string_view joined) {
    std::vector<std::string> tags;
    std::size_t start = 0;
    while (start < joined.size()) {
        std::size_t comma = joined.find(',', start);
        if (comma == std::string_view::npos) comma = joined.size();
        if (comma > start) tags.emplace_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return tags;
}

}  // namespace

// Records go into the blob in the order of the entries, so a smaller offset means an earlier
// entry. ReadEntry relies on this when it uses the offset as the rank.
std::string WriteLexiconIndex(const std::vector<LexiconEntry>& entries) {
    struct Key {
        std::string text;
        std::uint32_t entryOffset;
    };
    std::string blob;
    std::vector<Key> keys;
    for (const auto& entry : entries) {
        if (entry.headword.empty()) throw LexiconIndexError("an entry without a headword");
        const auto offset = blob.size();
        // Checked before the casts below, which would silently cut a larger offset.
        if (offset > std::numeric_limits<std::uint32_t>::max())
            throw LexiconIndexError("the index is larger than 4 GB");
        PutEntry(blob, entry);
        keys.push_back({entry.headword, static_cast<std::uint32_t>(offset)});
        if (!entry.reading.empty() && entry.reading != entry.headword)
            keys.push_back({entry.reading, static_cast<std::uint32_t>(offset)});
    }
    // KeyRange searches with the same bytewise comparison; sorting by any other rule would make
    // its binary search miss keys.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.text != b.text ? a.text < b.text : a.entryOffset < b.entryOffset;
    });
    std::vector<std::uint32_t> keyOffsets;
    keyOffsets.reserve(keys.size());
    for (const auto& key : keys) {
        // The cast may cut a huge offset, but the blob only grows from here, so the file size
        // check below then throws before anything is returned.
        keyOffsets.push_back(static_cast<std::uint32_t>(blob.size()));
        blob += key.text;
    }
    const std::size_t keysOffset = kLexiconIndexHeaderSize;
    // With two keys the table takes 24 bytes after the 36 of the header, and the blob starts at
    // 60.
    const std::size_t blobOffset = keysOffset + keys.size() * kKeyRowSize;
    const std::size_t fileSize = blobOffset + blob.size();
    if (fileSize > std::numeric_limits<std::uint32_t>::max())
        throw LexiconIndexError("the index is larger than 4 GB");

    std::string out(kMagic, sizeof kMagic);
    // The seven numbers fill offsets 8 to 35 in the order in which CheckLayout reads them.
    PutU32(out, kLexiconIndexVersion);
    PutU32(out, entries.size());
    PutU32(out, keys.size());
    PutU32(out, keysOffset);
    PutU32(out, blobOffset);
    PutU32(out, blob.size());
    PutU32(out, fileSize);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        PutU32(out, keyOffsets[i]);
        PutU32(out, keys[i].text.size());
        PutU32(out, keys[i].entryOffset);
    }
    out += blob;
    return out;
}

void SaveLexiconIndex(const std::string& path, const std::vector<LexiconEntry>& entries) {
    WriteFileAtomically(path, WriteLexiconIndex(entries), 0444);
}

std::unique_ptr<LexiconIndex> LexiconIndex::Open(const std::string& path) {
    // Created before the file is mapped, so that its destructor releases the mapping when
    // CheckLayout throws.
    std::unique_ptr<LexiconIndex> index(new LexiconIndex);
    index->name_ = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw LexiconIndexError(path + ": cannot open the dictionary index: " + std::strerror(errno));
    struct stat st {};
    // A directory can be opened for reading too, so the type is checked before the size is used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw LexiconIndexError(path + ": not a regular file");
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // mmap refuses a length of zero. An empty file leaves bytes_ empty, and CheckLayout reports it
    // as no dictionary index.
    if (size > 0) {
        void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (mapping == MAP_FAILED) {
            ::close(fd);
            throw LexiconIndexError(path + ": cannot map the dictionary index");
        }
        index->mapping_ = mapping;
        index->mappingSize_ = size;
        index->bytes_ = std::string_view(static_cast<const char*>(mapping), size);
    }
    ::close(fd);
    // The mapping stays valid after its descriptor is closed.
    index->CheckLayout();
    return index;
}

std::unique_ptr<LexiconIndex> LexiconIndex::FromBytes(std::string_view bytes, std::string name) {
    std::unique_ptr<LexiconIndex> index(new LexiconIndex);
    index->name_ = std::move(name);
    index->owned_.assign(bytes);
    // A view into the object's own copy, which holds because the index lives on the heap and
    // cannot be copied. mapping_ stays null, so the destructor has nothing to unmap.
    index->bytes_ = index->owned_;
    index->CheckLayout();
    return index;
}

LexiconIndex::~LexiconIndex() {
    if (mapping_) ::munmap(mapping_, mappingSize_);
}

void LexiconIndex::Damaged(const std::string& what) const {
    throw LexiconIndexError(name_ + ": damaged dictionary index: " + what);
}

void LexiconIndex::CheckLayout() {
    // The size test comes first: it makes every header read below stay inside the bytes.
    if (bytes_.size() < kLexiconIndexHeaderSize ||
        std::memcmp(bytes_.data(), kMagic, sizeof kMagic) != 0)
        throw LexiconIndexError(name_ + ": not a dictionary index");
    // Checked before the other fields, whose places are only known for this version.
    if (GetU32(bytes_, 8) != kLexiconIndexVersion)
        throw LexiconIndexError(name_ + ": dictionary index of another version (" +
                                std::to_string(GetU32(bytes_, 8)) + ")");
    entryCount_ = GetU32(bytes_, 12);
    keyCount_ = GetU32(bytes_, 16);
    const std::size_t keysOffset = GetU32(bytes_, 20);
    const std::size_t blobOffset = GetU32(bytes_, 24);
    const std::size_t blobSize = GetU32(bytes_, 28);
    const std::size_t fileSize = GetU32(bytes_, 32);
    // Catches a file that was cut short or has bytes added at its end.
    if (fileSize != bytes_.size()) Damaged("its length is not the recorded one");
    // The start of the table is tested before it is subtracted, and the row count is compared by
    // division: with 100 bytes and keys at 36, (100 - 36) / 12 allows at most 5 rows. The blob
    // must follow the keys directly and reach the end of the file.
    if (keysOffset < kLexiconIndexHeaderSize || keysOffset > fileSize ||
        keyCount_ > (fileSize - keysOffset) / kKeyRowSize ||
        blobOffset != keysOffset + keyCount_ * kKeyRowSize || blobSize != fileSize - blobOffset)
        Damaged("its tables do not fit the file");
    keys_ = bytes_.substr(keysOffset, keyCount_ * kKeyRowSize);
    blob_ = bytes_.substr(blobOffset, blobSize);
}

// Checks one key at a time when it is read, so opening an index does not walk the whole table.
// `row` must be below keyCount_, and the view lasts only as long as the index.
std::string_view LexiconIndex::KeyAt(std::size_t row) const {
    const std::size_t offset = GetU32(keys_, row * kKeyRowSize);
    const std::size_t length = GetU32(keys_, row * kKeyRowSize + 4);
    if (offset > blob_.size() || length > blob_.size() - offset) Damaged("a key outside the file");
    return blob_.substr(offset, length);
}

// The offset is returned unchecked; ReadEntry tests it.
std::uint32_t LexiconIndex::EntryOffsetAt(std::size_t row) const {
    return GetU32(keys_, row * kKeyRowSize + 8);
}

// Gives the half-open range of rows with this key, empty when there is none. For the keys a, b, b,
// c and the key b, the search narrows to row 1, and the scan moves the end to 3.
std::pair<std::size_t, std::size_t> LexiconIndex::KeyRange(std::string_view key) const {
    std::size_t low = 0, high = keyCount_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (KeyAt(mid) < key)
            low = mid + 1;
        else
            high = mid;
    }
    std::size_t end = low;
    while (end < keyCount_ && KeyAt(end) == key) ++end;
    return {low, end};
}

// Needs only the key rows and reads no record. Entries of English forms count here too, although
// Find leaves them out.
bool LexiconIndex::Contains(std::string_view key) const {
    auto [first, last] = KeyRange(key);
    return first != last;
}

std::vector<LexiconEntry> LexiconIndex::Find(std::string_view key) const {
    std::vector<LexiconEntry> found = FindAll(key);
    std::erase_if(found, [](const LexiconEntry& e) { return e.englishForms; });
    return found;
}

std::vector<LexiconEntry> LexiconIndex::FindEnglishForms(std::string_view word) const {
    std::vector<LexiconEntry> found = FindAll(word);
    std::erase_if(found, [](const LexiconEntry& e) { return !e.englishForms; });
    return found;
}

std::vector<LexiconEntry> LexiconIndex::FindAll(std::string_view key) const {
    std::vector<LexiconEntry> found;
    if (key.empty()) return found;
    auto [first, last] = KeyRange(key);
    std::vector<std::uint32_t> offsets;
    for (std::size_t row = first; row < last; ++row) offsets.push_back(EntryOffsetAt(row));
    // Ascending offsets are index order, and dropping repeats gives an entry once even when
    // several rows lead to it.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (auto offset : offsets) found.push_back(ReadEntry(offset));
    return found;
}

LexiconEntry LexiconIndex::ReadEntry(std::uint32_t offset) const {
    if (offset >= blob_.size()) Damaged("an entry outside the file");
    RecordCursor cursor(blob_, offset);
    LexiconEntry entry;
    // The byte offset, not a running number; it serves as the position because offsets rise in
    // index order.
    entry.order = offset;
    std::uint8_t flags = 0, senses = 0;
    if (!cursor.U8(flags) || !cursor.U8(senses) || !cursor.Text(entry.headword, 2) ||
        !cursor.Text(entry.reading, 2))
        Damaged("an entry cut short");
    entry.common = flags & kFlagCommon;
    entry.core = flags & kFlagCore;
    entry.englishForms = flags & kFlagEnglishForms;
    for (std::uint8_t s = 0; s < senses; ++s) {
        LexiconSense sense;
        std::string tags;
        std::uint8_t glosses = 0;
        if (!cursor.Text(tags, 1) || !cursor.U8(glosses)) Damaged("a sense cut short");
        sense.tags = SplitTags(tags);
        for (std::uint8_t g = 0; g < glosses; ++g) {
            LexiconGloss gloss;
            std::uint8_t pos = 0;
            if (!cursor.U8(pos) || !cursor.Text(gloss.text, 2) || !cursor.Text(gloss.note, 2))
                Damaged("a gloss cut short");
            // Tested before the cast, so no value outside the enum reaches the callers.
            if (pos > kLastEnglishPartOfSpeech) Damaged("an unknown part of speech");
            gloss.partOfSpeech = static_cast<EnglishPartOfSpeech>(pos);
            sense.glosses.push_back(std::move(gloss));
        }
        entry.senses.push_back(std::move(sense));
    }
    return entry;
}

}  // namespace pennaro::je
