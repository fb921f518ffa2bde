/*
 * Reads the text form of the morphology tables and appends what it finds to the tables given. One
 * cursor runs through the text: the top loop picks a section by its first word, and that section's
 * reader takes lines from the same cursor up to its own "end". Templates are entered in a name
 * index, through which rule groups refer to them, so a template has to come before the groups that
 * use it. An error throws with the source name and line number, and rows appended before it stay
 * in the tables.
 */
#include "engine/ej/morphology/MorphologySource.h"

#include <charconv>
#include <map>
#include <vector>

#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

// Text that cannot be converted either way is kept in its original bytes rather than refused.
std::string ToCp932(std::string_view utf8) {
    auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    auto narrow = wide ? EncodeCodePage(*wide, kCodePageShiftJis) : std::nullopt;
    return narrow ? *narrow : std::string(utf8);
}

// Carriage returns count as white space, so lines ending in CR LF read like others. There is no
// quoting: a word cannot contain a space, and no word returned is empty, which lets callers look
// at words[0][0].
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// Keeps a reference to the tables and a view of the text, so both must outlive the reader.
class Reader {
public:
    Reader(MorphologyTables& tables, std::string_view text, const std::string& source)
        : tables_(tables), text_(text), source_(source) {
        // Templates already in the tables are indexed too, so rules in this text can name them and
        // a second definition of one is refused.
        for (std::size_t i = 0; i < tables.templates.size(); ++i)
            templateIndex_.emplace(tables.templates[i].name, i);
    }

