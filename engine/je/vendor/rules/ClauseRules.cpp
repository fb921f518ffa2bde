#include "engine/je/vendor/rules/ClauseRules.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/text/CodePage.h"

namespace pennaro::je {

namespace {

constexpr std::string_view kCompiledHeader = "PNJERULES 1";

// Which fields of a section's rows are Japanese; the others are ASCII.
struct SectionShape {
    std::string_view name;
    std::size_t fields;
    unsigned japaneseFields;  // bit i: field i is Japanese
};

constexpr SectionShape kSections[] = {
    {"particles", 3, 1},     {"ga-object", 2, 1},        {"teiru", 2, 1},
    {"future-time", 1, 1},   {"ni-place", 1, 1},   {"ni-object", 1, 1},   {"weather", 3, 3},   {"degree-adverbs", 1, 0},   {"own-family", 1, 1},   {"verbal-nouns", 2, 1},   {"wh-words", 2, 1},   {"wh-negative", 2, 1},         {"relational-nouns", 2, 1},
    {"pronouns", 4, 0},      {"uncountable", 1, 0},      {"unique", 1, 0},
    {"bare-nouns", 1, 0},    {"time-prepositions", 2, 0},
    {"persons", 1, 0},       {"place-gap", 1, 1},        {"thought-verbs", 2, 1},
    {"to-infinitive", 1, 1}, {"frequency-adverbs", 1, 0}, {"adverbs", 4, 1},
    {"ga-adjectives", 3, 3}, {"subordinate-nouns", 2, 1}, {"technical-words", 3, 1},
    {"impersonal-verbs", 1, 0}, {"teiru-adjectives", 2, 1}, {"object-senses", 4, 3},
    {"copula-adjectives", 2, 1}, {"quantity-nouns", 2, 1}, {"at-places", 1, 0},
    {"own-things", 2, 0},    {"known-nouns", 1, 0},      {"path-verbs", 2, 1},
    {"plural-nouns", 1, 0},  {"bare-senses", 3, 1},      {"person-pronouns", 2, 0},
    {"means-nouns", 2, 0},   {"own-circle", 1, 1},       {"state-past", 1, 1},
    {"dative-verbs", 1, 0},  {"personal-adjectives", 1, 0}, {"owners", 1, 0},
    {"negative-potentials", 1, 1}, {"adjective-senses", 3, 3},
};

struct Row {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
    throw ClauseRulesError("line " + std::to_string(line) + ": " + what);
}

const SectionShape* ShapeOf(std::string_view name) {
    for (const auto& s : kSections)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

bool IsPrintableAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The sections and their rows, each row checked against its section's shape.
// `toLibrary` turns a Japanese field into the library's form (or fails).
template <typename Convert>
std::map<std::string, std::vector<Row>> ReadSections(std::string_view text, std::size_t firstLine,
                                                     Convert toLibrary) {
    std::map<std::string, std::vector<Row>> sections;
    const SectionShape* shape = nullptr;
    std::vector<Row>* rows = nullptr;
    std::size_t number = firstLine;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t lineNumber = number++;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') Fail(lineNumber, "a section line ends with ]");
            const std::string_view name = line.substr(1, line.size() - 2);
            shape = ShapeOf(name);
            if (!shape) Fail(lineNumber, "unknown section [" + std::string(name) + "]");
            if (sections.count(std::string(name))) Fail(lineNumber, "section [" + std::string(name) + "] twice");
            rows = &sections[std::string(name)];
            continue;
        }
        if (!shape) Fail(lineNumber, "a row before any section");
        Row row{lineNumber, SplitTabs(line)};
        if (row.fields.size() != shape->fields)
            Fail(lineNumber, std::to_string(row.fields.size()) + " fields, [" + std::string(shape->name) +
                                 "] rows have " + std::to_string(shape->fields));
        for (std::size_t f = 0; f < row.fields.size(); ++f) {
            std::string& field = row.fields[f];
            if (field.empty()) Fail(lineNumber, "an empty field");
            if (shape->japaneseFields & (1u << f)) {
                if (IsPrintableAscii(field)) Fail(lineNumber, "\"" + field + "\" is not Japanese");
                field = toLibrary(field, lineNumber);
            } else if (!IsPrintableAscii(field)) {
                Fail(lineNumber, "field " + std::to_string(f + 1) + " is not plain ASCII");
            }
        }
        rows->push_back(std::move(row));
    }
    return sections;
}

CaseRole RoleOf(const std::string& name, std::size_t line) {
    static const std::map<std::string, CaseRole> roles = {
        {"topic", CaseRole::kTopic},       {"subject", CaseRole::kSubject}, {"object", CaseRole::kObject},
        {"goal", CaseRole::kGoal},         {"place", CaseRole::kPlace},     {"means", CaseRole::kMeans},
        {"source", CaseRole::kSource},     {"limit", CaseRole::kLimit},     {"comparison", CaseRole::kComparison},
        {"companion", CaseRole::kCompanion}, {"agent", CaseRole::kAgent},   {"theme", CaseRole::kTheme},
        {"also", CaseRole::kAlso}};
    auto it = roles.find(name);
    if (it == roles.end()) Fail(line, "unknown role " + name);
    return it->second;
}

template <typename Map, typename Value>
void PutOnce(Map& map, const std::string& key, Value value, std::size_t line) {
    if (!map.emplace(key, std::move(value)).second) Fail(line, "\"" + key + "\" twice in its section");
}

template <typename Value>
void PutOnce(std::map<std::pair<std::string, std::string>, Value>& map, const std::pair<std::string, std::string>& key,
             Value value, std::size_t line) {
    if (!map.emplace(key, std::move(value)).second) Fail(line, "a row twice in its section");
}

void PutOnce(std::set<std::string>& set, const std::string& key, std::size_t line) {
    if (!set.insert(key).second) Fail(line, "\"" + key + "\" twice in its section");
}

ClauseRules Build(const std::map<std::string, std::vector<Row>>& sections) {
    ClauseRules rules;
    auto rowsOf = [&](const char* name) -> const std::vector<Row>& {
        static const std::vector<Row> none;
        auto it = sections.find(name);
        return it == sections.end() ? none : it->second;
    };
    for (const Row& r : rowsOf("particles"))
        PutOnce(rules.particles, r.fields[0],
                ParticleRule{RoleOf(r.fields[1], r.line), r.fields[2] == "-" ? std::string() : r.fields[2]}, r.line);
    for (const Row& r : rowsOf("ga-object")) PutOnce(rules.gaObjectPredicates, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("teiru")) {
        TeiruMeaning meaning;
        if (r.fields[1] == "state")
            meaning = TeiruMeaning::kState;
        else if (r.fields[1] == "habit")
            meaning = TeiruMeaning::kHabit;
        else if (r.fields[1] == "change")
            meaning = TeiruMeaning::kChange;
        else
            Fail(r.line, "a teiru row says state, habit or change, not " + r.fields[1]);
        PutOnce(rules.teiru, r.fields[0], meaning, r.line);
    }
    for (const Row& r : rowsOf("verbal-nouns")) PutOnce(rules.verbalNouns, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("weather"))
        PutOnce(rules.weather, std::make_pair(r.fields[0], r.fields[1]), r.fields[2], r.line);
    for (const Row& r : rowsOf("degree-adverbs")) PutOnce(rules.degreeAdverbs, r.fields[0], r.line);
    for (const Row& r : rowsOf("ni-object")) PutOnce(rules.niObjectVerbs, r.fields[0], r.line);
    for (const Row& r : rowsOf("own-family")) PutOnce(rules.ownFamily, r.fields[0], r.line);
    for (const Row& r : rowsOf("ni-place")) PutOnce(rules.niPlaceVerbs, r.fields[0], r.line);
    for (const Row& r : rowsOf("future-time")) PutOnce(rules.futureTimeWords, r.fields[0], r.line);
    for (const Row& r : rowsOf("wh-words")) PutOnce(rules.whWords, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("wh-negative")) PutOnce(rules.whNegative, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("relational-nouns")) PutOnce(rules.relationalNouns, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("pronouns")) {
        PronounForms p{r.fields[0], r.fields[1], r.fields[2], 3, false};
        const std::string& person = r.fields[3];
        if (person == "1s" || person == "1p" || person == "3s" || person == "3p" || person == "2") {
            p.person = person[0] - '0';
            p.plural = person == "1p" || person == "3p" || person == "2";
        } else {
            Fail(r.line, "person is one of 1s 1p 2 3s 3p, not " + person);
        }
        std::string key = p.subject;
        std::transform(key.begin(), key.end(), key.begin(), [](char c) { return std::tolower(c); });
        PutOnce(rules.pronouns, key, p, r.line);
    }
    for (const Row& r : rowsOf("uncountable")) PutOnce(rules.uncountable, r.fields[0], r.line);
    for (const Row& r : rowsOf("unique")) PutOnce(rules.unique, r.fields[0], r.line);
    for (const Row& r : rowsOf("bare-nouns")) PutOnce(rules.bareNouns, r.fields[0], r.line);
    for (const Row& r : rowsOf("time-prepositions")) PutOnce(rules.timePrepositions, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("persons")) PutOnce(rules.persons, r.fields[0], r.line);
    for (const Row& r : rowsOf("place-gap")) PutOnce(rules.placeGapVerbs, r.fields[0], r.line);
    for (const Row& r : rowsOf("thought-verbs"))
        PutOnce(rules.thoughtVerbs, r.fields[0], r.fields[1] == "-" ? std::string() : r.fields[1], r.line);
    for (const Row& r : rowsOf("to-infinitive")) PutOnce(rules.toInfinitiveVerbs, r.fields[0], r.line);
    for (const Row& r : rowsOf("impersonal-verbs")) PutOnce(rules.impersonalVerbs, r.fields[0], r.line);
    for (const Row& r : rowsOf("teiru-adjectives")) PutOnce(rules.teiruAdjectives, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("object-senses")) {
        const std::string& object = r.fields[3];
        if (object != "=" && object != "bare" && object != "-")
            Fail(r.line, "an object sense's object is =, bare or -, not " + object);
        PutOnce(rules.objectSenses, std::make_pair(r.fields[0], r.fields[1]), ObjectSense{r.fields[2], object}, r.line);
    }
    for (const Row& r : rowsOf("copula-adjectives")) PutOnce(rules.copulaAdjectives, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("quantity-nouns")) PutOnce(rules.quantityNouns, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("at-places")) PutOnce(rules.atPlaces, r.fields[0], r.line);
    for (const Row& r : rowsOf("own-things")) PutOnce(rules.ownThings, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("known-nouns")) PutOnce(rules.knownNouns, r.fields[0], r.line);
    for (const Row& r : rowsOf("path-verbs")) PutOnce(rules.pathVerbs, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("frequency-adverbs")) PutOnce(rules.frequencyAdverbs, r.fields[0], r.line);
    for (const Row& r : rowsOf("adverbs"))
        PutOnce(rules.adverbs, r.fields[0],
                AdverbSenses{r.fields[1], r.fields[2] == "-" ? r.fields[1] : r.fields[2],
                             r.fields[3] == "-" ? r.fields[1] : r.fields[3]},
                r.line);
    for (const Row& r : rowsOf("plural-nouns")) PutOnce(rules.pluralNouns, r.fields[0], r.line);
    for (const Row& r : rowsOf("bare-senses"))
        PutOnce(rules.bareSenses, r.fields[0],
                BareSense{r.fields[1], r.fields[2] == "-" ? r.fields[1] : r.fields[2]}, r.line);
    for (const Row& r : rowsOf("person-pronouns")) {
        if (r.fields[1] != "he" && r.fields[1] != "she") Fail(r.line, "a person's pronoun is he or she, not " + r.fields[1]);
        PutOnce(rules.personPronouns, r.fields[0], r.fields[1], r.line);
    }
    for (const Row& r : rowsOf("means-nouns")) PutOnce(rules.meansNouns, r.fields[0], r.fields[1], r.line);
    for (const Row& r : rowsOf("own-circle")) PutOnce(rules.ownCircle, r.fields[0], r.line);
    for (const Row& r : rowsOf("state-past")) PutOnce(rules.statePast, r.fields[0], r.line);
    for (const Row& r : rowsOf("dative-verbs")) PutOnce(rules.dativeVerbs, r.fields[0], r.line);
    for (const Row& r : rowsOf("personal-adjectives")) PutOnce(rules.personalAdjectives, r.fields[0], r.line);
    for (const Row& r : rowsOf("owners")) PutOnce(rules.owners, r.fields[0], r.line);
    for (const Row& r : rowsOf("negative-potentials")) PutOnce(rules.negativePotentials, r.fields[0], r.line);
    for (const Row& r : rowsOf("adjective-senses"))
        PutOnce(rules.adjectiveSenses, std::make_pair(r.fields[0], r.fields[1]), r.fields[2], r.line);
    for (const Row& r : rowsOf("ga-adjectives"))
        PutOnce(rules.gaAdjectives, std::make_pair(r.fields[0], r.fields[1]), r.fields[2], r.line);
    for (const Row& r : rowsOf("technical-words"))
        PutOnce(rules.technicalWords, r.fields[0],
                TechnicalWord{r.fields[1] == "-" ? std::string() : r.fields[1], r.fields[2] == "-" ? std::string() : r.fields[2]},
                r.line);
    for (const Row& r : rowsOf("subordinate-nouns")) {
        static const std::map<std::string, Connective> kinds = {
            {"when", Connective::kWhen},     {"before", Connective::kBefore}, {"after", Connective::kAfter},
            {"while", Connective::kWhile},   {"purpose", Connective::kPurpose}};
        auto kind = kinds.find(r.fields[1]);
        if (kind == kinds.end()) Fail(r.line, "a subordinate noun joins with when, before, after, while or purpose, not " + r.fields[1]);
        PutOnce(rules.subordinateNouns, r.fields[0], kind->second, r.line);
    }
    return rules;
}

std::string Cp932OfUtf8Field(const std::string& utf8, std::size_t line) {
    auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    auto back = wide ? EncodeCodePage(*wide, kCodePageUtf8) : std::nullopt;
    if (!back || *back != utf8) Fail(line, "not UTF-8");
    auto cp932 = EncodeCodePage(*wide, kCodePageShiftJis);
    auto again = cp932 ? DecodeCodePage(*cp932, kCodePageShiftJis) : std::nullopt;
    if (!again || *again != *wide) Fail(line, "\"" + utf8 + "\" has a character code page 932 lacks");
    return *cp932;
}

std::string Cp932Field(const std::string& cp932, std::size_t line) {
    auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    auto back = wide ? EncodeCodePage(*wide, kCodePageShiftJis) : std::nullopt;
    if (!back || *back != cp932) Fail(line, "a field that is not code page 932");
    return cp932;
}

}  // namespace

