#include "engine/ej/transfer/TransferKeyBuilder.h"

#include <algorithm>
#include <deque>
#include <functional>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/data/SemanticSlots.h"

namespace pennaro {
namespace {

const char* const kTrieNames[kKeyTrieCount] = {"semantic-code", "label", "entry-word",
                                               "group-word",    "form",  "Japanese"};

// The key of a name test ("NP", "NP*" a prefix, "*P" a suffix, "*" anything):
// a prefix ends at the first '*'; a suffix with a '*' of its own, or on a
// string kind without a suffix trie, gives none.
// Whether a name pattern may match the name (a suffix with a '*' of its own
// is taken to match anything).
bool PatternMayMatch(const std::string& pattern, std::string_view name) {
    if (!pattern.empty() && pattern[0] == '*') {
        std::string_view rest = std::string_view(pattern).substr(1);
        return rest.find('*') != std::string_view::npos || name.ends_with(rest);
    }
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (i >= name.size() || pattern[i] != name[i]) return false;
    }
    return pattern.size() == name.size();
}

// Actions give nodes some names without adding their keys: emptying a node
// makes it "GONE", and an inserted node starts with label and form 0. A test
// that such a node may pass asks for no key, so a rule is never skipped for
// a key its node could not have set.
bool NameWithoutKeys(KeyTrieKind trie, const std::string& text) {
    if (trie == KeyTrieKind::Labels)
        return PatternMayMatch(text, "GONE") || PatternMayMatch(text, GetCategoryName(0));
    if (trie == KeyTrieKind::Forms) return PatternMayMatch(text, GetJapaneseCategoryName(0));
    return false;
}

void AddNameKey(std::vector<KeyRequest>& out, KeyTrieKind trie, const std::string& text) {
    if (text.empty() || NameWithoutKeys(trie, text)) return;
    if (text[0] == '*') {
        std::string rest = text.substr(1);
        if (rest.empty() || rest.find('*') != std::string::npos) return;
        if (KeyRangesOf(trie).suffix.Exists()) out.push_back({trie, KeyForm::Suffix, rest});
        return;
    }
    size_t star = text.find('*');
    if (star == std::string::npos)
        out.push_back({trie, KeyForm::Exact, text});
    else
        out.push_back({trie, KeyForm::Prefix, text.substr(0, star)});
}

void AddSemanticKeys(std::vector<KeyRequest>& out, const std::string& text, bool firstOnly) {
    const WorkingSemanticSlots slots = ParseSemanticSlots(text);
    const SemanticSlot& slot = slots[0];
    for (int i = 0; i < kSemanticSlotAtomCount && slot.atoms[i] != 0; ++i) {
        // A negated code holds where the code does not, so it asks for nothing.
        if (slot.atoms[i] > 0)
            if (const char* name = SemanticAtomName(slot.atoms[i]))
                out.push_back({KeyTrieKind::SemanticCodes, KeyForm::Exact, name});
        if (firstOnly) break;
    }
}

void AddItemKeys(std::vector<KeyRequest>& out, const SourceItem& item) {
    namespace t = transfer_test;
    switch (item.kind) {
        case t::kLabel:
            AddNameKey(out, KeyTrieKind::Labels, item.text);
            break;
        case t::kForm:
            AddNameKey(out, KeyTrieKind::Forms, item.text);
            break;
        case t::kJapanese:
            // "*" also passes a node without Japanese text.
            if (item.text != "*") AddNameKey(out, KeyTrieKind::Japanese, item.text);
            break;
        case t::kEntryWord:
            AddNameKey(out, KeyTrieKind::EntryWords, item.text);
            break;
        case t::kGroupWord:
            AddNameKey(out, KeyTrieKind::GroupWords, item.text);
            break;
        case t::kAncestors:
        case t::kAncestorsToo: {
            size_t at = 0;
            while (at < item.text.size()) {
                size_t end = item.text.find(' ', at);
                if (end == std::string::npos) end = item.text.size();
                AddNameKey(out, KeyTrieKind::Labels, item.text.substr(at, end - at));
                at = end + 1;
            }
            break;
        }
        case t::kFirstIn:
        case t::kLastIn: {
            // "*" and the empty text pass without any ancestor; a trailing "'"
            // asks for a primed label and is not part of the name.
            if (item.text.empty() || item.text == "*") break;
            std::string name = item.text;
            if (name.back() == '\'') name.pop_back();
            AddNameKey(out, KeyTrieKind::Labels, name);
            break;
        }
        case t::kOpens:
            AddNameKey(out, KeyTrieKind::Labels, item.text);
            break;
        case t::kSemantic:
            AddSemanticKeys(out, item.text, true);
            break;
        case t::kSemanticRecord0:
            AddSemanticKeys(out, item.text, false);
            break;
        default:
            break;  // word slots, counts, case-blind and wildcard tests
    }
}

}  // namespace