    void Run() {
        for (std::string_view line; NextLine(line);) {
            auto words = Words(line);
            if (words.empty() || words[0][0] == '#') continue;
            if (words[0] == "template") {
                Expect(words, 2);
                ReadTemplate(words[1]);
            } else if (words[0] == "rules") {
                Expect(words, 2);
                ReadRules(words[1]);
            } else if (words[0] == "word-templates") {
                // This section and the row sections below do not check for further words on the
                // opening line; such words are ignored.
                ReadWordTemplates();
            } else if (words[0] == "guess-endings" || words[0] == "guess-suffixes" ||
                       words[0] == "spelling-infixes" || words[0] == "spelling-suffixes" ||
                       words[0] == "punctuation-tokens") {
                ReadRows(words[0]);
            } else {
                Fail("unknown section \"" + words[0] + "\"");
            }
        }
    }

private:
    bool NextLine(std::string_view& line) {
        if (position_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(position_, end - position_);
        // Without a final newline this becomes size + 1, which the test at the top also takes as
        // the end. A final newline adds no empty line.
        position_ = end + 1;
        ++lineNumber_;
        return true;
    }

    // The number is that of the last line read, so for a missing "end" it points to the end of the
    // text. Being noreturn, it lets callers go on without a fallback value.
    [[noreturn]] void Fail(const std::string& message) const {
        throw MorphologyTableError(source_ + ":" + std::to_string(lineNumber_) + ": " + message);
    }

    // The count includes the keyword itself: 2 means the keyword and one value.
    void Expect(const std::vector<std::string>& words, std::size_t count) const {
        if (words.size() != count)
            Fail("\"" + words[0] + "\" takes " + std::to_string(count - 1) + " value(s)");
    }

    long Number(const std::string& word) const {
        long value = 0;
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The end check refuses trailing characters: "12x" parses as 12 but stops before the "x".
        // A leading "+" is refused as well, since from_chars does not take one.
        if (error != std::errc() || end != word.data() + word.size()) Fail("not a number: " + word);
        return value;
    }

    // Splitting on white space cannot yield an empty word, so "-" stands for an empty pattern.
    static std::string Pattern(const std::string& word) { return word == "-" ? std::string() : word; }

    void ReadTemplate(const std::string& name) {
        DerivationTemplate t;
        t.name = name;
        // The index recorded is the place the template will take in the push_back at the end. It
        // stays right because nothing else is added to the templates in between.
        if (!templateIndex_.emplace(name, tables_.templates.size()).second)
            Fail("template \"" + name + "\" is defined twice");
        bool ended = false;
        // ended is tested before NextLine, so the line after "end" is left for the caller.
        for (std::string_view line; !ended && NextLine(line);) {
            auto words = Words(line);
            if (words.empty() || words[0][0] == '#') continue;
            const std::string& key = words[0];
            if (key == "end") {
                ended = true;
            } else if (key == "make-entry") {
                Expect(words, 1);
                t.makeEntry = true;
            } else if (key == "stem") {
                Expect(words, 2);
                t.stemPOS = words[1];
            } else if (key == "derived") {
                Expect(words, 2);
                t.derivedPOS = words[1];
            } else if (key == "require" || key == "output") {
                Expect(words, 4);
                auto& patterns = key == "require" ? t.required : t.output;
                for (int k = 0; k < 3; ++k) patterns[k] = Pattern(words[k + 1]);
            } else if (key == "semantics0" || key == "semantics1" || key == "semantics2") {
                // The keyword's last digit is the block number: "semantics1" fills block 1. Only
                // the names are stored here; the numeric semanticCodes are not set.
                auto& block = t.semantics[key.back() - '0'];
                block.assign(words.begin() + 1, words.end());
            } else if (key == "note" || key == "target") {
                // Takes a single word, so a note or target cannot contain an ASCII space. It is
                // converted because the template expansion walks these patterns as Shift-JIS.
                Expect(words, 2);
                (key == "note" ? t.note : t.target) = ToCp932(words[1]);
            } else if (key == "target-pos") {
                Expect(words, 2);
                t.targetPOS = static_cast<std::int32_t>(Number(words[1]));
            } else if (key == "weight") {
                if (words.size() == 2 && words[1] == "keep") {
                    t.weightRule = WeightRule::kKeep;
                } else {
                    Expect(words, 3);
                    if (words[1] == "add") t.weightRule = WeightRule::kAdd;
                    else if (words[1] == "set") t.weightRule = WeightRule::kReplace;
                    else Fail("weight is keep, add N or set N");
                    // Checked while still a long, because the narrowing below would silently
                    // change a value outside the range.
                    long value = Number(words[2]);
                    if (value < -32768 || value > 32767) Fail("weight out of 16-bit range");
                    t.weightValue = static_cast<std::int16_t>(value);
                }
            } else {
                Fail("unknown template field \"" + key + "\"");
            }
        }
        if (!ended) Fail("template \"" + name + "\" has no end");
        if (t.stemPOS.empty() || t.derivedPOS.empty()) Fail("template \"" + name + "\" needs stem and derived");
        tables_.templates.push_back(std::move(t));
    }

    void ReadRules(const std::string& table) {
        std::vector<AffixRule>* rules = nullptr;
        const bool prefix = table == "prefix";
        if (table == "prefix") rules = &tables_.prefixRules;
        else if (table == "suffix") rules = &tables_.suffixRules;
        else if (table == "first-word") rules = &tables_.firstWordRules;
        else Fail("unknown rule table \"" + table + "\"");
        // -1 means no group has been opened yet; groupStarted tells whether the open group already
        // has a rule.
        int groupTemplate = -1;
        bool groupStarted = false;
        for (std::string_view line; NextLine(line);) {
            auto words = Words(line);
            if (words.empty() || words[0][0] == '#') continue;
            if (words[0] == "end") {
                // Rules carry the group mark, so a group without any would leave no trace in the
                // table; it is refused here and when the next group opens.
                if (groupTemplate >= 0 && !groupStarted) Fail("a group without rules");
                return;
            }
            if (words[0] == "group") {
                Expect(words, 2);
                if (groupTemplate >= 0 && !groupStarted) Fail("a group without rules");
                auto found = templateIndex_.find(words[1]);
                if (found == templateIndex_.end()) Fail("no template \"" + words[1] + "\" before this");
                groupTemplate = static_cast<int>(found->second);
                groupStarted = false;
                continue;
            }
            if (groupTemplate < 0) Fail("a rule before the first group");
            if (words.size() > 2) Fail("a rule is an affix and at most one replacement");
            AffixRule rule;
            rule.templateIndex = static_cast<std::uint16_t>(groupTemplate);
            // Only the first rule of a group is marked. Group A with two rules followed by group B
            // with one gives true, false, true, so neighbouring groups stay apart even when they
            // name the same template.
            rule.groupStart = !groupStarted;
            rule.prefix = prefix;
            // Affix and replacement are stored as read, without the conversion that notes and
            // targets get.
            rule.affix = words[0];
            if (words.size() == 2) rule.replacement = words[1];
            // The limit is in bytes, not characters.
            if (rule.affix.size() > 10 || rule.replacement.size() > 10)
                Fail("affixes and replacements have at most 10 bytes");
            groupStarted = true;
            rules->push_back(std::move(rule));
        }
        Fail("rules \"" + table + "\" have no end");
    }

    static std::string Trim(std::string_view text) {
        std::size_t b = 0, e = text.size();
        while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r')) ++b;
        while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
        return std::string(text.substr(b, e - b));
    }

    // label | category | string 0 | string 1 | string 2 | target | "suffix" | weight
    void ReadWordTemplates() {
        for (std::string_view line; NextLine(line);) {
            const std::string trimmed = Trim(line);
            if (trimmed.empty() || trimmed[0] == '#') continue;
            if (trimmed == "end") return;
            std::vector<std::string> fields;
            std::size_t start = 0;
            // Takes the fields that end in a bar; the rest of the line becomes the last field
            // after the loop. Eight fields therefore need exactly seven bars, and a "|" cannot be
            // part of the suffix even inside its quotes.
            for (std::size_t bar; (bar = trimmed.find('|', start)) != std::string::npos; start = bar + 1)
                fields.push_back(Trim(std::string_view(trimmed).substr(start, bar - start)));
            fields.push_back(Trim(std::string_view(trimmed).substr(start)));
            if (fields.size() != 8) Fail("a word template has 8 fields separated by \"|\"");
            WordTemplate w;
            w.label = fields[0];
            w.category = fields[1];
            for (int k = 0; k < 3; ++k) w.features[k] = Pattern(fields[2 + k]);
            w.targetPOS = static_cast<std::int32_t>(Number(fields[5]));
            const std::string& suffix = fields[6];
            // The length test refuses a lone quote, which would otherwise pass as both the opening
            // and the closing one. The quotes let a suffix begin or end with a space, which
            // trimming the field would remove.
            if (suffix.size() < 2 || suffix.front() != '"' || suffix.back() != '"')
                Fail("a word template's suffix is written in double quotes");
            w.suffix = ToCp932(suffix.substr(1, suffix.size() - 2));
            const long weight = Number(fields[7]);
            if (weight < -32768 || weight > 32767) Fail("weight out of 16-bit range");
            w.weight = static_cast<std::int16_t>(weight);
            tables_.wordTemplates.push_back(std::move(w));
        }
        Fail("word templates have no end");
    }

    // A row's cell as text: "-" is the empty string and \q a double quote; anything else is
    // converted to code page 932.
    static std::string Text(const std::string& word) {
        if (word == "-") return {};
        if (word == "\\q") return "\"";
        return ToCp932(word);
    }

    void ReadRows(const std::string& section) {
        for (std::string_view line; NextLine(line);) {
            auto words = Words(line);
            if (words.empty() || words[0][0] == '#') continue;
            if (words[0] == "end") return;
            if (section == "guess-endings") {
                Expect(words, 4);
                // The flag is set only by the exact word "check"; any other fourth word reads as
                // false without an error. "stop" in the infix rows works the same way.
                tables_.guessEndings.push_back(
                    {Text(words[0]), Text(words[1]), static_cast<int>(Number(words[2])), words[3] == "check"});
            } else if (section == "guess-suffixes") {
                Expect(words, 2);
                tables_.guessSuffixes.push_back({Text(words[0]), static_cast<int>(Number(words[1]))});
            } else if (section == "spelling-infixes") {
                Expect(words, 4);
                tables_.spellingInfixes.push_back({Text(words[0]), Text(words[1]),
                                                   static_cast<std::uint16_t>(Number(words[2])),
                                                   words[3] == "stop"});
            } else if (section == "spelling-suffixes") {
                Expect(words, 3);
                tables_.spellingSuffixes.push_back(
                    {Text(words[0]), Text(words[1]), static_cast<std::uint16_t>(Number(words[2]))});
            } else {
                // Only "punctuation-tokens" gets here, since Run passes no section names but the
                // five it lists.
                Expect(words, 2);
                tables_.punctuationTokens.push_back({Text(words[0]), Text(words[1])});
            }
        }
        Fail(section + " have no end");
    }

    MorphologyTables& tables_;
    std::string_view text_;
    std::string source_;
    std::size_t position_ = 0;
    int lineNumber_ = 0;
    // Template name to its index in tables_.templates.
    std::map<std::string, std::size_t> templateIndex_;
};

}  // namespace

// Can be called several times on the same tables: each call adds to them, and later texts may use
// templates from earlier ones. The text is needed only during the call, as what is stored is
// copied.
void ReadMorphologySource(MorphologyTables& tables, std::string_view text,
                          const std::string& sourceName) {
    Reader(tables, text, sourceName).Run();
}

}  // namespace pennaro
