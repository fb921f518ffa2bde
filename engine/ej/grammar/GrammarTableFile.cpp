/*
 * Turns a set of grammar tables into one byte string and back, and loads such a string from disk.
 * The string starts with a magic, a version and a digest of the feature table the grammar was
 * compiled against, followed by tagged sections of fixed-size records. Writing and reading go
 * through the same sections in the same order and the same fields within a record, so a change to
 * one side needs the matching change to the other. Loading by path reads the whole file into
 * memory and hands it to the deserializer, which refuses input whose header does not fit before it
 * fills any table. Faults found here are thrown as GrammarTableError.
 */
#include "engine/ej/grammar/GrammarTableFile.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/tablefile/SectionedTableFile.h"

namespace pennaro {
namespace {

// Exactly eight characters with no terminating zero, so each use has to pass the length 8
// explicitly.
constexpr char kMagic[8] = {'P', 'N', 'E', 'J', 'G', 'R', 'A', 'M'};
// Raise this whenever a record layout or the order of sections changes. The digest covers the
// feature table only and would not notice such a change.
constexpr uint32_t kVersion = 1;

// Also given to the writer and the reader as their fault handler, so that their faults carry the
// same type and prefix as the ones raised here. Since it never returns, code after a failed check
// may rely on the checked condition.
[[noreturn]] void Bad(const std::string& what) {
    throw GrammarTableError("grammar table file: " + what);
}

using Writer = TableFileWriter;
using Reader = TableFileReader;

struct Section {
    const char* tag;
    size_t recordSize;
};

// Each size is the sum of the fields written for one record, padding included. For a rule that is
// 1 + 1 + 2 + 10 of padding, three triples of 6, three 16-bit values and a 4-byte float: 14 + 18 +
// 6 + 4 = 42. Adding or widening a field means changing the size here as well.
constexpr size_t kRuleBytes = 42, kIndexBytes = 14, kRightBytes = 4, kScoreBytes = 22,
                 kOverrideBytes = 24, kCodeBytes = 8, kAncestorBytes = 8, kFragmentBytes = 8,
                 kInfoBytes = 22, kElementBytes = 6, kTemplateBytes = 6, kStepBytes = 4,
                 kConversionBytes = 78, kTripleBytes = 6, kSpecialBytes = 10;


void WriteTriple(Writer& w, const std::array<uint16_t, 3>& t) {
    for (uint16_t v : t) w.U16(v);
}

// The braces matter: elements of a braced list are evaluated from left to right, while the
// arguments of a plain function call may be read in any order, which would shuffle the values.
std::array<uint16_t, 3> ReadTriple(Reader& r) { return {r.U16(), r.U16(), r.U16()}; }

}  // namespace

// Ties a grammar file to one feature design: any change in the serialized feature table gives,
// barring a collision, another digest, and files compiled earlier are then refused. Each call
// serializes the whole feature table.
uint64_t FeatureDesignDigest(const FeatureTable& features) {
    // FNV-1a over the feature table's own file form.
    uint64_t h = 0xcbf29ce484222325ull;
    // The bytes are taken as unsigned, as a negative char would be sign-extended and flip the
    // upper bits of the hash, making the digest depend on the platform.
    for (unsigned char c : SerializeFeatureTable(features)) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

std::string SerializeGrammarTables(const GrammarTables& tables) {
    const GrammarTableData& d = tables.Data();
    Writer out(&Bad);
    out.Bytes(std::string_view(kMagic, 8));
    out.U32(kVersion);
    out.U64(FeatureDesignDigest(tables.Features()));

    out.Section("ROLE", kSpecialBytes, 1, [&](Writer& w, size_t) {
        w.U16(d.specials.root), w.U16(d.specials.capitalSequence), w.U16(d.specials.fragment);
        w.U16(d.specials.fragmentTop), w.U16(d.specials.rawWords);
    });
    out.Section("RULE", kRuleBytes, d.rules.size(), [&](Writer& w, size_t i) {
        const GrammarRule& r = d.rules[i];
        // The ten zero bytes are padding that the reader skips. The mother category is signed,
        // unlike the other 16-bit fields of the rule.
        w.U8(r.flags), w.U8(r.lowestStart), w.I16(r.mother), w.Zeros(10);
        WriteTriple(w, r.motherConstraints), WriteTriple(w, r.firstConstraints);
        WriteTriple(w, r.secondConstraints);
        w.U16(r.scoreRow), w.U16(r.instructionCount), w.U16(r.firstInstruction), w.F32(r.balanceWeight);
    });
    out.Section("RIDX", kIndexBytes, d.ruleIndex.size(), [&](Writer& w, size_t i) {
        const RuleIndexEntry& e = d.ruleIndex[i];
        for (uint16_t v : {e.firstRule, e.unaryPlain, e.binaryPlain, e.unaryPrimed, e.binaryPrimed,
                           e.rightPlain, e.rightPrimed})
            w.U16(v);
    });
    out.Section("RCAT", kRightBytes, d.rightCategories.size(), [&](Writer& w, size_t i) {
        w.U16(d.rightCategories[i].key), w.U16(d.rightCategories[i].count);
    });
    out.Section("CONS", 2, d.constraintWords.size(),
                 [&](Writer& w, size_t i) { w.U16(d.constraintWords[i]); });
    out.Section("PROG", 2, d.programWords.size(),
                 [&](Writer& w, size_t i) { w.U16(d.programWords[i]); });
    out.Section("SCOR", kScoreBytes, d.scoreRows.size(), [&](Writer& w, size_t i) {
        for (int16_t v : d.scoreRows[i].values) w.I16(v);
    });
    out.Section("OVRD", kOverrideBytes, d.overrides.size(), [&](Writer& w, size_t i) {
        w.U16(d.overrides[i].key), w.I16(d.overrides[i].scaledScore);
        w.Text(d.overrides[i].name, kOverrideNameBytes);
    });
    out.Section("FUNC", 2, d.functionCategories.size(),
                 [&](Writer& w, size_t i) { w.U16(d.functionCategories[i]); });
    out.Section("SEMC", kCodeBytes, d.semanticCodes.size(), [&](Writer& w, size_t i) {
        const SemanticCodeRow& c = d.semanticCodes[i];
        w.U16(c.depthIndex), w.U16(c.firstAncestor), w.U16(c.ancestorCount), w.U8(c.flags), w.U8(0);
    });
    out.Section("ANCS", kAncestorBytes, d.ancestors.size(), [&](Writer& w, size_t i) {
        w.U16(d.ancestors[i].code), w.U16(d.ancestors[i].relation), w.F32(d.ancestors[i].weight);
    });
    out.Section("DPTH", 2, d.depths.size(), [&](Writer& w, size_t i) { w.U16(d.depths[i]); });
    // Head texts: a record of one byte per character would not fit a fixed
    // size, so the section holds one byte per record: the texts, each ended by 0.
    std::string heads;
    // The texts "in" and "of" become six one-byte records: i, n, 0, o, f, 0. An empty text is kept
    // as a lone 0, and an empty list gives no records. A text must not hold a zero byte itself,
    // since it would come back as two.
    for (const std::string& t : d.headTexts) heads += t, heads += '\0';
    out.Section("HEAD", 1, heads.size(), [&](Writer& w, size_t i) { w.U8(uint8_t(heads[i])); });
    out.Section("PROP", 1, d.ruleProperties.size(),
                 [&](Writer& w, size_t i) { w.U8(d.ruleProperties[i]); });
    out.Section("PNLC", kTripleBytes, 1, [&](Writer& w, size_t) { WriteTriple(w, d.penaltyConstraint); });
    out.Section("PNLT", kTripleBytes, d.penaltyTriples.size(),
                 [&](Writer& w, size_t i) { WriteTriple(w, d.penaltyTriples[i]); });
    out.Section("FRAG", kFragmentBytes, d.fragmentRanks.size(), [&](Writer& w, size_t i) {
        w.U16(d.fragmentRanks[i].category), w.U16(0), w.U16(d.fragmentRanks[i].rank);
        w.U16(d.fragmentRanks[i].primedOnly);
    });
    out.Section("INFO", kInfoBytes, d.ruleInfo.size(), [&](Writer& w, size_t i) {
        const GrammarRuleInfo& r = d.ruleInfo[i];
        // The first element is stored in 32 bits, so rules can point beyond element 65535, whereas
        // the first step has to fit into 16 bits.
        w.U16(0), w.U16(r.grammarLine), w.Zeros(8), w.U16(r.elementCount), w.U32(r.firstElement);
        w.U16(r.stepCount), w.U16(r.firstStep);
    });
    out.Section("ELEM", kElementBytes, d.elements.size(), [&](Writer& w, size_t i) {
        const RuleElement& e = d.elements[i];
        w.U16(e.label), w.U8(e.kind), w.U8(e.templateCount), w.U16(e.firstTemplate);
    });
    out.Section("TMPL", kTemplateBytes, d.templates.size(), [&](Writer& w, size_t i) {
        const TemplateNode& t = d.templates[i];
        w.U16(t.label), w.U16(0), w.U8(t.kind), w.U8(t.childCount);
    });
    out.Section("STEP", kStepBytes, d.steps.size(), [&](Writer& w, size_t i) {
        w.U16(d.steps[i].code), w.U16(d.steps[i].pathLabel);
    });
    out.Section("CONV", kConversionBytes, d.conversionCodes.size(), [&](Writer& w, size_t i) {
        const ConversionCode& c = d.conversionCodes[i];
        w.U16(c.code), w.U16(c.termCount), w.U8(c.extraTerms), w.U8(c.wrap), w.I16(c.nestCount);
        w.U16(c.firstGroup), w.Text(c.text, kConversionTextBytes + 1);
        // Items fill the slots from the front and zeros fill the rest. There is one slot more than
        // the maximum number of items, so a full list still ends in the zero that the reader
        // demands. An item with the value 0 cannot be stored, as it would mark the end.
        for (size_t k = 0; k < kConversionMaxItems + 1; ++k) w.U16(k < c.items.size() ? c.items[k] : 0);
    });
    return std::move(out.Out());
}

// Needs the same feature design the grammar was compiled with, and throws on a null table because
// the digest check below uses it. The tables are built only after the last section has been read,
// so a fault leaves no partly filled result behind.
std::unique_ptr<GrammarTables> DeserializeGrammarTables(std::string_view bytes,
                                                        std::shared_ptr<const FeatureTable> features) {
    if (!features) Bad("no feature table");
    Reader in(bytes, &Bad);
    if (in.Bytes(8) != std::string_view(kMagic, 8)) Bad("not a grammar table file");
    if (in.U32() != kVersion) Bad("unknown version");
    // Checked before any section, because the records hold bare numbers that could be read without
    // complaint under another feature design but would mean something else.
    if (in.U64() != FeatureDesignDigest(*features)) Bad("compiled for another feature design");

    GrammarTableData d;
    auto section = [&](const char* tag, size_t recordSize,
                       const std::function<void(Reader&)>& record) {
        return in.Section(tag, recordSize, record);
    };
    // The count is known only after the section has been read. Without this check an empty section
    // would leave the default values in place, and with two records the second would overwrite the
    // first.
    auto exactlyOne = [&](const char* tag, uint32_t count) {
        if (count != 1) Bad(std::string("section ") + tag + " must hold one record");
    };

    exactlyOne("ROLE", section("ROLE", kSpecialBytes, [&](Reader& r) {
        // The values are assigned by position, so the members of the struct have to be declared in
        // the order in which the writer puts them out.
        d.specials = {r.U16(), r.U16(), r.U16(), r.U16(), r.U16()};
    }));
    section("RULE", kRuleBytes, [&](Reader& r) {
        GrammarRule g;
        g.flags = r.U8(), g.lowestStart = r.U8(), g.mother = r.I16();
        r.Skip(10);
        g.motherConstraints = ReadTriple(r), g.firstConstraints = ReadTriple(r);
        g.secondConstraints = ReadTriple(r);
        g.scoreRow = r.U16(), g.instructionCount = r.U16(), g.firstInstruction = r.U16();
        g.balanceWeight = r.F32();
        d.rules.push_back(g);
    });
    section("RIDX", kIndexBytes, [&](Reader& r) {
        RuleIndexEntry e;
        e.firstRule = r.U16(), e.unaryPlain = r.U16(), e.binaryPlain = r.U16();
        e.unaryPrimed = r.U16(), e.binaryPrimed = r.U16(), e.rightPlain = r.U16();
        e.rightPrimed = r.U16();
        d.ruleIndex.push_back(e);
    });
    section("RCAT", kRightBytes, [&](Reader& r) { d.rightCategories.push_back({r.U16(), r.U16()}); });
    section("CONS", 2, [&](Reader& r) { d.constraintWords.push_back(r.U16()); });
    section("PROG", 2, [&](Reader& r) { d.programWords.push_back(r.U16()); });
    section("SCOR", kScoreBytes, [&](Reader& r) {
        ScoreRow s;
        for (int16_t& v : s.values) v = r.I16();
        d.scoreRows.push_back(s);
    });
    section("OVRD", kOverrideBytes, [&](Reader& r) {
        ScoreOverride o;
        o.key = r.U16(), o.scaledScore = r.I16(), o.name = r.Text(kOverrideNameBytes);
        d.overrides.push_back(o);
    });
    section("FUNC", 2, [&](Reader& r) { d.functionCategories.push_back(r.U16()); });
    section("SEMC", kCodeBytes, [&](Reader& r) {
        SemanticCodeRow c;
        c.depthIndex = r.U16(), c.firstAncestor = r.U16(), c.ancestorCount = r.U16();
        c.flags = r.U8(), r.Skip(1);
        d.semanticCodes.push_back(c);
    });
    section("ANCS", kAncestorBytes, [&](Reader& r) {
        AncestorEntry a;
        a.code = r.U16(), a.relation = r.U16(), a.weight = r.F32();
        d.ancestors.push_back(a);
    });
    section("DPTH", 2, [&](Reader& r) { d.depths.push_back(r.U16()); });
    std::string heads;
    section("HEAD", 1, [&](Reader& r) { heads += char(r.U8()); });
    // The splitting loop relies on this. Without a final zero, find would return npos, adding 1
    // would wrap to 0, and the loop would start over from the first text without end.
    if (!heads.empty() && heads.back() != '\0') Bad("head texts without terminator");
    // For the bytes i, n, 0, o, f, 0 the zeros are found at 2 and 5, giving "in" and "of", and the
    // loop stops at 6. A zero found at once yields an empty text, so positions in the list are
    // preserved.
    for (size_t at = 0; at < heads.size();) {
        size_t end = heads.find('\0', at);
        d.headTexts.push_back(heads.substr(at, end - at));
        at = end + 1;
    }
    section("PROP", 1, [&](Reader& r) { d.ruleProperties.push_back(r.U8()); });
    exactlyOne("PNLC", section("PNLC", kTripleBytes, [&](Reader& r) { d.penaltyConstraint = ReadTriple(r); }));
    section("PNLT", kTripleBytes, [&](Reader& r) { d.penaltyTriples.push_back(ReadTriple(r)); });
    section("FRAG", kFragmentBytes, [&](Reader& r) {
        FragmentRank f;
        f.category = r.U16(), r.Skip(2), f.rank = r.U16();
        uint16_t primed = r.U16();
        // The flag takes up a whole 16-bit field, but only 0 and 1 are accepted, so a damaged or
        // shifted record is reported instead of counting as set.
        if (primed > 1) Bad("fragment rank flag");
        f.primedOnly = primed;
        d.fragmentRanks.push_back(f);
    });
    section("INFO", kInfoBytes, [&](Reader& r) {
        GrammarRuleInfo g;
        r.Skip(2), g.grammarLine = r.U16(), r.Skip(8), g.elementCount = r.U16();
        g.firstElement = r.U32(), g.stepCount = r.U16(), g.firstStep = r.U16();
        d.ruleInfo.push_back(g);
    });
    section("ELEM", kElementBytes, [&](Reader& r) {
        RuleElement e;
        e.label = r.U16(), e.kind = r.U8(), e.templateCount = r.U8(), e.firstTemplate = r.U16();
        d.elements.push_back(e);
    });
    section("TMPL", kTemplateBytes, [&](Reader& r) {
        TemplateNode t;
        t.label = r.U16(), r.Skip(2), t.kind = r.U8(), t.childCount = r.U8();
        d.templates.push_back(t);
    });
    section("STEP", kStepBytes, [&](Reader& r) { d.steps.push_back({r.U16(), r.U16()}); });
    section("CONV", kConversionBytes, [&](Reader& r) {
        ConversionCode c;
        c.code = r.U16(), c.termCount = r.U16();
        uint8_t extra = r.U8(), wrap = r.U8();
        if (extra > 1 || wrap > 1) Bad("conversion code flags");
        c.extraTerms = extra, c.wrap = wrap, c.nestCount = r.I16(), c.firstGroup = r.U16();
        c.text = r.Text(kConversionTextBytes + 1);
        bool ended = false;
        // All slots are read even after the end mark, to keep the reader aligned with the record.
        // Slots 5, 9, 0, 0 give the items 5 and 9, while 5, 0, 9 is refused because an item
        // follows the end.
        for (size_t k = 0; k < kConversionMaxItems + 1; ++k) {
            uint16_t item = r.U16();
            if (item == 0) ended = true;
            else if (ended) Bad("conversion items after their end");
            else c.items.push_back(item);
        }
        if (!ended) Bad("conversion items without end");
        d.conversionCodes.push_back(c);
    });
    // Leftover bytes mean that the file was not written in this layout, even though each section
    // could be read.
    if (!in.AtEnd()) Bad("bytes after the last section");
    return std::make_unique<GrammarTables>(std::move(features), std::move(d));
}

std::unique_ptr<GrammarTables> LoadGrammarTables(const std::string& grammarPath,
                                                 std::shared_ptr<const FeatureTable> features) {
    // Binary mode keeps the bytes as they are; text mode would translate line ends on some
    // platforms and damage the records.
    std::ifstream in(grammarPath, std::ios::binary);
    if (!in) Bad("cannot open " + grammarPath);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) Bad("cannot read " + grammarPath);
    // The temporary string lives until the call has returned, so the view passed on stays valid
    // for the whole read.
    return DeserializeGrammarTables(bytes.str(), std::move(features));
}

// Loads the feature table first, since the grammar is checked against it. A fault in that table is
// rethrown as GrammarTableError with its message kept, so callers can handle faults of both files
// in one catch.
std::unique_ptr<GrammarTables> LoadGrammarTables(const std::string& grammarPath,
                                                 const std::string& featurePath) {
    std::shared_ptr<const FeatureTable> features;
    try {
        features = LoadFeatureTable(featurePath);
    } catch (const FeatureTableError& e) {
        Bad(std::string("feature table: ") + e.what());
    }
    return LoadGrammarTables(grammarPath, std::move(features));
}

}  // namespace pennaro
