/*
 * Builds the byte image of a compiled dictionary from a parsed lexicon, in one growing string
 * whose parts refer to each other by byte offset. The steps must run in order: space for the
 * header and fixed-size records is reserved first, so that records can point at one another, then
 * they are filled, groups are chained through them, and the indexes follow. The header goes in
 * last, when the offsets it holds are known. Texts and variable blocks pass through a pool shared
 * by the whole run, which appends new content at the end. A value that does not fit stops the run
 * with an exception carrying a source line.
 */
#include "tools/ejdictc/DictionaryCompiler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <set>
#include <string_view>

#include "engine/ej/strings/NarrowCompare.h"
#include "engine/ej/strings/NarrowStringHelpers.h"

namespace pennaro {
namespace {

// Many offsets share a 32-bit word with counts or flags from bit 25 upward, so the file may not
// outgrow 2^25 = 33554432 bytes; a larger offset would run into those bits.
constexpr std::size_t kFileLimit = kCompiledOffsetLimit;
constexpr std::size_t kMaxFeatureLength = 100;
// The list stores its length in one byte.
constexpr std::size_t kMaxDomainCounts = 255;

// The punctuation that each idiom group is for.
constexpr char kIdiomPunctuation[8] = {'.', '?', '!', '-', '"', '\'', ')', ']'};

// Treats "abc" and "ABC" as equal, so the callers use a stable sort to keep the order of ties
// fixed and the output reproducible.
int CompareHeadwordText(const std::string& a, const std::string& b) {
    return CompareRangesIgnoringAsciiCase(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

// Serves a single compilation. It keeps a reference to the source, and later a few pointers into
// it, so the source must outlive the object and stay unchanged during Run.
class Compiler {
public:
    Compiler(const LexiconSource& source, CompiledFormatVersion version)
        : source_(source), layout_(CompiledLayoutOf(version)), v50_(version == CompiledFormatVersion::k50) {}

    std::string Run() {
        CheckHeader();
        Reserve(layout_.headerSize);
        order_ = SortedEntryOrder(source_);
        PlaceRecords();
        FillRecords();
        LinkGroups();
        WriteEntryList();
        WriteKeys();
        WriteGrammaticalForms();
        WriteIdioms();
        WriteHeader();
        // Moves the member out, since a return would otherwise copy it; the object is spent
        // afterwards and Run cannot be called again.
        return std::move(bytes_);
    }

private:
    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw LexiconSourceError(line, message);
    }

    // Both bounds are inclusive. The value is compared as 64 bits, before a caller narrows it into
    // a bit field, so 65536 is refused here and does not wrap to 0. The casts and shifts elsewhere
    // rely on this check having run.
    void CheckRange(int line, std::int64_t value, std::int64_t low, std::int64_t high,
                    const char* what) const {
        if (value < low || value > high)
            Fail(line, std::string(what) + " " + std::to_string(value) + " is outside " +
                           std::to_string(low) + " to " + std::to_string(high));
    }

    // --- bytes -----------------------------------------------------------

    std::uint32_t Reserve(std::size_t n) {
        // Appends n zero bytes and returns where they start; fields that are not written later
        // therefore read as zero. A size of 0 adds nothing and returns the current end, so an
        // empty array has an offset but no bytes of its own. The error names line_, which callers
        // set to the item being stored beforehand.
        if (bytes_.size() + n > kFileLimit)
            Fail(line_, "the dictionary outgrows the " + std::to_string(kFileLimit) +
                            " bytes a compiled file can address");
        const auto at = static_cast<std::uint32_t>(bytes_.size());
        bytes_.append(n, '\0');
        return at;
    }

    // Identical texts and blocks are stored once.
    std::uint32_t Pool(const std::string& raw) {
        // The key is the raw content, so a text and a block with the same bytes share one copy. A
        // pooled offset must not be written through afterwards, because other records may point at
        // it.
        auto found = pool_.find(raw);
        if (found != pool_.end()) return found->second;
        const std::uint32_t at = Reserve(raw.size());
        bytes_.replace(at, raw.size(), raw);
        pool_.emplace(raw, at);
        return at;
    }
    // The terminating NUL is part of the pooled bytes, so an empty text still takes one byte and
    // has an offset of its own.
    std::uint32_t Text(const std::string& text) { return Pool(text + '\0'); }

    // Writes the low byte first: 0x01020304 becomes 04 03 02 01. The four bytes must already be
    // reserved. Addressing by offset, not by pointer, stays valid when the string reallocates as
    // it grows.
    void Set32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
    std::uint32_t Get32(std::size_t at) const {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }

    // --- checks and blocks ----------------------------------------------

    void CheckHeader() {
        CheckRange(source_.dictionaryIdLine, source_.dictionaryId, 0, 65535, "the dictionary id");
    }

    // Makes a bit set in which domain d is bit (d - 1) % 32 of word (d - 1) / 32; domain 58 is bit
    // 25 of word 1. Repeated domains set the same bit again. The three words limit the layout to
    // domains up to 96 and a set size of 12 bytes.
    std::string DomainSetBytes(int line, const std::vector<std::int64_t>& domains) const {
        std::uint32_t words[3] = {};
        for (std::int64_t d : domains) {
            CheckRange(line, d, 1, layout_.maxDomain, "domain");
            words[(d - 1) / 32] |= 1u << ((d - 1) % 32);
        }
        std::string set(layout_.domainSetSize, '\0');
        for (std::size_t i = 0; i < layout_.domainSetSize / 4; ++i)
            for (int b = 0; b < 4; ++b) set[4 * i + b] = static_cast<char>(words[i] >> (8 * b) & 0xFF);
        return set;
    }

    // Format 5.0 stores a 0xFF byte and three NUL-terminated strings. Format 4.0 stores three
    // equal zero-padded fields, of 25 bytes in the short form and 49 in the long, with nothing but
    // the content to tell the forms apart.
    std::string FeatureBlock(const SourceFinePOS& fp) const {
        const auto& f = fp.features;
        if (v50_) {
            for (const std::string& text : f)
                if (text.size() > kMaxFeatureLength)
                    Fail(fp.line, "a feature string has at most 100 bytes");
            return "\xFF" + f[0] + '\0' + f[1] + '\0' + f[2] + '\0';
        }
        auto fits = [&](std::size_t n) {
            return std::all_of(f.begin(), f.end(), [&](const std::string& s) { return s.size() <= n; });
        };
        if (!fits(48)) Fail(fp.line, "a 4.0 feature string has at most 48 bytes");
        std::size_t field = 25;
        // The short form needs a third string that starts "____" and no string above 24 bytes. A
        // field is one byte wider than the longest string allowed in it, so resize cuts nothing
        // off and leaves a NUL at the end.
        if (!(f[2].compare(0, 4, "____") == 0 && fits(24))) {
            field = 49;
            // The reader takes a block whose byte 50 starts "____" for the short form.
            if (f[1].size() >= 5 && f[1].compare(1, 4, "____") == 0)
                Fail(fp.line, "this 4.0 feature block would read as the short form: its second "
                              "string has \"____\" from its second byte");
        }
        std::string block;
        for (const std::string& text : f) {
            std::string one = text;
            one.resize(field, '\0');
            block += one;
        }
        return block;
    }

    // One length byte, then six bytes per item: four for the domain and two for the count, low
    // byte first. Items are written as given, repeated domains included.
    std::string CountsList(const SourceFinePOS& fp) const {
        if (fp.counts.size() > kMaxDomainCounts)
            Fail(fp.line, "a fine part of speech has at most 255 domain counts");
        std::string list(1, static_cast<char>(fp.counts.size()));
        for (auto [domain, count] : fp.counts) {
            CheckRange(fp.line, domain, 1, layout_.maxDomain, "domain");
            CheckRange(fp.line, count, 0, 65535, "the domain count");
            for (int b = 0; b < 4; ++b) list += static_cast<char>(domain >> (8 * b) & 0xFF);
            list += static_cast<char>(count & 0xFF);
            list += static_cast<char>(count >> 8 & 0xFF);
        }
        return list;
    }

    // Gives each slot 46 bytes: flags in byte 0, two-byte atoms from byte 2, and names in 12-byte
    // fields from byte 22. The second name thus starts at byte 34 and ends with the slot.
    std::string SlotBlock(const SemanticSlots& slots) const {
        std::string block;
        for (const SemanticSlot& slot : slots) {
            std::string one(46, '\0');
            one[0] = static_cast<char>(slot.flags & 7);
            // The first zero atom ends the list, so atoms after it are not stored; the names below
            // stop in the same way at the first empty one.
            for (int i = 0; i < kSemanticSlotAtomCount && slot.atoms[i] != 0; ++i) {
                const auto atom = static_cast<std::uint16_t>(slot.atoms[i]);
                one[2 + 2 * i] = static_cast<char>(atom & 0xFF);
                one[3 + 2 * i] = static_cast<char>(atom >> 8);
            }
            // At most 11 bytes are copied, which leaves the twelfth as the terminating NUL.
            for (int i = 0; i < kSemanticSlotNameCount && slot.names[i][0] != 0; ++i)
                std::copy_n(slot.names[i], strnlen(slot.names[i], 11), one.begin() + 22 + 12 * i);
            block += one;
        }
        return block;
    }

    // --- records ---------------------------------------------------------

    void PlaceRecords() {
        entryRecords_.resize(source_.entries.size());
        finePOSArrays_.resize(source_.entries.size());
        finePOSRecords_.resize(source_.entries.size());
        paraphraseArrays_.resize(source_.entries.size());
        paraphraseRecords_.resize(source_.entries.size());
        for (std::size_t e : order_) {
            const SourceEntry& entry = source_.entries[e];
            line_ = entry.line;
            // The error names the first item over the limit, not the entry; the paraphrase limit
            // below does the same.
            if (entry.finePOSes.size() > layout_.maxFinePOSCount)
                Fail(entry.finePOSes[layout_.maxFinePOSCount].line,
                     "an entry has at most " + std::to_string(layout_.maxFinePOSCount) +
                         " fine parts of speech");
            entryRecords_[e] = Reserve(kCompiledEntryRecordSize);
            finePOSArrays_[e] = Reserve(4 * entry.finePOSes.size());
            for (const SourceFinePOS& fp : entry.finePOSes) {
                line_ = fp.line;
                finePOSRecords_[e].push_back(Reserve(kCompiledRecordSize));
            }
        }
        for (std::size_t e : order_) {
            for (const SourceFinePOS& fp : source_.entries[e].finePOSes) {
                line_ = fp.line;
                if (fp.paraphrases.size() > static_cast<std::size_t>(kCompiledMaxParaphrases))
                    Fail(fp.paraphrases[kCompiledMaxParaphrases].line,
                         "a fine part of speech has at most 63 paraphrases");
                paraphraseArrays_[e].push_back(Reserve(4 * fp.paraphrases.size()));
                paraphraseRecords_[e].emplace_back();
                for (const SourceParaphrase& pp : fp.paraphrases) {
                    line_ = pp.line;
                    paraphraseRecords_[e].back().push_back(Reserve(kCompiledRecordSize));
                }
            }
        }
    }

    void FillRecords() {
        // Labels are collected before any record is filled, so a member may name a leader that
        // comes later. If a label occurs twice, emplace keeps the first.
        std::map<std::string, SourceFinePOSRef> labels;
        for (std::size_t e = 0; e < source_.entries.size(); ++e)
            for (std::size_t k = 0; k < source_.entries[e].finePOSes.size(); ++k)
                if (!source_.entries[e].finePOSes[k].label.empty())
                    labels.emplace(source_.entries[e].finePOSes[k].label, SourceFinePOSRef{e, k});

        for (std::size_t e : order_) {
            const SourceEntry& entry = source_.entries[e];
            line_ = entry.line;
            const auto count = static_cast<std::uint32_t>(entry.finePOSes.size());
            std::uint32_t word0 = Text(entry.headword), word1 = finePOSArrays_[e];
            // The count is spread over the seven bits above each 25-bit offset. Format 5.0 splits
            // it by 128: 1023 gives 7 in word 0 and 127 in word 1. Format 4.0 keeps up to 127 in
            // word 1; beyond that it sets bit 25 of word 0 and stores the excess, so 200 is stored
            // as 73.
            if (v50_) {
                word0 |= (count / 128) << 25;
                word1 |= (count % 128) << 25;
            } else if (count > 127) {
                word0 |= 1u << 25;
                word1 |= (count - 127) << 25;
            } else {
                word1 |= count << 25;
            }
            Set32(entryRecords_[e], word0);
            Set32(entryRecords_[e] + 4, word1);
            for (std::size_t k = 0; k < entry.finePOSes.size(); ++k) {
                Set32(finePOSArrays_[e] + 4 * k, finePOSRecords_[e][k]);
                FillFinePOS(e, k, labels);
            }
        }
    }

    void FillFinePOS(std::size_t e, std::size_t k, const std::map<std::string, SourceFinePOSRef>& labels) {
        const SourceFinePOS& fp = source_.entries[e].finePOSes[k];
        line_ = fp.line;
        CheckRange(fp.line, fp.pos, 0, 32767, "the part-of-speech code");
        CheckRange(fp.line, fp.variant, 0, 7, "the variant code");
        CheckRange(fp.line, fp.weight, -32768, 32767, "the weight");
        if (fp.cannotBeginAndEnd && !v50_)
            Fail(fp.line, "format 4.0 has no cannot-begin-and-end mark");
        // The words are gathered here and stored together at the end, since the Pool calls in
        // between may grow the file.
        std::uint32_t w[7] = {};
        w[0] = entryRecords_[e] | static_cast<std::uint32_t>(fp.variant) << 25;
        if (fp.markA0) w[0] |= kFinePOSMarkA0;
        if (fp.markA1) w[0] |= kFinePOSMarkA1;
        if (fp.markB1) w[0] |= kFinePOSMarkB1;
        if (fp.markB0) w[0] |= kFinePOSMarkB0;
        // The 16-bit cast keeps the upper half of the word zero; a weight of -1 is stored as
        // 0x0000FFFF, not as 0xFFFFFFFF.
        w[1] = static_cast<std::uint16_t>(fp.weight);
        w[2] = Pool(FeatureBlock(fp));
        if (fp.cannotBegin) w[2] |= kFinePOSCannotBegin;
        if (fp.cannotEnd) w[2] |= kFinePOSCannotEnd;
        if (fp.cannotBeginAndEnd) w[2] |= layout_.cannotBeginAndEndFlag;
        w[3] = static_cast<std::uint32_t>(fp.pos);
        // Word 4 has two meanings, told apart by the member flag: the leader's record for a
        // member, the paraphrase array otherwise. A member gets neither a paraphrase count nor
        // domain counts. An undefined leader label makes at() throw.
        if (!fp.leader.empty()) {
            w[2] |= layout_.memberFlag;
            const SourceFinePOSRef leader = labels.at(fp.leader);
            w[4] = finePOSRecords_[leader.first][leader.second];
        } else {
            // The part-of-speech code fills bits 0 to 14, which is why it stops at 32767; the
            // paraphrase count starts at bit 15.
            w[3] |= static_cast<std::uint32_t>(fp.paraphrases.size()) << 15;
            w[4] = paraphraseArrays_[e][k];
            if (!fp.counts.empty()) {
                w[2] |= layout_.countsFlag;
                w[5] = Pool(CountsList(fp));
            }
        }
        for (int i = 0; i < 7; ++i) Set32(finePOSRecords_[e][k] + 4 * i, w[i]);

        std::set<std::uint32_t> serials;
        for (std::size_t p = 0; p < fp.paraphrases.size(); ++p) {
            const SourceParaphrase& pp = fp.paraphrases[p];
            line_ = pp.line;
            CheckRange(pp.line, pp.serial, INT32_MIN, UINT32_MAX, "the serial");
            // Serials are compared as the 32 bits that get stored, so -1 and 4294967295 count as
            // the same one.
            if (!serials.insert(static_cast<std::uint32_t>(pp.serial)).second)
                Fail(pp.line, "another paraphrase of this fine part of speech has the serial " +
                                  std::to_string(pp.serial));
            const std::uint32_t at = paraphraseRecords_[e][k][p];
            Set32(paraphraseArrays_[e][k] + 4 * p, at);
            FillParaphrase(pp, at, finePOSRecords_[e][k]);
        }
    }

    void FillParaphrase(const SourceParaphrase& pp, std::uint32_t at, std::uint32_t owner) {
        CheckRange(pp.line, pp.targetPOS, 0, 511, "the target part-of-speech code");
        CheckRange(pp.line, pp.code, 0, 3, "the paraphrase code");
        CheckRange(pp.line, pp.weight, -32768, 32767, "the weight");
        std::uint32_t w[7] = {static_cast<std::uint32_t>(pp.serial), owner, Text(pp.target), 0, 0, 0, 0};
        // Packs four fields: weight in bits 0 to 15, target part of speech in 16 to 24, code in 25
        // and 26, mark in 27. The ranges checked above keep each field out of the next.
        w[3] = static_cast<std::uint16_t>(pp.weight) | static_cast<std::uint32_t>(pp.targetPOS) << 16 |
               static_cast<std::uint32_t>(pp.code) << 25 | (pp.mark ? 1u << 27 : 0u);
        // Optional offsets are packed from word 4 without gaps, and the flags in word 2 tell which
        // are there. With a note and domains but no slots, the note is in word 4 and the domains
        // in word 5; the order must stay slots, note, domains.
        int word = 4;
        if (!SourceSlotsEmpty(pp.slots)) {
            w[2] |= kParaphraseHasSlots;
            w[word++] = Pool(SlotBlock(pp.slots));
        }
        if (!pp.note.empty()) {
            w[2] |= kParaphraseHasNote;
            w[word++] = Text(pp.note);
        }
        if (!pp.domains.empty()) {
            w[2] |= kParaphraseHasDomains;
            w[word++] = Pool(DomainSetBytes(pp.line, pp.domains));
        }
        for (int i = 0; i < 7; ++i) Set32(at + 4 * i, w[i]);
    }

    // Chains each leader to its first member and each member to the next; the last record gets no
    // next flag. This must follow FillRecords, which writes all seven words of a record and would
    // erase the links.
    void LinkGroups() {
        for (const auto& [leader, members] : SourceGroups(source_)) {
            std::uint32_t previous = finePOSRecords_[leader.first][leader.second];
            for (const SourceFinePOSRef& member : members) {
                const std::uint32_t record = finePOSRecords_[member.first][member.second];
                const std::uint32_t flags = Get32(previous + 8);
                Set32(previous + 8, flags | layout_.nextFlag);
                // The link goes in word 5 (byte 20), unless domain counts already hold that word;
                // then it goes in word 6 (byte 24).
                Set32(previous + ((flags & layout_.countsFlag) ? 24 : 20), record);
                previous = record;
            }
        }
    }

    // --- indexes ---------------------------------------------------------

    void WriteEntryList() {
        // The extra element stays zero and ends the list.
        entryList_ = Reserve(4 * (order_.size() + 1));
        for (std::size_t i = 0; i < order_.size(); ++i) Set32(entryList_ + 4 * i, entryRecords_[order_[i]]);
    }

    // Every headword is also a key. The two arrays run in parallel: element i of one is the text
    // and element i of the other its entry. Equal keys keep entry order, with a headword ahead of
    // its own extra keys.
    void WriteKeys() {
        std::vector<std::pair<const std::string*, std::size_t>> keys;  // text, entry
        for (std::size_t e : order_) {
            keys.emplace_back(&source_.entries[e].headword, e);
            for (const SourceKey& key : source_.entries[e].keys) keys.emplace_back(&key.text, e);
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            return CompareHeadwordText(*a.first, *b.first) < 0;
        });
        // Both arrays are reserved before any text is stored, because a new text is appended at
        // the end and would otherwise land inside them.
        keyTexts_ = Reserve(4 * keys.size());
        keyEntries_ = Reserve(4 * keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Set32(keyTexts_ + 4 * i, Text(*keys[i].first));
            Set32(keyEntries_ + 4 * i, entryRecords_[keys[i].second]);
        }
        keyCount_ = static_cast<std::uint32_t>(keys.size());
    }

    void WriteGrammaticalForms() {
        std::vector<std::string> words;
        for (const SourceKey& form : source_.grammaticalForms) {
            std::string lower = form.text;
            LowerCaseStringFrom(lower, 0);
            words.push_back(std::move(lower));
        }
        std::stable_sort(words.begin(), words.end(),
                         [](const std::string& a, const std::string& b) { return CompareHeadwordText(a, b) < 0; });
        // Offset 0 lies in the header, so it can stand for having no list.
        forms_ = words.empty() ? 0 : Reserve(4 * words.size());
        for (std::size_t i = 0; i < words.size(); ++i) Set32(forms_ + 4 * i, Text(words[i]));
        formCount_ = static_cast<std::uint32_t>(words.size());
    }

    void WriteIdioms() {
        if (source_.idioms.empty()) return;
        std::vector<const SourceIdiom*> groups[8];
        for (const SourceIdiom& idiom : source_.idioms) {
            CheckRange(idiom.line, idiom.group, 0, 7, "the idiom group");
            // An empty text gives an upper bound of -1 and so refuses any value. This check must
            // come before the text is indexed. For "a.m.", offsets 0 to 3 pass here, and group 0
            // then accepts 1 and 3.
            CheckRange(idiom.line, idiom.value, 0, static_cast<std::int64_t>(idiom.text.size()) - 1,
                       "the idiom value (the offset of its punctuation)");
            if (idiom.text[idiom.value] != kIdiomPunctuation[idiom.group])
                Fail(idiom.line, std::string("the idiom value must point at the group's punctuation \"") +
                                     kIdiomPunctuation[idiom.group] + "\"");
            groups[idiom.group].push_back(&idiom);
        }
        line_ = source_.idioms.front().line;
        idiomTable_ = Reserve(kCompiledIdiomTableSize);
        for (int g = 0; g < 8; ++g) {
            // The table holds an offset and a count for each group, including empty ones, whose
            // count is 0.
            const std::uint32_t list = Reserve(8 * groups[g].size());
            Set32(idiomTable_ + 8 * g, list);
            Set32(idiomTable_ + 8 * g + 4, static_cast<std::uint32_t>(groups[g].size()));
            for (std::size_t i = 0; i < groups[g].size(); ++i) {
                line_ = groups[g][i]->line;
                Set32(list + 8 * i, Text(groups[g][i]->text));
                Set32(list + 8 * i + 4, static_cast<std::uint32_t>(groups[g][i]->value));
            }
        }
    }

    // Each replace puts in as many bytes as it takes out; a different length would shift the whole
    // file and spoil the stored offsets. The dictionary's own domains are checked here, so a bad
    // one is reported after errors in the entries.
    void WriteHeader() {
        std::string text(layout_.formatText);
        text.resize(kCompiledFormatTextSize, '\0');
        bytes_.replace(0, kCompiledFormatTextSize, text);
        Set32(kHeaderStamp, layout_.stamp);
        bytes_[kHeaderDictionaryId] = static_cast<char>(source_.dictionaryId & 0xFF);
        bytes_[kHeaderDictionaryId + 1] = static_cast<char>(source_.dictionaryId >> 8 & 0xFF);
        Set32(kHeaderEntryList, entryList_);
        Set32(kHeaderEntryCount, static_cast<std::uint32_t>(order_.size()));
        Set32(kHeaderKeyEntries, keyEntries_);
        Set32(kHeaderKeyCount, keyCount_);
        Set32(kHeaderIdiomTable, idiomTable_);
        Set32(kHeaderKeyTexts, keyTexts_);
        Set32(kHeaderGrammaticalForms, forms_);
        Set32(kHeaderGrammaticalFormCount, formCount_);
        bytes_.replace(kHeaderDomains, layout_.domainSetSize,
                       DomainSetBytes(source_.domainsLine, source_.domains));
    }

    const LexiconSource& source_;
    const CompiledLayout& layout_;
    const bool v50_;
    std::string bytes_;
    std::map<std::string, std::uint32_t> pool_;
    // The source line that Reserve blames when the file is full; it has to be updated before an
    // item's bytes are stored.
    int line_ = 0;
    std::vector<std::size_t> order_;
    // These tables of offsets are indexed by position in the source, not in sorted order; order_
    // maps from one to the other.
    std::vector<std::uint32_t> entryRecords_, finePOSArrays_;
    std::vector<std::vector<std::uint32_t>> finePOSRecords_, paraphraseArrays_;
    std::vector<std::vector<std::vector<std::uint32_t>>> paraphraseRecords_;
    std::uint32_t entryList_ = 0, keyTexts_ = 0, keyEntries_ = 0, keyCount_ = 0;
    std::uint32_t forms_ = 0, formCount_ = 0, idiomTable_ = 0;
};

}  // namespace

std::string CompileLexicon(const LexiconSource& source, CompiledFormatVersion version) {
    return Compiler(source, version).Run();
}

}  // namespace pennaro
