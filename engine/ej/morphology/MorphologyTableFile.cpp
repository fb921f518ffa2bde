/*
 * Turns the morphology tables into one string of bytes and back, and loads them from a data
 * folder. Writer appends fixed-width little-endian numbers and length-prefixed strings; Reader
 * takes them back through a cursor and checks the bytes left before it moves. Nothing in the bytes
 * names a field, so SerializeMorphologyTables and DeserializeMorphologyTables must visit the same
 * fields with the same widths in the same order. Category and atom codes are not stored: a load
 * ends with Resolve, which works them out again from the names.
 */
#include "engine/ej/morphology/MorphologyTableFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/ej/features/FeatureTableFile.h"

namespace pennaro {
namespace {

// All eight bytes are compared on reading. The last is the number 2, not the digit character, and
// the array has no terminating null, so its length has to come from sizeof.
constexpr char kMagic[8] = {'P', 'N', 'M', 'O', 'R', 'P', 'H', 2};
// Bounds the rows that are allocated before their data has been seen: 65536 passes, 65537 is
// refused. The writer does not apply it, so a table must stay within it to load again.
constexpr std::uint32_t kMaxCount = 1u << 16;

class Writer {
public:
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Low byte first, whatever the host's byte order: 0x1234 goes out as 0x34, 0x12.
    void U16(std::uint16_t v) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // A 32-bit byte count, then the bytes without a terminator, so an empty string takes four zero
    // bytes and embedded nulls survive.
    void Str(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        out_ += s;
    }
    void Raw(const char* data, std::size_t size) { out_.append(data, size); }
    // Moves the buffer out, so this must be the last call on a Writer.
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// Keeps at_ within the input, since Need runs before the cursor moves. The bytes are only viewed
// and must outlive the Reader.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t U8() {
        Need(1);
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint16_t U16() {
        // The low byte is read in its own statement because C++ does not fix the order in which
        // the operands of | are evaluated; two U8 calls in one expression could swap the bytes.
        std::uint16_t low = U8();
        return static_cast<std::uint16_t>(low | (U8() << 8));
    }
    std::uint32_t U32() {
        std::uint32_t low = U16();
        return low | (static_cast<std::uint32_t>(U16()) << 16);
    }
    // For row counts, which go straight to resize; a few damaged bytes could otherwise ask for
    // billions of rows.
    std::uint32_t Count() {
        std::uint32_t n = U32();
        if (n > kMaxCount) Fail("a count is out of range");
        return n;
    }
    std::string Str() {
        // Not limited by kMaxCount: Need compares the length with the bytes left before anything
        // is copied, so the input's own size is the bound.
        std::uint32_t n = U32();
        Need(n);
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }
    void Expect(const char* data, std::size_t size) {
        Need(size);
        if (std::memcmp(bytes_.data() + at_, data, size) != 0) Fail("not a morphology table file");
        at_ += size;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }
    [[noreturn]] static void Fail(const std::string& message) {
        throw MorphologyTableError("morphology table file: " + message);
    }

private:
    void Need(std::size_t n) const {
        // Written as a subtraction, which cannot wrap while at_ is within the input; at_ + n could
        // wrap where size_t has 32 bits.
        if (bytes_.size() - at_ < n) Fail("cut short");
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

void WriteRules(Writer& w, const std::vector<AffixRule>& rules) {
    w.U32(static_cast<std::uint32_t>(rules.size()));
    for (const AffixRule& r : rules) {
        w.U16(r.templateIndex);
        w.U8(r.groupStart);
        w.U8(r.prefix);
        w.Str(r.replacement);
        w.Str(r.affix);
    }
}

// Mirrors WriteRules field by field. templateIndex is taken as it comes; Resolve checks it later
// against the number of templates.
void ReadRules(Reader& r, std::vector<AffixRule>& rules) {
    const std::uint32_t n = r.Count();
    rules.resize(n);
    for (AffixRule& rule : rules) {
        rule.templateIndex = r.U16();
        rule.groupStart = r.U8() != 0;
        rule.prefix = r.U8() != 0;
        rule.replacement = r.Str();
        rule.affix = r.Str();
    }
}

}  // namespace

// Skips the fields that Resolve fills in (the codes, derivedMarked), so unresolved tables can be
// written too. The mark is not lost: derivedPOS keeps its apostrophe.
std::string SerializeMorphologyTables(const MorphologyTables& tables) {
    Writer w;
    w.Raw(kMagic, sizeof kMagic);
    w.U32(static_cast<std::uint32_t>(tables.templates.size()));
    for (const DerivationTemplate& t : tables.templates) {
        w.Str(t.name);
        w.U8(t.makeEntry);
        w.Str(t.stemPOS);
        w.Str(t.derivedPOS);
        // Fixed-size arrays are written without a count, so changing their length changes the file
        // layout.
        for (const auto& s : t.required) w.Str(s);
        for (const auto& s : t.output) w.Str(s);
        for (const auto& block : t.semantics) {
            w.U32(static_cast<std::uint32_t>(block.size()));
            for (const auto& name : block) w.Str(name);
        }
        w.Str(t.note);
        w.Str(t.target);
        w.U32(static_cast<std::uint32_t>(t.targetPOS));
        w.U8(static_cast<std::uint8_t>(t.weightRule));
        // Signed values pass through the unsigned type of the same width and are cast back on
        // reading: -2 is stored as 0xFFFE and returns as -2.
        w.U16(static_cast<std::uint16_t>(t.weightValue));
    }
    WriteRules(w, tables.prefixRules);
    WriteRules(w, tables.suffixRules);
    WriteRules(w, tables.firstWordRules);
    w.U32(static_cast<std::uint32_t>(tables.wordTemplates.size()));
    for (const WordTemplate& t : tables.wordTemplates) {
        w.Str(t.label);
        w.Str(t.category);
        w.U8(t.markA0);
        for (const auto& f : t.features) w.Str(f);
        w.U32(static_cast<std::uint32_t>(t.targetPOS));
        w.Str(t.suffix);
        w.U16(static_cast<std::uint16_t>(t.weight));
    }
    w.U32(static_cast<std::uint32_t>(tables.guessEndings.size()));
    for (const GuessEnding& g : tables.guessEndings) {
        w.Str(g.ending);
        w.Str(g.replacement);
        w.U32(static_cast<std::uint32_t>(g.mask));
        w.U8(g.checkSuffix);
    }
    w.U32(static_cast<std::uint32_t>(tables.guessSuffixes.size()));
    for (const GuessSuffix& g : tables.guessSuffixes) {
        w.Str(g.suffix);
        w.U32(static_cast<std::uint32_t>(g.mask));
    }
    w.U32(static_cast<std::uint32_t>(tables.spellingInfixes.size()));
    for (const InfixVariant& v : tables.spellingInfixes) {
        w.Str(v.pattern);
        w.Str(v.replacement);
        w.U16(v.minimumRest);
        w.U8(v.stop);
    }
    w.U32(static_cast<std::uint32_t>(tables.spellingSuffixes.size()));
    for (const SuffixVariant& v : tables.spellingSuffixes) {
        w.Str(v.pattern);
        w.Str(v.replacement);
        w.U16(v.minimumStem);
    }
    w.U32(static_cast<std::uint32_t>(tables.punctuationTokens.size()));
    for (const PunctuationToken& p : tables.punctuationTokens) {
        w.Str(p.token);
        w.Str(p.replacement);
    }
    return w.Take();
}

// The tables belong to a local unique_ptr until the end, so a throw at any step frees them and the
// caller receives nothing.
std::unique_ptr<MorphologyTables> DeserializeMorphologyTables(std::string_view bytes) {
    Reader r(bytes);
    r.Expect(kMagic, sizeof kMagic);
    auto tables = std::make_unique<MorphologyTables>();
    tables->templates.resize(r.Count());
    for (DerivationTemplate& t : tables->templates) {
        t.name = r.Str();
        t.makeEntry = r.U8() != 0;
        t.stemPOS = r.Str();
        t.derivedPOS = r.Str();
        for (auto& s : t.required) s = r.Str();
        for (auto& s : t.output) s = r.Str();
        for (auto& block : t.semantics) {
            block.resize(r.Count());
            for (auto& name : block) name = r.Str();
        }
        t.note = r.Str();
        t.target = r.Str();
        t.targetPOS = static_cast<std::int32_t>(r.U32());
        // Checked before the cast, so that weightRule holds only the declared values 0 to 2.
        const std::uint8_t rule = r.U8();
        if (rule > static_cast<std::uint8_t>(WeightRule::kReplace)) Reader::Fail("bad weight rule");
        t.weightRule = static_cast<WeightRule>(rule);
        t.weightValue = static_cast<std::int16_t>(r.U16());
    }
    ReadRules(r, tables->prefixRules);
    ReadRules(r, tables->suffixRules);
    ReadRules(r, tables->firstWordRules);
    tables->wordTemplates.resize(r.Count());
    for (WordTemplate& t : tables->wordTemplates) {
        t.label = r.Str();
        t.category = r.Str();
        t.markA0 = r.U8() != 0;
        for (auto& f : t.features) f = r.Str();
        t.targetPOS = static_cast<std::int32_t>(r.U32());
        t.suffix = r.Str();
        t.weight = static_cast<std::int16_t>(r.U16());
    }
    tables->guessEndings.resize(r.Count());
    for (GuessEnding& g : tables->guessEndings) {
        g.ending = r.Str();
        g.replacement = r.Str();
        g.mask = static_cast<int>(r.U32());
        g.checkSuffix = r.U8() != 0;
    }
    tables->guessSuffixes.resize(r.Count());
    for (GuessSuffix& g : tables->guessSuffixes) {
        g.suffix = r.Str();
        g.mask = static_cast<int>(r.U32());
    }
    tables->spellingInfixes.resize(r.Count());
    for (InfixVariant& v : tables->spellingInfixes) {
        v.pattern = r.Str();
        v.replacement = r.Str();
        v.minimumRest = r.U16();
        v.stop = r.U8() != 0;
    }
    tables->spellingSuffixes.resize(r.Count());
    for (SuffixVariant& v : tables->spellingSuffixes) {
        v.pattern = r.Str();
        v.replacement = r.Str();
        v.minimumStem = r.U16();
    }
    tables->punctuationTokens.resize(r.Count());
    for (PunctuationToken& p : tables->punctuationTokens) {
        p.token = r.Str();
        p.replacement = r.Str();
    }
    // Bytes left over mean that the layout read is not the layout written, even if every field
    // happened to decode.
    if (!r.AtEnd()) Reader::Fail("trailing bytes");
    // Has to come last, because the rules are checked against the complete template list. It can
    // throw as well, for example on a category name without a code.
    tables->Resolve();
    return tables;
}

std::unique_ptr<MorphologyTables> LoadMorphologyTables(const std::string& path) {
    // Binary mode keeps the bytes as they are; text mode on Windows would turn CR LF pairs into
    // single line feeds.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MorphologyTableError("cannot read " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reader::Str copies what it reads, so the tables hold no view into this local buffer when it
    // goes away.
    return DeserializeMorphologyTables(bytes);
}

// If either load throws, no set is returned.
MorphologyTableSet LoadMorphologyTableSet(const std::string& dataFolder) {
    MorphologyTableSet set;
    set.features = LoadFeatureTable(dataFolder + "/EJFeatures.dat");
    set.morphology = LoadMorphologyTables(dataFolder + "/" + kMorphologyTableFileName);
    return set;
}

}  // namespace pennaro
