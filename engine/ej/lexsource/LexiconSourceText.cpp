/*
 * Turns a text lexicon into a LexiconSource and back. Parsing takes one line at a time: the line
 * is converted to code page 932, split into keyword and value, and applied to the newest entry,
 * fine part of speech or paraphrase, so the order of lines decides which record a field joins.
 * Links from group members to leaders are checked after the last line, when the labels are known.
 * Printing builds the whole text in code page 932 and converts it at the end. Printer and parser
 * must change together, since printed text has to parse to the same lexicon.
 */
#include "engine/ej/lexsource/LexiconSourceText.h"

#include <cstring>
#include <map>

#include "engine/ej/lexsource/LexiconNames.h"

namespace pennaro {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at blanks.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        // Trailing blanks would otherwise leave an empty last word. The words are views into the
        // given text and live no longer than it does.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Holds the state of one parse. Each keyword acts on the last record added, so nothing but the
// line counter and paraphraseOpen_ is needed to know where a field goes.
class Parser {
public:
    explicit Parser(LexiconEncoding encoding) : encoding_(encoding) {}

    // Works once per Parser, because the result is moved out of source_ at the end.
    LexiconSource Run(std::string_view text) {
        std::size_t start = 0;
        // With <= a final newline gives one more, empty line, which Line skips; an empty text is
        // one empty line. When no newline is left, end is the text size and start goes one past
        // it, which ends the loop.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            // Values are kept to the last byte, so the carriage return of a CRLF line end would
            // become part of a headword or key.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Counted before the conversion, so that a fault in the encoding already names this
            // line, counting from 1.
            ++line_;
            // The conversion comes before the test for comments, so a comment in the wrong
            // encoding is a fault too. The converted line need not outlive this call; fields copy
            // what they keep into strings.
            Line(LexiconLineToCp932(line, encoding_, line_));
            start = end + 1;
        }
        CheckGroups();
        return std::move(source_);
    }

private:
    // Names the line being read. CheckGroups runs after the last line, so it throws with the
    // stored line of the record instead.
    [[noreturn]] void Fail(const std::string& message) const { throw LexiconSourceError(line_, message); }

    std::int64_t Number(std::string_view text, const char* what) const {
        auto value = ParseLexiconNumber(text);
        if (!value) Fail(std::string("bad number for ") + what + ": \"" + std::string(text) + "\"");
        return *value;
    }

    std::vector<std::int64_t> Numbers(std::string_view text, const char* what) const {
        std::vector<std::int64_t> values;
        for (std::string_view word : Words(text)) values.push_back(Number(word, what));
        return values;
    }

    // Skips the indent, which carries no meaning, and ignores blank lines and lines whose first
    // character after it is #. A # later in a line belongs to the value.
    void Line(std::string_view line) {
        std::size_t i = 0;
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return;
        std::size_t keyEnd = i;
        while (keyEnd < line.size() && !IsBlank(line[keyEnd])) ++keyEnd;
        const std::string keyword(line.substr(i, keyEnd - i));
        // The value is everything after one blank, kept exactly.
        std::string_view value = keyEnd < line.size() ? line.substr(keyEnd + 1) : std::string_view();
        Field(keyword, value);
    }

    // The returned reference points into a vector and holds only until the next entry is added.
    SourceEntry& Entry(const std::string& keyword) {
        if (source_.entries.empty()) Fail("\"" + keyword + "\" outside an entry");
        return source_.entries.back();
    }
    SourceFinePOS& FinePOS(const std::string& keyword) {
        SourceEntry& entry = Entry(keyword);
        if (entry.finePOSes.empty()) Fail("\"" + keyword + "\" outside a fine part of speech");
        return entry.finePOSes.back();
    }
    SourceParaphrase& Paraphrase(const std::string& keyword) {
        SourceFinePOS& fp = FinePOS(keyword);
        if (fp.paraphrases.empty() || !paraphraseOpen_)
            Fail("\"" + keyword + "\" outside a paraphrase");
        return fp.paraphrases.back();
    }