TeiruMeaning ClauseRules::TeiruOf(const std::string& verb) const {
    auto it = teiru.find(verb);
    return it == teiru.end() ? TeiruMeaning::kAction : it->second;
}

const PronounForms* ClauseRules::PronounOf(std::string_view english) const {
    std::string lower(english);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return std::tolower(c); });
    for (const auto& [key, forms] : pronouns)
        if (key == lower || forms.object == lower || forms.possessive == lower) return &forms;
    return nullptr;
}

ClauseRules ParseClauseRuleSource(std::string_view utf8) {
    return Build(ReadSections(utf8, 1, Cp932OfUtf8Field));
}

std::string CompileClauseRules(std::string_view utf8Source) {
    const auto sections = ReadSections(utf8Source, 1, Cp932OfUtf8Field);
    Build(sections);  // the tables' own checks
    std::string out(kCompiledHeader);
    out += '\n';
    for (const auto& [name, rows] : sections) {
        out += "[" + name + "]\n";
        for (const Row& r : rows) {
            for (std::size_t f = 0; f < r.fields.size(); ++f) out += (f ? "\t" : "") + r.fields[f];
            out += '\n';
        }
    }
    return out;
}

ClauseRules ReadCompiledClauseRules(std::string_view bytes) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos || bytes.substr(0, end) != kCompiledHeader)
        throw ClauseRulesError("line 1: not a compiled rule file (\"" + std::string(kCompiledHeader) + "\" expected)");
    return Build(ReadSections(bytes.substr(end + 1), 2, Cp932Field));
}

ClauseRules LoadClauseRules(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ClauseRulesError(path + ": cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    try {
        return ReadCompiledClauseRules(bytes.str());
    } catch (const ClauseRulesError& e) {
        throw ClauseRulesError(path + ": " + e.what());
    }
}

}  // namespace pennaro::je
