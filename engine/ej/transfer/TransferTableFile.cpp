/*
 * Writes a table set out as one string of bytes and builds it again from such bytes. Writer and
 * reader go through the same sections in the same order, COUN, RULE, ELEM, ITEM, TEXT, TRIE and
 * NODE, so a changed field has to change on both sides and in its record size. Loading takes the
 * whole file into memory, fills a local TransferTableData section by section and hands it to the
 * TransferTables constructor, which checks the indexes. Faults met on the way are raised through
 * Bad.
 */
#include "engine/ej/transfer/TransferTableFile.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/ej/tablefile/SectionedTableFile.h"

namespace pennaro {
namespace {

constexpr char kMagic[8] = {'P', 'N', 'E', 'J', 'X', 'F', 'E', 'R'};
constexpr uint32_t kVersion = 1;

// Each size is the sum of the fields written for one record. A node takes 1+1+2+2+2+2 = 10 bytes,
// a trie record twice 2+2+4 = 16. Of a rule's 52 bytes, 12 are its single fields, which leaves 40
// for the 16-bit masks and required keys together.
constexpr size_t kCountBytes = 8, kRuleBytes = 52, kElementBytes = 6, kItemBytes = 12,
                 kTrieBytes = 16, kNodeBytes = 10;

[[noreturn]] void Bad(const std::string& what) {
    throw TransferTableError("transfer table file: " + what);
}

using Writer = TableFileWriter;
using Reader = TableFileReader;

// The trie parts in file order: each trie's forward part, then its suffix part.
const KeyTriePart& PartAt(const TransferTableData& d, size_t index) {
    // Index 5, for example, is the suffix part of trie 2. The index must stay below 2 *
    // kKeyTrieCount, as nothing is checked here.
    const KeyTrie& trie = d.tries[index / 2];
    return index % 2 ? trie.suffix : trie.forward;
}
KeyTriePart& PartAt(TransferTableData& d, size_t index) {
    KeyTrie& trie = d.tries[index / 2];
    return index % 2 ? trie.suffix : trie.forward;
}

}  // namespace

// Takes a constructed table set, so the data has already passed the same checks that end the
// reading.
std::string SerializeTransferTables(const TransferTables& tables) {
    const TransferTableData& d = tables.Data();
    Writer out(&Bad);
    out.Bytes(std::string_view(kMagic, 8));
    out.U32(kVersion);
    out.Section("COUN", kCountBytes, 1, [&](Writer& w, size_t) {
        w.U32(uint32_t(d.rules.size())), w.U32(d.unconditionalCount);
    });
    out.Section("RULE", kRuleBytes, d.rules.size(), [&](Writer& w, size_t i) {
        const TransferRule& r = d.rules[i];
        w.U32(r.firstElement), w.U16(r.grammarLine), w.U8(r.elementCount), w.U8(r.ruleFlags);
        for (uint16_t m : r.masks) w.U16(m);
        w.U32(r.maskK);
        for (uint16_t k : r.requiredKeys) w.U16(k);
    });
    out.Section("ELEM", kElementBytes, d.elements.size(), [&](Writer& w, size_t i) {
        w.U32(d.elements[i].firstItem), w.U8(d.elements[i].itemCount), w.U8(d.elements[i].flags);
    });
    out.Section("ITEM", kItemBytes, d.items.size(), [&](Writer& w, size_t i) {
        w.U32(d.items[i].text), w.U32(d.items[i].operand), w.U32(d.items[i].flags);
    });
    // The pool goes out byte by byte with its inner terminators, so the text offsets held by the
    // items stay valid.
    out.Section("TEXT", 1, d.texts.size(),
                 [&](Writer& w, size_t i) { w.U8(uint8_t(d.texts[i])); });
    // Holds only the size of each part. The nodes themselves follow in one run in NODE, and these
    // sizes are what lets the reader divide them again.
    out.Section("TRIE", kTrieBytes, kKeyTrieCount, [&](Writer& w, size_t t) {
        for (const KeyTriePart* p : {&d.tries[t].forward, &d.tries[t].suffix})
            w.U16(p->firstWord), w.U16(p->root), w.U32(uint32_t(p->nodes.size()));
    });
    size_t nodeCount = 0;
    for (size_t p = 0; p < 2 * kKeyTrieCount; ++p) nodeCount += PartAt(d, p).nodes.size();
    // The node callback ignores its index and keeps its own place, so it relies on being called
    // once per node in order. Empty parts are stepped over: with sizes 3, 0, 2 the fourth call
    // moves from part 0 past part 1 to part 2. The total counted above keeps the cursor from
    // running beyond the last part.
    size_t part = 0, inPart = 0;
    out.Section("NODE", kNodeBytes, nodeCount, [&](Writer& w, size_t) {
        while (inPart == PartAt(d, part).nodes.size()) ++part, inPart = 0;
        const TrieNode& n = PartAt(d, part).nodes[inPart++];
        w.U8(n.character), w.U8(0), w.I16(n.exactKey), w.I16(n.prefixKey), w.U16(n.childCount);
        w.U16(n.firstChild);
    });
    return std::move(out.Out());
}

std::unique_ptr<TransferTables> DeserializeTransferTables(std::string_view bytes) {
    Reader in(bytes, &Bad);
    if (in.Bytes(8) != std::string_view(kMagic, 8)) Bad("not a transfer table file");
    if (in.U32() != kVersion) Bad("unknown version");

    // Local until the end, so a fault halfway through discards what was read so far.
    TransferTableData d;
    // Returns the number of records read, which the checks below compare with the counts stored
    // elsewhere in the file.
    auto section = [&](const char* tag, size_t recordSize,
                       const std::function<void(Reader&)>& record) {
        return in.Section(tag, recordSize, record);
    };

    uint32_t ruleCount = 0;
    if (section("COUN", kCountBytes,
                [&](Reader& r) { ruleCount = r.U32(), d.unconditionalCount = r.U32(); }) != 1)
        Bad("section COUN must hold one record");
    if (section("RULE", kRuleBytes, [&](Reader& r) {
            TransferRule rule;
            // The comma operator fixes the order of the reads, which must be the order of the
            // writes.
            rule.firstElement = r.U32(), rule.grammarLine = r.U16(), rule.elementCount = r.U8();
            rule.ruleFlags = r.U8();
            for (uint16_t& m : rule.masks) m = r.U16();
            rule.maskK = r.U32();
            for (uint16_t& k : rule.requiredKeys) k = r.U16();
            d.rules.push_back(rule);
        }) != ruleCount)
        Bad("rule count does not match the rules");
    section("ELEM", kElementBytes, [&](Reader& r) {
        PatternElement e;
        e.firstItem = r.U32(), e.itemCount = r.U8(), e.flags = r.U8();
        d.elements.push_back(e);
    });
    section("ITEM", kItemBytes, [&](Reader& r) {
        PatternItem item;
        item.text = r.U32(), item.operand = r.U32(), item.flags = r.U32();
        d.items.push_back(item);
    });
    // A new TransferTableData already holds one terminator. Left in place, it would shift every
    // text offset by one.
    d.texts.clear();
    section("TEXT", 1, [&](Reader& r) { d.texts.push_back(char(r.U8())); });
    std::array<uint32_t, 2 * kKeyTrieCount> partSizes{};
    size_t t = 0;
    if (section("TRIE", kTrieBytes, [&](Reader& r) {
            for (size_t half = 0; half < 2; ++half) {
                uint16_t firstWord = r.U16(), root = r.U16();
                uint32_t size = r.U32();
                // Surplus trie records are read but not stored, which keeps the index inside the
                // arrays until the count check after the section turns the file down.
                if (t < kKeyTrieCount) {
                    PartAt(d, 2 * t + half).firstWord = firstWord,
                                      PartAt(d, 2 * t + half).root = root;
                    partSizes[2 * t + half] = size;
                }
            }
            ++t;
        }) != kKeyTrieCount)
        Bad("section TRIE must hold one record per trie");
    // Nodes fill one part until it has its stored size, then the next. The loop also passes over
    // parts of size 0, and running out of parts means the section has a node too many.
    size_t part = 0;
    uint32_t nodeCount = section("NODE", kNodeBytes, [&](Reader& r) {
        while (part < partSizes.size() && PartAt(d, part).nodes.size() == partSizes[part]) ++part;
        if (part == partSizes.size()) Bad("more trie nodes than the tries hold");
        TrieNode n;
        n.character = r.U8(), r.U8(), n.exactKey = r.I16(), n.prefixKey = r.I16();
        n.childCount = r.U16(), n.firstChild = r.U16();
        PartAt(d, part).nodes.push_back(n);
    });
    // Summed in 64 bits, since damaged 32-bit sizes could wrap round to a matching count. Too many
    // nodes have already been refused above, so a difference here means too few.
    uint64_t expected = 0;
    for (uint32_t s : partSizes) expected += s;
    if (nodeCount != expected) Bad("fewer trie nodes than the tries hold");
    if (!in.AtEnd()) Bad("bytes after the last section");
    try {
        return std::make_unique<TransferTables>(std::move(d));
    } catch (const TransferTableError& e) {
        // Reports the constructor's fault as one of the file, with both prefixes: "transfer table
        // file: transfer tables: ...".
        Bad(e.what());
    }
}

std::unique_ptr<TransferTables> LoadTransferTables(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Bad("cannot open " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) Bad("cannot read " + path);
    // The view points into a temporary string that lives until the call returns, which is enough
    // because the tables hold copies of what they read.
    return DeserializeTransferTables(bytes.str());
}

}  // namespace pennaro
