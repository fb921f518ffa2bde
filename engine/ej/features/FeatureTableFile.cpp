/*
 * Writes a feature table to a byte string and rebuilds it from one. Both directions go through the
 * same fields in the same order, with no tags between them, so a change to one side must be made
 * to the other: the leading mark, the group types, the features, the categories, the free-feature
 * names. Reader throws at the first read past the end, and the rebuilt parts then pass through
 * FeatureTable's constructor, which checks their meaning.
 */
#include "engine/ej/features/FeatureTableFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pennaro {
namespace {

constexpr std::string_view kMagic = "PNFEAT01";

class Writer {
public:
    void U8(unsigned v) { out_.push_back(char(v & 0xFF)); }
    void U16(unsigned v) { U8(v); U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
    void Text(std::string_view s) { U16(unsigned(s.size())); out_.append(s); }
    void Raw(std::string_view s) { out_.append(s); }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// Works on a view, so the bytes must outlive the reader. pos_ never passes the end, which keeps
// the subtraction in Need from wrapping.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    unsigned U8() { Need(1); return uint8_t(in_[pos_++]); }
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the two sides of | are evaluated.
    unsigned U16() { unsigned lo = U8(); return lo | U8() << 8; }
    uint32_t U32() { uint32_t lo = U16(); return lo | uint32_t(U16()) << 16; }
    std::string Text() {
        size_t n = U16();
        Need(n);
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    std::string_view Raw(size_t n) { Need(n); auto s = in_.substr(pos_, n); pos_ += n; return s; }
    // A count of records of at least `recordSize` bytes that must still fit.
    size_t Count(size_t recordSize) {
        uint32_t n = U32();
        // Rejects an oversized count before the caller allocates for it: with 20 bytes left and
        // 8-byte records, 2 passes and 3 fails. Dividing avoids the overflow that multiplying
        // could bring.
        if (recordSize && n > (in_.size() - pos_) / recordSize) Fail();
        return n;
    }
    bool AtEnd() const { return pos_ == in_.size(); }

private:
    void Need(size_t n) { if (in_.size() - pos_ < n) Fail(); }
    [[noreturn]] static void Fail() { throw FeatureTableError("feature table file is truncated"); }
    std::string_view in_;
    size_t pos_ = 0;
};

}  // namespace

std::string SerializeFeatureTable(const FeatureTable& table) {
    Writer w;
    w.Raw(kMagic);
    for (const auto& t : table.GroupTypes()) {
        w.U16(t.words);
        w.U16(t.featureCount);
        w.U16(t.firstFeature);
        w.Text(t.name);
    }
    w.U32(uint32_t(table.Features().size()));
    for (const auto& f : table.Features()) {
        w.U16(f.width);
        w.U16(f.bit);
        w.U8(uint8_t(f.defaultCharacter));
        // One byte is enough, as the table admits at most 50 values.
        w.U8(unsigned(f.values.size()));
        for (const auto& v : f.values) {
            w.U8(uint8_t(v.character));
            w.U8(v.pattern);
        }
        w.Text(f.name);
    }
    w.U32(uint32_t(table.CategoryCount()));
    for (size_t c = 0; c < table.CategoryCount(); ++c)
        for (uint8_t type : table.GroupTypesOf(unsigned(c))) w.U8(type);
    w.U32(uint32_t(table.BuiltInFreeFeatures().size()));
    // Atoms met at run time are not stored, and the bad-value name need not be: the constructor
    // adds it again.
    for (const auto& name : table.BuiltInFreeFeatures()) w.Text(name);
    return w.Take();
}

std::unique_ptr<FeatureTable> DeserializeFeatureTable(std::string_view bytes) {
    Reader r(bytes);
    if (r.Raw(kMagic.size()) != kMagic) throw FeatureTableError("not a feature table file");
    std::array<FeatureGroupType, kFeatureGroupTypeCount> types{};
    for (auto& t : types) {
        t.words = uint16_t(r.U16());
        t.featureCount = uint16_t(r.U16());
        t.firstFeature = uint16_t(r.U16());
        t.name = r.Text();
    }
    // The smallest feature record is 8 bytes: width 2, first bit 2, default 1, value count 1, name
    // length 2.
    std::vector<FeatureRecord> features(r.Count(8));
    for (auto& f : features) {
        f.width = uint16_t(r.U16());
        f.bit = uint16_t(r.U16());
        f.defaultCharacter = char(r.U8());
        f.values.resize(r.U8());
        for (auto& v : f.values) {
            v.character = char(r.U8());
            v.pattern = uint8_t(r.U8());
        }
        f.name = r.Text();
    }
    std::vector<CategoryGroupTypes> categories(r.Count(3));
    for (auto& c : categories)
        for (auto& type : c) type = uint8_t(r.U8());
    std::vector<std::string> names(r.Count(2));
    for (auto& name : names) name = r.Text();
    if (!r.AtEnd()) throw FeatureTableError("feature table file has trailing bytes");
    return std::make_unique<FeatureTable>(types, std::move(features), std::move(categories),
                                          std::move(names));
}

std::unique_ptr<FeatureTable> LoadFeatureTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FeatureTableError("cannot open " + path + ": " + std::strerror(errno));
    std::ostringstream bytes;
    // An empty file puts the fail state on the output stream, not on the input, so it passes the
    // next check and is then reported as truncated.
    bytes << in.rdbuf();
    if (in.bad()) throw FeatureTableError("cannot read " + path);
    try {
        // The temporary string lives until the call has returned, and the table holds copies, so
        // no view outlasts it.
        return DeserializeFeatureTable(bytes.str());
    } catch (const FeatureTableError& e) {
        throw FeatureTableError(path + ": " + e.what());
    }
}

}  // namespace pennaro
