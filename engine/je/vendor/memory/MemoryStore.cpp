#include "engine/je/vendor/memory/MemoryStore.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileChange.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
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

// How a sentence is compared: its normalised form, wide.
std::u16string ComparedForm(std::string_view cp932) {
    return DecodeCodePage(NormalisedText(cp932), kCodePageShiftJis).value_or(std::u16string());
}

std::string KeyOf(const MemoryPair& pair) { return pair.source + '\0' + pair.target; }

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
    const auto s = MemoryText(source);
    const auto t = MemoryText(target);
    if (!s || !t) return kInvalidArgument;
    int added = 0;
    return AddMemoryPairs(path, {MemoryPair{*s, *t}}, added);
}

int AddMemoryPairs(const std::string& path, const std::vector<MemoryPair>& pairs, int& added) {
    added = 0;
    return ChangeMemory(path, [&](std::vector<MemoryPair>& there, bool& changed) {
        std::unordered_set<std::string> known;
        for (const MemoryPair& pair : there) known.insert(KeyOf(pair));
        for (const MemoryPair& pair : pairs) {
            if (!known.insert(KeyOf(pair)).second) continue;
            there.push_back(pair);
            ++added;
        }
        changed = added > 0;
        return static_cast<int>(kVendorSuccess);
    });
}

int DeleteMemoryPair(const std::string& path, std::string_view source, std::string_view target) {
    const auto s = MemoryText(source);
    const auto t = MemoryText(target);
    if (!s || !t) return kInvalidArgument;
    const MemoryPair doomed{*s, *t};
    return ChangeMemory(path, [&](std::vector<MemoryPair>& pairs, bool& changed) {
        const auto found = std::find(pairs.begin(), pairs.end(), doomed);
        if (found == pairs.end()) return static_cast<int>(kMemoryPairNotInMemory);
        pairs.erase(found);
        changed = true;
        return static_cast<int>(kVendorSuccess);
    });
}

MemorySearch::MemorySearch(std::vector<MemoryPair> pairs) : pairs_(std::move(pairs)) {
    sources_.reserve(pairs_.size());
    for (const MemoryPair& pair : pairs_) sources_.push_back(ComparedForm(pair.source));
}

std::vector<SimilarPair> MemorySearch::Find(std::string_view sentence, int minimum) const {
    const std::u16string wanted = ComparedForm(sentence);
    std::vector<SimilarPair> found;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const int similarity = SentenceSimilarity(wanted, sources_[i]);
        if (similarity > 0 && similarity >= minimum) found.push_back({pairs_[i], similarity});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const SimilarPair& a, const SimilarPair& b) { return a.similarity > b.similarity; });
    return found;
}

}  // namespace pennaro::je