    // Applies one keyword. Records are opened and dictionary-wide fields set here; other keywords
    // go to FinePOSField and then ParaphraseField, each of which returns false for a keyword it
    // does not know.
    void Field(const std::string& keyword, std::string_view value) {
        if (keyword == "dictionary-id") {
            source_.dictionaryId = Number(value, "the dictionary id");
            source_.dictionaryIdLine = line_;
        } else if (keyword == "dictionary-domains") {
            source_.domains = Numbers(value, "a domain");
            source_.domainsLine = line_;
        } else if (keyword == "form") {
            source_.grammaticalForms.push_back({line_, std::string(value)});
        } else if (keyword == "idiom") {
            Idiom(value);
        } else if (keyword == "entry") {
            source_.entries.push_back({line_, std::string(value), {}, {}});
            // Closes the paraphrase of the entry before, so that a weight is not taken for it.
            paraphraseOpen_ = false;
        } else if (keyword == "key") {
            Entry(keyword).keys.push_back({line_, std::string(value)});
        } else if (keyword == "finepos") {
            SourceFinePOS fp;
            fp.line = line_;
            auto code = CategoryFromText(value);
            // The category is checked before the record is added, so a fault leaves no half-filled
            // fine part of speech.
            if (!code) Fail("unknown category \"" + std::string(value) + "\"");
            fp.pos = *code;
            Entry(keyword).finePOSes.push_back(std::move(fp));
            paraphraseOpen_ = false;
        } else if (keyword == "paraphrase") {
            SourceParaphrase pp;
            pp.line = line_;
            pp.target = std::string(value);
            // A paraphrase under a group member is accepted here, since the leader line may still
            // follow; CheckGroups refuses it.
            FinePOS(keyword).paraphrases.push_back(std::move(pp));
            paraphraseOpen_ = true;
        } else if (keyword == "weight") {
            // The one keyword shared by two levels. Before the first paraphrase it is the weight
            // of the fine part of speech, after it the weight of the newest paraphrase: in finepos
            // N, weight -5, paraphrase x, weight 7, the -5 goes to N and the 7 to x.
            const std::int64_t weight = Number(value, "a weight");
            if (paraphraseOpen_ && !FinePOS(keyword).paraphrases.empty())
                Paraphrase(keyword).weight = weight;
            else
                FinePOS(keyword).weight = weight;
        } else if (!FinePOSField(keyword, value) && !ParaphraseField(keyword, value)) {
            Fail("unknown keyword \"" + keyword + "\"");
        }
    }

    void Idiom(std::string_view value) {
        // group, value, then the text after one blank
        SourceIdiom idiom;
        idiom.line = line_;
        // For "0 1 a.m." the blanks are at 1 and 3, which gives group 0, value 1 and the text
        // "a.m.". The text is the whole rest and may hold blanks itself. Without a first blank,
        // second is npos as well, so one test covers both.
        std::size_t first = value.find(' ');
        std::size_t second = first == std::string_view::npos ? first : value.find(' ', first + 1);
        if (second == std::string_view::npos) Fail("an idiom needs a group, a value and a text");
        idiom.group = Number(value.substr(0, first), "an idiom group");
        idiom.value = Number(value.substr(first + 1, second - first - 1), "an idiom value");
        idiom.text = std::string(value.substr(second + 1));
        source_.idioms.push_back(std::move(idiom));
    }

