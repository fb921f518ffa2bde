#include "engine/je/vendor/memory/MemoryStore.h"

#include <algorithm>
#include <cstdint>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileChange.h"
#include "engine/je/vendor/memory/MemorySimilarity.h"
#include "platform/text/CodePage.h"

namespace pennaro::je {

namespace {

void AppendText(std::string& out, std::string_view text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((size >> shift) & 0xFF);
    out += text;
}

bool ReadText(std::string_view& body, std::string& text) {
    if (body.size() < 4) return false;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(body[i]);
    body.remove_prefix(4);
    if (size == 0 || size > body.size()) return false;
    text.assign(body.substr(0, size));
    body.remove_prefix(size);
    return true;
}

std::u16string Wide(std::string_view cp932) {
    return DecodeCodePage(cp932, kCodePageShiftJis).value_or(std::u16string());
}

template <typename Change>
int ChangeMemory(const std::string& path, Change change) {
    const VendorFolderLock lock(path);
    if (!lock.Held()) return kFileUnreadable;
    std::vector<MemoryPair> pairs;
    if (const int code = ReadMemory(path, pairs); code != kVendorSuccess) return code;
    bool changed = false;
    if (const int code = change(pairs, changed); code != kVendorSuccess) return code;
    if (!changed) return kVendorSuccess;
    std::string bytes = VendorFileHeader(VendorFileKind::Memory, kMemoryFileVersion);
    for (const MemoryPair& pair : pairs) {
        AppendText(bytes, pair.source);
        AppendText(bytes, pair.target);
    }
    return ReplaceVendorFile(path, bytes);
}

}  // namespace

int ReadMemory(const std::string& path, std::vector<MemoryPair>& pairs) {
    pairs.clear();
    unsigned version = 0;
    std::string body;
    if (const int code = ReadVendorFileBody(path, VendorFileKind::Memory, kMemoryFileVersion, version, body);
        code != kVendorSuccess)
        return code;
    if (version == 1) return body.empty() ? kVendorSuccess : kMemoryDamaged;
    std::string_view rest = body;
    while (!rest.empty()) {
        MemoryPair pair;
        if (!ReadText(rest, pair.source) || !ReadText(rest, pair.target)) {
            pairs.clear();
            return kMemoryDamaged;
        }
        pairs.push_back(std::move(pair));
    }
    return kVendorSuccess;
}

int AddMemoryPair(const std::string& path, std::string_view source, std::string_view target) {
    if (source.empty() || target.empty()) return kInvalidArgument;
    const MemoryPair added{std::string(source), std::string(target)};
    return ChangeMemory(path, [&](std::vector<MemoryPair>& pairs, bool& changed) {
        if (std::find(pairs.begin(), pairs.end(), added) == pairs.end()) {
            pairs.push_back(added);
            changed = true;
        }
        return static_cast<int>(kVendorSuccess);
    });
}

int DeleteMemoryPair(const std::string& path, std::string_view source, std::string_view target) {
    if (source.empty() || target.empty()) return kInvalidArgument;
    const MemoryPair doomed{std::string(source), std::string(target)};
    return ChangeMemory(path, [&](std::vector<MemoryPair>& pairs, bool& changed) {
        const auto found = std::find(pairs.begin(), pairs.end(), doomed);
        if (found == pairs.end()) return static_cast<int>(kMemoryPairNotInMemory);
        pairs.erase(found);
        changed = true;
        return static_cast<int>(kVendorSuccess);
    });
}

std::vector<SimilarPair> FindSimilarPairs(const std::vector<MemoryPair>& pairs, std::string_view sentence,
                                          int minimum) {
    const std::u16string wanted = Wide(sentence);
    std::vector<SimilarPair> found;
    for (const MemoryPair& pair : pairs) {
        const int similarity = SentenceSimilarity(wanted, Wide(pair.source));
        if (similarity > 0 && similarity >= minimum) found.push_back({pair, similarity});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const SimilarPair& a, const SimilarPair& b) { return a.similarity > b.similarity; });
    return found;
}

}  // namespace pennaro::je