std::vector<KeyRequest> RequiredKeyRequests(const SourceRule& rule) {
    std::vector<KeyRequest> found;
    for (const SourceElement& element : rule.elements) {
        if (element.gap == kGapOptional) continue;
        for (const SourceItem& item : element.items)
            if (!item.action) AddItemKeys(found, item);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const KeyRequest& a, const KeyRequest& b) { return a.form < b.form; });
    std::vector<KeyRequest> unique;
    for (KeyRequest& k : found)
        if (std::find(unique.begin(), unique.end(), k) == unique.end())
            unique.push_back(std::move(k));
    return unique;
}

void KeyTrieBuilder::Add(const KeyRequest& request) {
    keys_.emplace(request, 0);
}

void KeyTrieBuilder::Build() {
    struct Node {
        std::map<uint8_t, size_t, std::greater<uint8_t>> children;
        int16_t exact = 0, prefix = 0;
    };
    for (int t = 0; t < kKeyTrieCount; ++t) {
        const KeyTrieRanges& ranges = KeyRangesOf(KeyTrieKind(t));
        for (int half = 0; half < 2; ++half) {
            const KeyRange& range = half ? ranges.suffix : ranges.forward;
            KeyTriePart& part = half ? tries_[t].suffix : tries_[t].forward;
            part = KeyTriePart{};
            if (!range.Exists()) continue;
            part.firstWord = range.firstWord;
            std::vector<Node> nodes(1);
            int32_t ordinal = 0;
            for (auto& [request, key] : keys_) {
                if (request.trie != KeyTrieKind(t) ||
                    (request.form == KeyForm::Suffix) != (half == 1))
                    continue;
                // More strings than bits: several share a bit. A shared bit
                // only lets a rule be tried where it cannot match.
                int16_t relative = int16_t(1 + ordinal++ % range.Capacity());
                key = uint16_t(range.firstWord * 32 + relative);
                size_t at = 0;
                const std::string& text = request.text;
                for (size_t i = 0; i < text.size(); ++i) {
                    uint8_t c = uint8_t(half ? text[text.size() - 1 - i] : text[i]);
                    auto found = nodes[at].children.find(c);
                    if (found == nodes[at].children.end()) {
                        nodes.push_back({});
                        found = nodes[at].children.emplace(c, nodes.size() - 1).first;
                    }
                    at = found->second;
                }
                (request.form == KeyForm::Exact ? nodes[at].exact : nodes[at].prefix) = relative;
            }
            if (nodes.size() > 0x10000)
                throw TransferCompileError(std::string("too many key strings for the ") +
                                           kTrieNames[t] + (half ? " suffix" : "") + " trie");
            // Breadth first, so that each node's children follow each other.
            part.nodes.resize(nodes.size());
            std::vector<size_t> placeOf(nodes.size());
            std::deque<size_t> queue{0};
            placeOf[0] = 0;
            size_t next = 1;
            while (!queue.empty()) {
                size_t n = queue.front();
                queue.pop_front();
                TrieNode& out = part.nodes[placeOf[n]];
                out.exactKey = nodes[n].exact, out.prefixKey = nodes[n].prefix;
                out.childCount = uint16_t(nodes[n].children.size());
                out.firstChild = nodes[n].children.empty() ? 0 : uint16_t(next);
                for (auto& [c, child] : nodes[n].children) {
                    placeOf[child] = next;
                    part.nodes[next++].character = c;
                    queue.push_back(child);
                }
            }
        }
    }
}

uint16_t KeyTrieBuilder::KeyOf(const KeyRequest& request) const {
    auto found = keys_.find(request);
    return found == keys_.end() ? 0 : found->second;
}

}  // namespace pennaro