    // Sets a field of the newest fine part of speech, also when paraphrases have been read since.
    // Returns false, with nothing changed, for a keyword that is not its own.
    bool FinePOSField(const std::string& keyword, std::string_view value) {
        static const std::map<std::string, int> kFeatures = {
            {"feature1", 0}, {"feature2", 1}, {"feature3", 2}};
        if (keyword == "variant") {
            FinePOS(keyword).variant = Number(value, "a variant code");
        } else if (keyword == "marks") {
            SourceFinePOS& fp = FinePOS(keyword);
            // Marks add up over several lines, as no line clears those set before.
            for (std::string_view mark : Words(value)) {
                if (mark == "A0") fp.markA0 = true;
                else if (mark == "A1") fp.markA1 = true;
                else if (mark == "B0") fp.markB0 = true;
                else if (mark == "B1") fp.markB1 = true;
                else Fail("unknown mark \"" + std::string(mark) + "\"");
            }
        } else if (keyword == "cannot-begin") {
            FinePOS(keyword).cannotBegin = true;
        } else if (keyword == "cannot-end") {
            FinePOS(keyword).cannotEnd = true;
        } else if (keyword == "cannot-begin-and-end") {
            FinePOS(keyword).cannotBeginAndEnd = true;
        } else if (auto feature = kFeatures.find(keyword); feature != kFeatures.end()) {
            FinePOS(keyword).features[feature->second] = std::string(value);
        } else if (keyword == "counts") {
            SourceFinePOS& fp = FinePOS(keyword);
            // A second counts line replaces the first. "5:2 80:65535" gives the pairs (5, 2) and
            // (80, 65535), in the order written.
            fp.counts.clear();
            for (std::string_view item : Words(value)) {
                std::size_t colon = item.find(':');
                if (colon == std::string_view::npos) Fail("a domain count is written domain:count");
                fp.counts.emplace_back(Number(item.substr(0, colon), "a domain"),
                                       Number(item.substr(colon + 1), "a count"));
            }
        } else if (keyword == "label") {
            FinePOS(keyword).label = std::string(value);
        } else if (keyword == "leader") {
            SourceFinePOS& fp = FinePOS(keyword);
            fp.leader = std::string(value);
            fp.leaderLine = line_;
        } else {
            return false;
        }
        return true;
    }

    // Sets a field of the open paraphrase. Returns false for an unknown keyword, which Field then
    // reports.
    bool ParaphraseField(const std::string& keyword, std::string_view value) {
        if (keyword == "target-pos") {
            auto index = JapanesePOSFromText(value);
            if (!index) Fail("unknown Japanese part of speech \"" + std::string(value) + "\"");
            Paraphrase(keyword).targetPOS = *index;
        } else if (keyword == "code") {
            Paraphrase(keyword).code = Number(value, "a paraphrase code");
        } else if (keyword == "mark") {
            Paraphrase(keyword).mark = true;
        } else if (keyword == "serial") {
            Paraphrase(keyword).serial = Number(value, "a serial");
        } else if (keyword == "note") {
            Paraphrase(keyword).note = std::string(value);
        } else if (keyword == "domains") {
            Paraphrase(keyword).domains = Numbers(value, "a domain");
        } else if (keyword == "category") {
            // Replaces all three slots, so slot lines written earlier in the paraphrase are lost,
            // while later ones change the result. The printer writes the outcome as slot lines,
            // not as a category.
            const WorkingSemanticSlots parsed = ParseSemanticSlots(value);
            SemanticSlots& slots = Paraphrase(keyword).slots;
            for (int s = 0; s < 3; ++s) slots[s] = parsed[s];
        } else if (keyword.size() >= 5 && keyword.compare(0, 4, "slot") == 0 &&
                   keyword[4] >= '1' && keyword[4] <= '3') {
            // The digit picks the slot, '1' giving index 0. A name such as slot4 fails the
            // condition above, and slot1x ends in the false below; both are reported as unknown
            // keywords.
            SemanticSlot& slot = Paraphrase(keyword).slots[keyword[4] - '1'];
            const std::string rest = keyword.substr(5);
            if (rest.empty()) Slot(slot, value);
            else if (rest == "-name") SlotName(slot, value);
            else return false;
        } else {
            return false;
        }
        return true;
    }

    // Reads the flags, then up to kSemanticSlotAtomCount atoms. "7 human -animal #600" gives flags
    // 7, the code of human, the negated code of animal, and 600; the other atoms stay 0. Names
    // already in the slot are kept.
    void Slot(SemanticSlot& slot, std::string_view value) {
        const auto words = Words(value);
        if (words.empty()) Fail("a slot starts with its flags");
        const std::int64_t flags = Number(words[0], "slot flags");
        if (flags < 0 || flags > 7) Fail("slot flags are 0 to 7");
        // The test for no words above must come first, as size() - 1 would wrap around on an empty
        // list.
        if (words.size() - 1 > kSemanticSlotAtomCount)
            Fail("a slot holds at most " + std::to_string(kSemanticSlotAtomCount) + " atoms");
        slot.flags = static_cast<std::uint16_t>(flags);
        // A zero atom ends the list when it is printed, so atoms left from an earlier line for
        // this slot must go.
        std::fill(std::begin(slot.atoms), std::end(slot.atoms), 0);
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto atom = AtomFromText(words[i]);
            if (!atom) Fail("unknown semantic atom \"" + std::string(words[i]) + "\"");
            if (*atom < -32768 || *atom > 32767) Fail("an atom code fits 16 bits");
            slot.atoms[i - 1] = static_cast<std::int16_t>(*atom);
        }
    }

    // Puts the whole value, blanks included, in the first free name. Each line adds one name, so
    // their order is the order of the lines.
    void SlotName(SemanticSlot& slot, std::string_view value) {
        // A zero first byte marks a free name, so an empty one could not be told from no name.
        if (value.empty()) Fail("a slot name is not empty");
        if (value.size() > kSemanticSlotNameSize - 1)
            Fail("a slot name has at most " + std::to_string(kSemanticSlotNameSize - 1) + " bytes");
        for (auto& name : slot.names) {
            if (name[0] != 0) continue;
            // Copies no terminator: the bytes after the name must already be zero, and the size
            // check keeps the last one out of reach.
            std::memcpy(name, value.data(), value.size());
            return;
        }
        Fail("a slot holds at most " + std::to_string(kSemanticSlotNameCount) + " names");
    }

    // Takes two passes, so a member may stand before its leader in the text. The rules keep groups
    // one level deep, with paraphrases and counts held by the leader.
    void CheckGroups() {
        std::map<std::string, SourceFinePOSRef> labels;
        for (std::size_t e = 0; e < source_.entries.size(); ++e) {
            for (std::size_t k = 0; k < source_.entries[e].finePOSes.size(); ++k) {
                const SourceFinePOS& fp = source_.entries[e].finePOSes[k];
                if (fp.label.empty()) continue;
                // The map stores the entry index and the fine part of speech index. A repeated
                // label is reported at the finepos line of the second use, not at its label line.
                if (!labels.emplace(fp.label, SourceFinePOSRef{e, k}).second)
                    throw LexiconSourceError(fp.line, "the label \"" + fp.label + "\" is used twice");
            }
        }
        for (const SourceEntry& entry : source_.entries) {
            for (const SourceFinePOS& fp : entry.finePOSes) {
                if (fp.leader.empty()) continue;
                auto found = labels.find(fp.leader);
                if (found == labels.end())
                    throw LexiconSourceError(fp.leaderLine, "no fine part of speech has the label \"" +
                                                                fp.leader + "\"");
                const SourceFinePOS& leader =
                    source_.entries[found->second.first].finePOSes[found->second.second];
                // Must come before the next test: a record that names itself also has a leader,
                // and would be reported as a member of a group.
                if (&leader == &fp)
                    throw LexiconSourceError(fp.leaderLine, "a fine part of speech cannot join its own group");
                if (!leader.leader.empty())
                    throw LexiconSourceError(fp.leaderLine, "the leader \"" + fp.leader +
                                                                "\" is itself a member of a group");
                if (!fp.paraphrases.empty())
                    throw LexiconSourceError(fp.paraphrases.front().line,
                                             "a group member has no paraphrases of its own");
                // Counts keep no line of their own, so the finepos line is named.
                if (!fp.counts.empty())
                    throw LexiconSourceError(fp.line, "a group member has no domain counts of its own");
            }
        }
    }

    LexiconEncoding encoding_;
    LexiconSource source_;
    // Number of the line being read, 0 before the first.
    int line_ = 0;
    // True from a paraphrase line until the next entry or finepos line.
    bool paraphraseOpen_ = false;
};

// Writes the slots that hold something. A slot with only a name still gets its line, as "slot1 0",
// followed by the name line.
void PrintSlots(std::string& out, const SemanticSlots& slots) {
    for (int s = 0; s < 3; ++s) {
        const SemanticSlot& slot = slots[s];
        const std::string name = "slot" + std::to_string(s + 1);
        bool any = (slot.flags & 7) != 0 || slot.atoms[0] != 0 || slot.names[0][0] != 0;
        if (!any) continue;
        // Only the low three bits are written, as the parser takes flags from 0 to 7.
        out += "    " + name + " " + std::to_string(slot.flags & 7);
        for (int i = 0; i < kSemanticSlotAtomCount && slot.atoms[i] != 0; ++i)
            out += " " + AtomText(slot.atoms[i]);
        out += "\n";
        for (int i = 0; i < kSemanticSlotNameCount && slot.names[i][0] != 0; ++i)
            out += "    " + name + "-name " + std::string(slot.names[i], strnlen(slot.names[i], 11)) + "\n";
    }
}

// Puts a blank before each value, so the result goes straight after a keyword: 3 and 80 give " 3
// 80".
std::string Join(const std::vector<std::int64_t>& values) {
    std::string out;
    for (std::int64_t value : values) out += " " + std::to_string(value);
    return out;
}

// Leaves out optional fields that are zero or empty. The indent is for the reader only, but
// exactly one blank must follow a keyword, since the parser keeps any further blank as part of the
// value.
std::string PrintCp932(const LexiconSource& source) {
    std::string out;
    out += "dictionary-id " + std::to_string(source.dictionaryId) + "\n";
    if (!source.domains.empty()) out += "dictionary-domains" + Join(source.domains) + "\n";
    for (const SourceKey& form : source.grammaticalForms) out += "form " + form.text + "\n";
    for (const SourceIdiom& idiom : source.idioms)
        out += "idiom " + std::to_string(idiom.group) + " " + std::to_string(idiom.value) + " " +
               idiom.text + "\n";
    for (const SourceEntry& entry : source.entries) {
        out += "\nentry " + entry.headword + "\n";
        for (const SourceKey& key : entry.keys) out += "key " + key.text + "\n";
        for (const SourceFinePOS& fp : entry.finePOSes) {
            out += "  finepos " + CategoryText(fp.pos) + "\n";
            if (!fp.label.empty()) out += "  label " + fp.label + "\n";
            if (!fp.leader.empty()) out += "  leader " + fp.leader + "\n";
            if (fp.variant != 0) out += "  variant " + std::to_string(fp.variant) + "\n";
            // Must be written before the paraphrases, or the parser would give this weight to one
            // of them.
            if (fp.weight != 0) out += "  weight " + std::to_string(fp.weight) + "\n";
            std::string marks;
            if (fp.markA0) marks += " A0";
            if (fp.markA1) marks += " A1";
            if (fp.markB0) marks += " B0";
            if (fp.markB1) marks += " B1";
            if (!marks.empty()) out += "  marks" + marks + "\n";
            if (fp.cannotBegin) out += "  cannot-begin\n";
            if (fp.cannotEnd) out += "  cannot-end\n";
            if (fp.cannotBeginAndEnd) out += "  cannot-begin-and-end\n";
            for (int i = 0; i < 3; ++i)
                if (!fp.features[i].empty())
                    out += "  feature" + std::to_string(i + 1) + " " + fp.features[i] + "\n";
            if (!fp.counts.empty()) {
                out += "  counts";
                for (auto [domain, count] : fp.counts)
                    out += " " + std::to_string(domain) + ":" + std::to_string(count);
                out += "\n";
            }
            for (const SourceParaphrase& pp : fp.paraphrases) {
                out += "    paraphrase " + pp.target + "\n";
                if (pp.targetPOS != 0) out += "    target-pos " + JapanesePOSText(pp.targetPOS) + "\n";
                if (pp.code != 0) out += "    code " + std::to_string(pp.code) + "\n";
                if (pp.mark) out += "    mark\n";
                if (pp.serial != 0) out += "    serial " + std::to_string(pp.serial) + "\n";
                if (pp.weight != 0) out += "    weight " + std::to_string(pp.weight) + "\n";
                if (!pp.note.empty()) out += "    note " + pp.note + "\n";
                if (!pp.domains.empty()) out += "    domains" + Join(pp.domains) + "\n";
                PrintSlots(out, pp.slots);
            }
        }
    }
    return out;
}

}  // namespace

LexiconSource ParseLexiconSource(std::string_view text, LexiconEncoding encoding) {
    return Parser(encoding).Run(text);
}

// Converts the finished text in one go, whereas parsing converts line by line to be able to name
// the line of a fault.
std::string PrintLexiconSource(const LexiconSource& source, LexiconEncoding encoding) {
    return LexiconTextFromCp932(PrintCp932(source), encoding);
}

}  // namespace pennaro
