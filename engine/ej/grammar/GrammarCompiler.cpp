/*
 * Compiles line-based grammar text into the flat, index-linked arrays of GrammarTables. One
 * Compiler reads all sources in turn: Read hands each statement to Line, which either writes
 * straight into data_ or parses a rule into rules_, where it waits. Finish needs the whole
 * grammar: it checks references, lays out the per-rule records in source order, sorts the rules
 * for lookup by first daughter, builds the index and gives data_ away. The first error stops the
 * work with a GrammarCompileError, which names the source and line when it belongs to a statement.
 */
#include "engine/ej/grammar/GrammarCompiler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/features/FeatureBuilder.h"
#include "engine/ej/grammar/SemanticHierarchy.h"

namespace pennaro {
namespace {

// Where a line came from, for messages.
struct Place {
    // Points at the name inside a GrammarSource, not at a copy. Rules keep their Place until
    // Finish, which still reports errors through it, so the sources must outlive the Compiler.
    const std::string* source = nullptr;
    int line = 0;
};

[[noreturn]] void Fail(const Place& at, const std::string& what) {
    throw GrammarCompileError(*at.source + ":" + std::to_string(at.line) + ": " + what);
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// Accepts the text only if stol uses all of it and the value lies within low and high, both
// included. "12x" fails because used is 2 and not 3. The exceptions stol throws on non-numbers and
// on overflow are swallowed, so every bad value ends in the same message below.
long ParseInteger(const Place& at, const std::string& text, long low, long high, const char* what) {
    try {
        size_t used = 0;
        long v = std::stol(text, &used, 10);
        if (used == text.size() && v >= low && v <= high) return v;
    } catch (const std::exception&) {
    }
    Fail(at, std::string("bad ") + what + " \"" + text + "\" (" + std::to_string(low) + " to " +
                 std::to_string(high) + ")");
}

double ParseNumber(const Place& at, const std::string& text, const char* what) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        // stod also reads "inf" and "nan". Refusing them here means Scaled is given finite numbers
        // only, and its range test would let a NaN through.
        if (used == text.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    Fail(at, std::string("bad ") + what + " \"" + text + "\"");
}

// Stores a score as a 16-bit fixed-point number in steps of 1/2048. A score of 1.5 becomes 3072
// and -16 becomes -32768, the lowest that fits; 16 would be 32768 and is refused. The range is
// tested after rounding, on the value that is really stored.
int16_t Scaled(const Place& at, double score) {
    double scaled = std::round(score * 2048.0);
    if (scaled < -32768 || scaled > 32767) Fail(at, "score out of range (-16 to 15.99)");
    return int16_t(scaled);
}

// A category name with an optional prime mark.
struct CategoryRef {
    uint16_t category = 0;
    bool primed = false;
};

// Holds everything gathered while reading. Constraint ids, head texts, special roles and
// conversion codes are shared by all sources, so a duplicate is noticed even when its two lines
// stand in different sources. Use it once: any number of Read calls, then a single Finish.
class Compiler {
public:
    explicit Compiler(std::shared_ptr<const FeatureTable> features)
        : features_(std::move(features)), hierarchy_(kSemanticAtomCount) {}

    void Read(const GrammarSource& source);
    std::unique_ptr<GrammarTables> Finish();

private:
    // The parsed form of one rule line. It is kept apart from data_ because the rows of the rule
    // table depend on a sort over all rules, which can run only after the last line is read.
    struct Rule {
        Place at;
        CategoryRef mother;
        std::vector<CategoryRef> daughters;
        // "rule X -> A B" gives four records: X, A, B and the closing one. Empty elements are
        // listed here too, but not in daughters.
        std::vector<RuleElement> elements;  // the mother first, the closing record last
        // templates[e] holds the new output nodes that come after element e and before the next
        // one, so those on index 0 precede the first child.
        std::vector<std::vector<TemplateNode>> templates;  // per element
        ConstraintTriple constraints[3]{};  // mother, first, second
        // Two lists, because the program places all feature words before all semantic words,
        // whatever order the clauses were written in.
        std::vector<uint16_t> featureWords, semanticWords;
        int16_t scaledScore = 0;
        float balance = 1.0f;
        uint8_t lowestStart = 0;
        bool restricted = false;
        // Optional, because 0 is a valid key and must differ from a rule without an override; only
        // the presence of a value sets kRuleOverride.
        std::optional<int16_t> overrideKey;
        bool commaPenalty = false;
        std::vector<ConversionStep> steps;
        // A convert line may come after the rules that use its code, so a code cannot be checked
        // while its rule is read.
        std::vector<std::pair<std::string, Place>> pendingCodes;  // checked at the end
        // Set in Finish before the rules are sorted, so a sorted rule still finds the score row
        // made for it in source order.
        uint16_t scoreRow = 0;
    };

    void Line(const Place& at, const std::string& line);
    void Special(const Place& at, const std::vector<std::string>& w);
    void Convert(const Place& at, const std::vector<std::string>& w);
    void RuleLine(const Place& at, const std::string& line);
    void RuleClause(Rule& rule, const std::string& clause);
    void Template(Rule& rule, const std::string& text);
    void Steps(Rule& rule, const std::vector<std::string>& w);

    CategoryRef Category(const Place& at, std::string name, bool grammarCategory) const;
    uint16_t Atom(const Place& at, const std::string& name) const;
    // The group type of a rule position's group (0 the mother, 1 and 2 the daughters).
    unsigned GroupType(const Rule& rule, int position, int group) const;
    uint16_t ConstraintFor(const Place& at, unsigned type, const std::string& tests);
    ConstraintTriple& TripleOf(Rule& rule, int position) { return rule.constraints[position]; }
    int Position(const Rule& rule, const std::string& text) const;
    int FeatureIndex(const Place& at, unsigned type, const std::string& name) const;
    uint16_t AddConversion(const Place& at, ConversionCode code, bool declared);

    std::shared_ptr<const FeatureTable> features_;
    GrammarTableData data_;
    SemanticHierarchy hierarchy_;
    std::vector<Rule> rules_;
    std::map<std::string, uint16_t> specials_;
    // The group type is part of the key because equal masks mean different features in different
    // group types.
    std::map<std::tuple<unsigned, std::vector<uint16_t>, std::vector<uint16_t>>, uint16_t> constraintIds_;
    std::map<std::string, uint16_t> headTextIds_;
    bool penaltyConstraintSet_ = false;
};

CategoryRef Compiler::Category(const Place& at, std::string name, bool grammarCategory) const {
    CategoryRef ref;
    // The length test leaves a lone ' as a name of its own instead of turning it into an empty
    // name with a prime.
    if (name.size() > 1 && name.back() == '\'') {
        ref.primed = true;
        name.pop_back();
    }
    int code = CategoryCodeOfName(name);
    if (code < 0) Fail(at, "unknown category \"" + name + "\"");
    // The feature table covers only codes below CategoryCount. Callers pass true where the
    // category must be one of these, as for daughters, whose codes later index ruleIndex; mothers,
    // output labels and function categories may lie beyond it.
    if (grammarCategory && size_t(code) >= features_->CategoryCount())
        Fail(at, "\"" + name + "\" is not a category of the grammar");
    ref.category = uint16_t(code);
    return ref;
}

uint16_t Compiler::Atom(const Place& at, const std::string& name) const {
    int code = SemanticAtomCode(name);
    // Codes at or below 0 mean that no such atom exists.
    if (code <= 0) Fail(at, "unknown semantic atom \"" + name + "\"");
    return uint16_t(code);
}

void Compiler::Read(const GrammarSource& source) {
    std::istringstream in(source.text);
    std::string line;
    Place at{&source.name, 0};
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages and the stored
        // grammarLine match the source text. A '#' starts a comment only as the first character of
        // a trimmed line.
        ++at.line;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        Line(at, t);
    }
}

void Compiler::Line(const Place& at, const std::string& line) {
    std::vector<std::string> w = Words(line);
    const std::string& key = w[0];
    // Rules get the whole line and not its words, because RuleLine first splits it at '|'.
    if (key == "rule") return RuleLine(at, line);
    if (key == "special") return Special(at, w);
    if (key == "convert") return Convert(at, w);
    if (key == "function") {
        if (w.size() < 2) Fail(at, "function: no category");
        for (size_t i = 1; i < w.size(); ++i) {
            CategoryRef c = Category(at, w[i], false);
            if (c.primed) Fail(at, "function categories are not primed");
            // Repeats are accepted here; Finish sorts the list and drops duplicates.
            data_.functionCategories.push_back(c.category);
        }
        return;
    }
    if (key == "fragment") {
        if (w.size() != 3) Fail(at, "fragment: expected a category and a rank");
        CategoryRef c = Category(at, w[1], true);
        data_.fragmentRanks.push_back(
            {c.category, uint16_t(ParseInteger(at, w[2], 1, 20, "rank")), c.primed});
        return;
    }
    if (key == "penalty") {
        if (w.size() != 4) Fail(at, "penalty: expected three categories");
        PenaltyTriple t;
        for (int i = 0; i < 3; ++i) {
            CategoryRef c = Category(at, w[1 + i], true);
            if (c.primed) Fail(at, "penalty: categories are written without prime marks");
            t[i] = c.category;
        }
        data_.penaltyTriples.push_back(t);
        return;
    }
    if (key == "penalty-constraint") {
        // penalty-constraint <category> <group>{tests}...
        if (w.size() < 3) Fail(at, "penalty-constraint: expected a category and constraints");
        // The flag covers all sources: one grammar has at most one such line, which fills up to
        // three group slots.
        if (penaltyConstraintSet_) Fail(at, "penalty-constraint given twice");
        penaltyConstraintSet_ = true;
        CategoryRef c = Category(at, w[1], true);
        // The search starts after the keyword, so a category whose name also occurs inside
        // "penalty-constraint" is not found there by mistake. What follows the name is the list of
        // constraints.
        size_t name = line.find(w[1], key.size());
        std::string rest = Trim(std::string_view(line).substr(name + w[1].size()));
        size_t pos = 0;
        while (pos < rest.size()) {
            size_t open = rest.find('{', pos), close = rest.find('}', pos);
            if (open == std::string::npos || close == std::string::npos || close < open)
                Fail(at, "penalty-constraint: expected <group>{tests}");
            int group = int(ParseInteger(at, Trim(rest.substr(pos, open - pos)), 0, 2, "group"));
            // The tests are read against the feature names of this category's own group, so the
            // group number must be resolved to a type first.
            unsigned type = features_->GroupTypesOf(c.category)[group];
            if (type == kNoGroupType) Fail(at, w[1] + " has no group " + std::to_string(group));
            data_.penaltyConstraint[group] = ConstraintFor(at, type, rest.substr(open + 1, close - open - 1));
            pos = rest.find_first_not_of(" \t", close + 1);
            if (pos == std::string::npos) break;
        }
        return;
    }
    if (key == "override") {
        if (w.size() != 4) Fail(at, "override: expected a name, a key and a score");
        if (w[1].size() >= kOverrideNameBytes) Fail(at, "override name too long");
        data_.overrides.push_back({uint16_t(ParseInteger(at, w[2], 0, 65535, "override key")),
                                   Scaled(at, ParseNumber(at, w[3], "score")), w[1]});
        return;
    }
    if (key == "isa") {
        if (w.size() < 3) Fail(at, "isa: expected an atom and its more general atoms");
        uint16_t child = Atom(at, w[1]);
        // Each further word is a direct parent of the first atom. AddIsA refuses a link that would
        // close a loop, and the hierarchy is written to data_ only in Finish, when the links from
        // all lines are known.
        for (size_t i = 2; i < w.size(); ++i)
            if (!hierarchy_.AddIsA(child, Atom(at, w[i])))
                Fail(at, "\"" + w[1] + " isa " + w[i] + "\" would make a cycle");
        return;
    }
    if (key == "generic") {
        for (size_t i = 1; i < w.size(); ++i) hierarchy_.MarkGeneric(Atom(at, w[i]));
        return;
    }
    Fail(at, "unknown statement \"" + key + "\"");
}

void Compiler::Special(const Place& at, const std::vector<std::string>& w) {
    static const char* const roles[] = {"root", "capseq", "glom", "glomtop", "rawwords"};
    if (w.size() != 3) Fail(at, "special: expected a role and a category");
    if (std::find(std::begin(roles), std::end(roles), w[1]) == std::end(roles))
        Fail(at, "unknown special role \"" + w[1] + "\"");
    // Each role may be given once over all sources, and Finish refuses a grammar that leaves one
    // out, so every role has exactly one category.
    if (specials_.count(w[1])) Fail(at, "special " + w[1] + " given twice");
    CategoryRef c = Category(at, w[2], true);
    if (c.primed) Fail(at, "special categories are written without prime marks");
    specials_[w[1]] = c.category;
}

// Adds a conversion definition and returns its code. A declared one brings its own number, which
// must be unused; numbers handed to inline reorderings count as used. An inline one first reuses
// any code with the same effect, so a reordering repeated in many rules costs one entry.
uint16_t Compiler::AddConversion(const Place& at, ConversionCode code, bool declared) {
    if (declared) {
        for (const ConversionCode& c : data_.conversionCodes)
            if (c.code == code.code) Fail(at, "conversion code " + std::to_string(code.code) + " defined twice");
        data_.conversionCodes.push_back(code);
        return code.code;
    }
    for (const ConversionCode& c : data_.conversionCodes)
        if (c.SameEffect(code)) return c.code;
    uint16_t next = 1000;
    // Takes one more than the highest code so far, and at least 1000: with codes 5 and 1200 the
    // next is 1201, with 5 alone it is 1000. Codes end at 65534, so the addition still fits in 16
    // bits. The separator's value is kept out of the numbering because steps store it in the same
    // field.
    for (const ConversionCode& c : data_.conversionCodes) next = std::max<uint16_t>(next, c.code + 1);
    if (next >= kConversionPassSeparator) Fail(at, "no conversion code number left");
    code.code = next;
    data_.conversionCodes.push_back(code);
    return next;
}

void Compiler::Convert(const Place& at, const std::vector<std::string>& w) {
    // convert <code> source | terms=<n> [extra] [wrap] [nest=<n>] [group=<n>] [text=<t>] [items=<i>,...]
    if (w.size() < 3) Fail(at, "convert: expected a code and its definition");
    ConversionCode c;
    c.code = uint16_t(ParseInteger(at, w[1], 1, 65534, "conversion code"));
    bool haveTerms = false;
    for (size_t i = 2; i < w.size(); ++i) {
        const std::string& a = w[i];
        // Returns what follows "name=" if the word starts with it, otherwise nothing, which lets
        // the chain below try one keyword after another.
        auto value = [&](const char* name) -> std::optional<std::string> {
            std::string prefix = std::string(name) + "=";
            if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
            return std::nullopt;
        };
        // The comma joins two assignments in one branch: source and terms= are the two ways to
        // state the term count, and one of them is required.
        if (a == "source") c.termCount = kConversionSourceText, haveTerms = true;
        else if (a == "extra") c.extraTerms = true;
        else if (a == "wrap") c.wrap = true;
        else if (auto v = value("terms")) c.termCount = uint16_t(ParseInteger(at, *v, 1, 9, "term count")), haveTerms = true;
        else if (auto v = value("nest")) c.nestCount = int16_t(ParseInteger(at, *v, -20, 20, "nest count"));
        else if (auto v = value("group")) c.firstGroup = uint16_t(ParseInteger(at, *v, 0, 20, "first group"));
        else if (auto v = value("text")) {
            if (v->empty() || v->size() > kConversionTextBytes) Fail(at, "conversion text empty or too long");
            c.text = *v;
        } else if (auto v = value("items")) {
            std::string item;
            std::istringstream in(*v);
            // Splits at commas, so items=2,new,1 gives term 2, a new node and term 1.
            while (std::getline(in, item, ',')) {
                if (item == "new") c.items.push_back(kConversionNewNode);
                else c.items.push_back(uint16_t(ParseInteger(at, item, 1, 9, "item")));
            }
        } else Fail(at, "convert: unknown word \"" + a + "\"");
    }
    if (!haveTerms) Fail(at, "convert: no term count");
    if (c.items.size() > kConversionMaxItems) Fail(at, "convert: more than 20 items");
    // Checked after the loop because the words may come in any order, and items= can precede
    // terms= or text=. With terms=2, item 3 is refused; with source there is no fixed count to
    // compare with.
    for (uint16_t item : c.items) {
        if (item == kConversionNewNode && c.text.empty()) Fail(at, "convert: a new node needs text=");
        if (item != kConversionNewNode && c.termCount != kConversionSourceText && item > c.termCount)
            Fail(at, "convert: item " + std::to_string(item) + " beyond the term count");
    }
    AddConversion(at, c, true);
}

// Turns M, 1 or 2 into 0, 1 or 2. Asking for 2 in a unary rule fails here, and GroupType relies on
// that when it indexes daughters without a check of its own.
int Compiler::Position(const Rule& rule, const std::string& text) const {
    if (text == "M") return 0;
    if (text == "1") return 1;
    if (text == "2") {
        if (rule.daughters.size() < 2) Fail(rule.at, "a unary rule has no second daughter");
        return 2;
    }
    Fail(rule.at, "bad rule position \"" + text + "\" (M, 1 or 2)");
}

unsigned Compiler::GroupType(const Rule& rule, int position, int group) const {
    uint16_t category = position == 0 ? rule.mother.category : rule.daughters[position - 1].category;
    return features_->GroupTypesOf(category)[group];
}

int Compiler::FeatureIndex(const Place& at, unsigned type, const std::string& name) const {
    int index = features_->FindFeature(type, name);
    if (index < 0)
        Fail(at, "group type " + features_->GroupType(type).name + " has no feature \"" + name + "\"");
    return index;
}

// Turns the tests between braces into a stored constraint and returns its id. Tests are split at
// commas or spaces and merged into two masks, bits that must be set and bits that must not. An
// equal constraint met before gives its old id, and the id is never 0, which stands for no
// constraint.
uint16_t Compiler::ConstraintFor(const Place& at, unsigned type, const std::string& tests) {
    std::vector<std::string> items;
    {
        std::string t = tests;
        std::replace(t.begin(), t.end(), ',', ' ');
        items = Words(t);
    }
    std::vector<uint16_t> required, forbidden;
    unsigned constraintType = type;
    // A single word that starts in lower case and has no operator is taken as an atom name,
    // whatever the type of the group. Anything else is read as feature tests.
    if (items.size() == 1 && std::islower(static_cast<unsigned char>(items[0][0])) &&
        items[0].find_first_of("=+-") == std::string::npos) {
        // An atom: a built-in free-feature name.
        const auto& names = features_->BuiltInFreeFeatures();
        auto it = std::find(names.begin(), names.end(), items[0]);
        if (it == names.end()) Fail(at, "\"" + items[0] + "\" is not a built-in free-feature atom");
        constraintType = kAtomGroupType;
        // Stored counting from 1: the first built-in name gives 1.
        required = {uint16_t(it - names.begin() + 1)};
    } else {
        if (type == kAtomGroupType && !items.empty())
            Fail(at, "an atom group is tested with one atom name");
        const FeatureGroupType& group = features_->GroupType(type);
        std::vector<uint16_t> req(group.words, 0), forb(group.words, 0);
        for (const std::string& item : items) {
            // The search starts at the second character, so the feature name is never empty. The
            // value is exactly one character after the operator.
            size_t op = item.find_first_of("=+-", 1);
            if (op == std::string::npos || op + 2 != item.size())
                Fail(at, "bad feature test \"" + item + "\" (name=c, name+c or name-c)");
            int index = FeatureIndex(at, type, item.substr(0, op));
            const FeatureRecord& f = features_->FeatureOf(type, unsigned(index));
            const FeatureValue* v = f.ValueOf(item[op + 1]);
            if (!v) Fail(at, std::string("'") + item[op + 1] + "' is no value of " + item.substr(0, op));
            std::vector<uint16_t> ones(group.words, 0), zeros(group.words, 0);
            WriteGroupBits(ones, f.bit, f.width, v->pattern);
            // The complement is cut to the width of the field, or it would also mark bits of
            // neighbouring features. For a two-bit field with pattern 01, ones holds 01 and zeros
            // holds 10.
            WriteGroupBits(zeros, f.bit, f.width, ~v->pattern & ((1u << f.width) - 1));
            for (size_t i = 0; i < group.words; ++i) {
                // With that pattern 01, "=" requires 01 and forbids 10, an exact match; "+"
                // requires 01 and ignores the other bit; "-" only forbids 01. Several tests on one
                // group add up in the same masks.
                if (item[op] != '-') req[i] |= ones[i];
                if (item[op] == '=') forb[i] |= zeros[i];
                if (item[op] == '-') forb[i] |= ones[i];
            }
        }
        auto any = [](const std::vector<uint16_t>& m) {
            return std::any_of(m.begin(), m.end(), [](uint16_t x) { return x != 0; });
        };
        // A mask without bits stays empty, so it takes no words in the record and its flag below
        // is not set.
        if (any(req)) required = req;
        if (any(forb)) forbidden = forb;
    }
    auto key = std::make_tuple(constraintType, required, forbidden);
    auto found = constraintIds_.find(key);
    if (found != constraintIds_.end()) return found->second;
    // Constraint id c starts at word 4c; id 0 is "none".
    if (data_.constraintWords.empty()) data_.constraintWords.assign(4, 0);
    // A record is one flag word, then the required mask, then the forbidden mask, padded to a
    // multiple of four words. Two masks of two words make 5 words, padded to 8, so the id after it
    // is two higher. The reserved block above makes the first real id 1.
    size_t id = data_.constraintWords.size() / 4;
    if (id > 0xFFFF) Fail(at, "too many constraints");
    // The flags tell which masks follow; a mask that is missing is not stored as zeros.
    uint16_t flags = uint16_t(constraintType) | (required.empty() ? 0 : kConstraintRequired) |
                     (forbidden.empty() ? 0 : kConstraintForbidden);
    data_.constraintWords.push_back(flags);
    data_.constraintWords.insert(data_.constraintWords.end(), required.begin(), required.end());
    data_.constraintWords.insert(data_.constraintWords.end(), forbidden.begin(), forbidden.end());
    while (data_.constraintWords.size() % 4) data_.constraintWords.push_back(0);
    constraintIds_[key] = uint16_t(id);
    return uint16_t(id);
}

// Reads the head of the rule first and the clauses after it, because clauses refer to daughters,
// elements and template slots that must already exist.
void Compiler::RuleLine(const Place& at, const std::string& line) {
    Rule rule;
    rule.at = at;
    std::vector<std::string> clauses;
    {
        std::string clause;
        std::istringstream in(line);
        while (std::getline(in, clause, '|')) clauses.push_back(Trim(clause));
    }
    std::vector<std::string> head = Words(clauses[0]);
    if (head.size() < 4 || head[2] != "->") Fail(at, "expected: rule <mother> -> <daughters> [| clauses]");
    // A mother may be a category outside the feature table, but must stay below
    // kFirstUnlistedCategory.
    rule.mother = Category(at, head[1], false);
    if (rule.mother.category >= kFirstUnlistedCategory) Fail(at, "bad mother category");
    rule.elements.push_back({rule.mother.category, rule.mother.primed ? kElementPrimed : kElementPlain, 0, 0});
    // These names stand for elements with no daughter behind them; the number is the element kind
    // stored for each.
    static const std::pair<const char*, uint8_t> empties[] = {{"<e>", 24}, {"<t>", 25}, {"<t2>", 26},
                                                              {"<t3>", 27}, {"<t4>", 28}, {"<de>", 29}};
    for (size_t i = 3; i < head.size(); ++i) {
        uint8_t emptyKind = 0;
        for (auto& [name, kind] : empties)
            if (head[i] == name) emptyKind = kind;
        // An empty element is counted in the output but not as a daughter. In "X -> A <e> B"
        // position 2 of a constraint means B, while the out clause numbers A, <e> and B as 1, 2
        // and 3.
        if (emptyKind) {
            rule.elements.push_back({uint16_t(CategoryCodeOfName(head[i])), emptyKind, 0, 0});
            continue;
        }
        CategoryRef d = Category(at, head[i], true);
        rule.daughters.push_back(d);
        rule.elements.push_back({d.category, d.primed ? kElementPrimed : kElementPlain, 0, 0});
    }
    if (rule.daughters.empty() || rule.daughters.size() > 2)
        Fail(at, "a rule has one or two daughters");
    rule.elements.push_back({0, kElementClose, 0, 0});
    // Sized once the closing record is in place, so there is one list per element, and before any
    // out clause fills the lists.
    rule.templates.resize(rule.elements.size());
    // Clauses take effect from left to right. This matters for conv, whose @labels are looked up
    // among the nodes that an earlier out clause has made.
    for (size_t i = 1; i < clauses.size(); ++i) {
        if (clauses[i].empty()) Fail(at, "empty clause");
        RuleClause(rule, clauses[i]);
    }
    rules_.push_back(std::move(rule));
}

// Handles one clause by its first word. Settings go into fields of the rule, feature clauses
// append to featureWords, semantic clauses to semanticWords, and whatever is no keyword but begins
// with M, 1 or 2 and has a brace is read as constraints.
void Compiler::RuleClause(Rule& rule, const std::string& clause) {
    const Place& at = rule.at;
    std::vector<std::string> w = Words(clause);
    const std::string& key = w[0];
    // The count includes the keyword itself.
    auto expect = [&](size_t n) {
        if (w.size() != n) Fail(at, "clause \"" + clause + "\": wrong number of words");
    };
    // "<position>.<index>" with the index in range.
    auto slot = [&](const std::string& text, int maxIndex, bool allowMother) {
        // Splits at the first dot: "2.1" gives position 2 and number 1. The mother is allowed only
        // for constraints, since the other clauses read from daughters.
        size_t dot = text.find('.');
        if (dot == std::string::npos) Fail(at, "expected <position>.<number> in \"" + text + "\"");
        int position = Position(rule, text.substr(0, dot));
        if (position == 0 && !allowMother) Fail(at, "\"" + text + "\": the mother is not a source");
        int index = int(ParseInteger(at, text.substr(dot + 1), 0, maxIndex, "group or head"));
        return std::make_pair(position, index);
    };

    // The comma makes expect run first, so a bare "score" ends in an error message before w[1] is
    // touched.
    if (key == "score") return expect(2), void(rule.scaledScore = Scaled(at, ParseNumber(at, w[1], "score")));
    if (key == "balance") return expect(2), void(rule.balance = float(ParseNumber(at, w[1], "balance weight")));
    if (key == "start") {
        expect(2);
        if (rule.daughters.size() != 2) Fail(at, "only binary rules have a lowest start");
        rule.lowestStart = uint8_t(ParseInteger(at, w[1], 0, 255, "lowest start"));
        return;
    }
    if (key == "restricted") return expect(1), void(rule.restricted = true);
    if (key == "comma-penalty") {
        expect(1);
        if (rule.daughters.size() != 2) Fail(at, "the comma penalty is for binary rules");
        rule.commaPenalty = true;
        return;
    }
    // Limited to 32767 because the key is kept as a signed 16-bit number, like the other values of
    // a score row.
    if (key == "override") return expect(2), void(rule.overrideKey = int16_t(ParseInteger(at, w[1], 0, 32767, "override key")));
    // Uses the raw text after "out", because Template separates the brackets by itself.
    if (key == "out") return Template(rule, Trim(clause.substr(3)));
    if (key == "conv") return Steps(rule, w);

    // Feature building.
    auto featureOperand = [&](const std::string& text, int expectedPosition) {
        // <position>.<group>.<feature>
        size_t last = text.rfind('.');
        // The last dot parts the feature from its slot: 1.0.F is feature F in group 0 of the first
        // daughter.
        if (last == std::string::npos) Fail(at, "expected <position>.<group>.<feature>");
        auto [position, group] = slot(text.substr(0, last), 2, false);
        if (position != expectedPosition) Fail(at, "\"" + text + "\": wrong daughter");
        unsigned type = GroupType(rule, position, group);
        return std::make_pair(group, FeatureIndex(at, type, text.substr(last + 1)));
    };
    if (key == "agree") {
        expect(3);
        auto [g, x] = featureOperand(w[1], 1);
        auto [s, y] = featureOperand(w[2], 2);
        // One instruction word followed by two operand words. The feature indexes are looked up
        // separately, each in its own daughter's group type, so they may differ. Whatever reads
        // the program must step over the operands.
        rule.featureWords.insert(rule.featureWords.end(),
                                 {MakeFeatureInstruction(1, 1, unsigned(g), unsigned(s)), uint16_t(x), uint16_t(y)});
        return;
    }
    if (key == "and" || key == "same") {
        expect(3);
        auto [p1, g] = slot(w[1], 2, false);
        auto [p2, s] = slot(w[2], 2, false);
        if (p1 != 1 || p2 != 2) Fail(at, key + ": expected 1.<group> 2.<group>");
        rule.featureWords.push_back(MakeFeatureInstruction(1, key == "and" ? 2 : 3, unsigned(g), unsigned(s)));
        return;
    }
    if (key == "set") {
        // set M.<g>=<d>.<s> | set M.<g>=temp | set M.<g>.<feature>=temp
        expect(2);
        size_t eq = w[1].find('=');
        if (eq == std::string::npos || w[1].rfind("M.", 0) != 0) Fail(at, "set: expected M.<group>=...");
        // Cuts "M.0=2.1" into target "0" and source "2.1"; the 2 skips "M.".
        std::string target = w[1].substr(2, eq - 2), source = w[1].substr(eq + 1);
        size_t dot = target.find('.');
        int g = int(ParseInteger(at, target.substr(0, dot), 0, 2, "group"));
        // A dot in the target names a single feature, as in M.1.F=temp. This form carries two
        // operands, the feature index and the mother's category, while the forms for a whole group
        // are a single word.
        if (dot != std::string::npos) {
            if (source != "temp") Fail(at, "set: a single feature is set from temp");
            unsigned type = GroupType(rule, 0, g);
            if (type == kNoGroupType || type == kAtomGroupType) Fail(at, "set: the mother has no feature group " + std::to_string(g));
            int x = FeatureIndex(at, type, target.substr(dot + 1));
            rule.featureWords.insert(rule.featureWords.end(),
                                     {MakeFeatureInstruction(4, 1, unsigned(g), 0), uint16_t(x), rule.mother.category});
            return;
        }
        if (source == "temp") return rule.featureWords.push_back(MakeFeatureInstruction(4, 0, unsigned(g), 0));
        auto [position, s] = slot(source, 2, false);
        // Opcode 2 copies from the first daughter and 3 from the second, so M.0=2.1 becomes opcode
        // 3 with target 0 and source 1.
        rule.featureWords.push_back(MakeFeatureInstruction(position == 1 ? 2 : 3, 0, unsigned(g), unsigned(s)));
        return;
    }

    // Semantic instructions.
    auto sem = [&](unsigned opcode, unsigned sub, unsigned target, unsigned source) {
        rule.semanticWords.push_back(MakeFeatureInstruction(opcode, sub, target, source));
    };
    if (key == "head") {
        expect(2);
        if (w[1] == "1" || w[1] == "2") {
            int d = int(ParseInteger(at, w[1], 1, 2, "daughter"));
            // Called only for its check: "head 2" in a unary rule must fail.
            Position(rule, w[1]);
            // The short form takes over all four head records, each into the same slot. It equals
            // writing 0=d.0 up to 3=d.3.
            for (unsigned h = 0; h < 4; ++h) sem(d == 1 ? 2 : 3, 4, h, h);
            return;
        }
        size_t eq = w[1].find('=');
        if (eq == std::string::npos) Fail(at, "head: expected 1, 2, <t>=<d>.<s> or <t>=work");
        unsigned t = unsigned(ParseInteger(at, w[1].substr(0, eq), 0, 3, "head"));
        std::string source = w[1].substr(eq + 1);
        if (source == "work") return sem(4, 4, t, 0);
        auto [position, s] = slot(source, 3, false);
        return sem(position == 1 ? 2 : 3, 4, t, unsigned(s));
    }
    // Each name maps to the sub-code of opcode 1. The first operand must be a head of daughter 1
    // and the second a head of daughter 2, never swapped.
    static const std::pair<const char*, unsigned> compares[] = {
        {"match", 4}, {"match-named", 5}, {"match-keep", 6}, {"distance", 7},
        {"unify", 8}, {"distance-fresh", 9}, {"differ", 10}};
    for (auto& [name, sub] : compares) {
        if (key != name) continue;
        expect(3);
        auto [p1, t] = slot(w[1], 3, false);
        auto [p2, s] = slot(w[2], 3, false);
        if (p1 != 1 || p2 != 2) Fail(at, key + ": expected 1.<head> 2.<head>");
        return sem(1, sub, unsigned(t), unsigned(s));
    }
    if (key == "place-bonus") return expect(1), sem(5, 11, 0, 0);
    if (key == "nonagent-penalty") return expect(1), sem(5, 13, 0, 0);
    if (key == "heads") {
        std::string text = Trim(clause.substr(5));
        if (text.empty()) Fail(at, "heads: no head text");
        // Read later as a semantic description, which drops unknown atoms
        // silently: a misspelt atom is refused here instead.
        for (std::string token : Words(text)) {
            // These words and quoted text are no atoms and pass unchecked. For the rest a leading
            // sign is removed first, so +a and -a both check a.
            if (token == "N" || token == "SUBJ" || token == "OBJ1" || token == "OBJ2" || token[0] == '"') continue;
            if (token[0] == '+' || token[0] == '-') token.erase(0, 1);
            Atom(at, token);
        }
        // Equal texts share one entry. The index offered is the present size of headTexts, which
        // is right only because the text is appended straight after, and only when it was new.
        auto [it, added] = headTextIds_.emplace(text, uint16_t(data_.headTexts.size()));
        if (added) data_.headTexts.push_back(text);
        sem(5, 12, 0, 0);
        // The operand of the instruction just added: the index of the head text.
        rule.semanticWords.push_back(it->second);
        return;
    }
    // Constraints: one or more <position>.<group>{tests}.
    if ((key[0] == 'M' || key[0] == '1' || key[0] == '2') && clause.find('{') != std::string::npos) {
        // One clause may hold several constraints, such as "1.0{F=+} 2.0{G-+}"; each turn handles
        // one pair of braces and moves to the next text after it.
        size_t pos = 0;
        while (pos < clause.size()) {
            size_t open = clause.find('{', pos), close = clause.find('}', pos);
            if (open == std::string::npos || close == std::string::npos || close < open)
                Fail(at, "expected <position>.<group>{tests}");
            auto [position, group] = slot(Trim(clause.substr(pos, open - pos)), 2, true);
            unsigned type = GroupType(rule, position, group);
            if (type == kNoGroupType)
                Fail(at, "position " + std::to_string(position) + " has no group " + std::to_string(group));
            // A reference into the triple, where 0 means unset. As ConstraintFor never returns 0,
            // a second constraint on the same group is noticed even if the first had empty braces.
            uint16_t& id = TripleOf(rule, position)[group];
            if (id) Fail(at, "two constraints on one group");
            id = ConstraintFor(at, type, clause.substr(open + 1, close - open - 1));
            pos = clause.find_first_not_of(" \t", close + 1);
            if (pos == std::string::npos) break;
        }
        return;
    }

    Fail(at, "unknown clause \"" + key + "\"");
}

// The output template: a bracketed tree whose leaves are the rule's elements
// 1..k (daughters and empty elements, in order) and whose inner nodes are new
// labels, e.g. "X(1 Y'(2 3))". The node list is laid out in pre-order; a new
// node is stored on the element whose child comes right after it, those after
// the last child on the last element.
void Compiler::Template(Rule& rule, const std::string& text) {
    const Place& at = rule.at;
    std::string spaced;
    for (char c : text) {
        if (c == '(' || c == ')') spaced += ' ', spaced += c, spaced += ' ';
        else spaced += c;
    }
    std::vector<std::string> tokens = Words(spaced);
    // Leaves out the mother and the closing record, so empty elements count as children.
    const size_t children = rule.elements.size() - 2;
    size_t nextLeaf = 1;
    struct Open {
        // Indexes and not pointers, because the lists may move in memory as nodes are added.
        size_t element, index;
    };
    std::vector<Open> stack;
    std::vector<std::pair<size_t, size_t>> emitted;  // (element, index in its list)
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == ")") {
            if (stack.empty()) Fail(at, "out: unbalanced ')'");
            stack.pop_back();
            continue;
        }
        if (t == "(") Fail(at, "out: '(' without a label");
        if (std::isdigit(static_cast<unsigned char>(t[0]))) {
            size_t leaf = size_t(ParseInteger(at, t, 1, 255, "element"));
            // Leaves must run 1, 2, 3 without a gap or a swap. The output therefore keeps the
            // order of the elements, and the position of a new node can be given by the element
            // before it.
            if (leaf != nextLeaf || leaf > children)
                Fail(at, "out: elements must appear once each, in order (1 to " + std::to_string(children) + ")");
            ++nextLeaf;
        } else {
            if (i + 1 >= tokens.size() || tokens[i + 1] != "(") Fail(at, "out: label \"" + t + "\" without '('");
            CategoryRef label = Category(at, t, false);
            // The node belongs to the element of the next leaf.
            size_t element = nextLeaf <= children ? nextLeaf - 1 : children;
            auto& list = rule.templates[element];
            list.push_back({label.category, label.primed ? kTemplatePrimed : kTemplatePlain, 0});
            emitted.push_back({element, list.size() - 1});
            ++i;  // the '('
        }
        // Count the new item as a child of the enclosing node.
        if (!stack.empty()) {
            // An item outside all brackets has no parent and is not counted anywhere.
            auto& parent = rule.templates[stack.back().element][stack.back().index];
            if (parent.childCount == 255) Fail(at, "out: too many children");
            ++parent.childCount;
        }
        // A label is opened only after it was counted in its parent, so it does not count as its
        // own child. The last entry of emitted is the node just stored.
        if (!std::isdigit(static_cast<unsigned char>(t[0]))) stack.push_back({emitted.back().first, emitted.back().second});
    }
    if (!stack.empty()) Fail(at, "out: unbalanced '('");
    if (nextLeaf != children + 1) Fail(at, "out: every element must appear");
    // The count per element is stored in 8 bits by Finish.
    for (size_t e = 0; e + 1 < rule.templates.size(); ++e)
        if (rule.templates[e].size() > 255) Fail(at, "out: too many new nodes");
}

// Reads the steps of a conv clause: a code number, an inline order such as [2 1], either with an
// optional @label, or one "/" that separates two passes.
void Compiler::Steps(Rule& rule, const std::vector<std::string>& w) {
    const Place& at = rule.at;
    if (w.size() < 2) Fail(at, "conv: no step");
    bool separator = false;
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& s = w[i];
        if (s == "/") {
            if (separator) Fail(at, "conv: two pass separators");
            separator = true;
            rule.steps.push_back({kConversionPassSeparator, 0});
            continue;
        }
        std::string code = s, path;
        size_t atSign = s.find('@');
        if (atSign != std::string::npos) code = s.substr(0, atSign), path = s.substr(atSign + 1);
        ConversionStep step;
        if (!path.empty()) {
            CategoryRef label = Category(at, path, false);
            bool inserted = false;
            // The label must belong to an empty element or to a new node of this rule. Only the
            // category is compared, so the prime plays no part.
            for (size_t e = 0; e < rule.elements.size(); ++e) {
                if (rule.elements[e].kind >= kElementFirstEmpty && rule.elements[e].label == label.category) inserted = true;
                for (const TemplateNode& t : rule.templates[e]) inserted |= t.label == label.category;
            }
            if (!inserted) Fail(at, "conv: no inserted node \"" + path + "\" in this rule (write out before conv)");
            step.pathLabel = label.category;
        }
        if (!code.empty() && code.front() == '[') {
            // An inline reordering: [2 1] takes the terms in that order.
            std::string inner = code.substr(1);
            while (i + 1 < w.size() && inner.find(']') == std::string::npos) inner += " " + w[++i];
            size_t close = inner.find(']');
            if (close == std::string::npos || close + 1 != inner.size()) Fail(at, "conv: bad [order]");
            ConversionCode c;
            for (const std::string& item : Words(inner.substr(0, close)))
                c.items.push_back(uint16_t(ParseInteger(at, item, 1, 9, "term")));
            c.termCount = uint16_t(c.items.size());
            std::vector<uint16_t> sorted = c.items;
            std::sort(sorted.begin(), sorted.end());
            // After sorting, the numbers must be exactly 1, 2 and so on: [2 1] passes, [2 2] fails
            // at the first place and [1 3] at the second.
            for (size_t k = 0; k < sorted.size(); ++k)
                if (sorted[k] != k + 1) Fail(at, "conv: [order] must name each term once");
            step.code = AddConversion(at, c, false);
        } else {
            step.code = uint16_t(ParseInteger(at, code, 1, 65534, "conversion code"));
            // Kept as written, because Finish compares it with the decimal text of each code; a
            // number with a leading zero would not match.
            rule.pendingCodes.push_back({code, at});
        }
        rule.steps.push_back(step);
    }
}

// Builds the final tables. Per-rule data is laid out first, in source order, then the sorted rule
// rows that point to it, then the index over those rows. data_ is moved out at the end, so this
// can run only once.
std::unique_ptr<GrammarTables> Compiler::Finish() {
    static const char* const roles[] = {"root", "capseq", "glom", "glomtop", "rawwords"};
    for (const char* role : roles)
        if (!specials_.count(role))
            throw GrammarCompileError(std::string("grammar: no \"special ") + role + "\" line");
    data_.specials = {specials_["root"], specials_["capseq"], specials_["glom"], specials_["glomtop"],
                      specials_["rawwords"]};

    std::sort(data_.functionCategories.begin(), data_.functionCategories.end());
    data_.functionCategories.erase(std::unique(data_.functionCategories.begin(), data_.functionCategories.end()),
                                   data_.functionCategories.end());
    // Word block 0 must exist even in a grammar without constraints, as id 0 refers to it.
    if (data_.constraintWords.empty()) data_.constraintWords.assign(4, 0);

    // Score rows, rule information, elements and steps: one per source rule,
    // in source order.
    if (rules_.size() > 0xFFFE) throw GrammarCompileError("grammar: more than 65534 rules");
    // Row 0 of each table is a placeholder that belongs to no rule. The one for rule information
    // points at the closing record in elements, a list that ends at once.
    data_.scoreRows.assign(1, {});
    data_.ruleInfo.assign(1, {});
    data_.elements.assign(1, {0, kElementClose, 0, 0});  // row 0's empty list
    data_.ruleInfo[0] = {0, 1, 0, 0, 0};
    for (Rule& rule : rules_) {
        for (const auto& pending : rule.pendingCodes) {
            const std::string& code = pending.first;
            // All sources are read by now, so a code still missing is a real error; it is reported
            // at the line of the rule that uses it.
            if (!std::any_of(data_.conversionCodes.begin(), data_.conversionCodes.end(),
                             [&](const ConversionCode& c) { return std::to_string(c.code) == code; }))
                Fail(pending.second, "conversion code " + code + " is not defined");
        }
        if (rule.at.line > 0xFFFF) Fail(rule.at, "grammar line beyond 65535");
        // scoreRows and ruleInfo both grow by one per rule, so this number finds the rule in
        // either table.
        rule.scoreRow = uint16_t(data_.scoreRows.size());
        ScoreRow row;
        // Without an override the slot holds 0, the same as key 0; the kRuleOverride flag of the
        // rule row tells them apart.
        row.values[1] = rule.overrideKey.value_or(0);
        row.values[2] = rule.scaledScore;
        data_.scoreRows.push_back(row);
        GrammarRuleInfo info;
        info.grammarLine = uint16_t(rule.at.line);
        info.firstElement = uint32_t(data_.elements.size());
        info.elementCount = uint16_t(rule.elements.size());
        for (size_t e = 0; e < rule.elements.size(); ++e) {
            RuleElement element = rule.elements[e];
            element.firstTemplate = uint16_t(data_.templates.size());
            element.templateCount = uint8_t(rule.templates[e].size());
            // Tested before the insertion, so the start of the next element, which is the new
            // size, still fits its 16-bit field.
            if (data_.templates.size() + rule.templates[e].size() > 0xFFFF) Fail(rule.at, "too many template nodes");
            data_.templates.insert(data_.templates.end(), rule.templates[e].begin(), rule.templates[e].end());
            data_.elements.push_back(element);
        }
        if (data_.steps.size() + rule.steps.size() > 0xFFFF) Fail(rule.at, "too many conversion steps");
        info.firstStep = uint16_t(data_.steps.size());
        info.stepCount = uint16_t(rule.steps.size());
        data_.steps.insert(data_.steps.end(), rule.steps.begin(), rule.steps.end());
        data_.ruleInfo.push_back(info);
    }

    // Rule rows: by first daughter's category, then unary plain, binary plain,
    // unary primed, binary primed; binary rules by second daughter's key.
    std::vector<const Rule*> order;
    // Pointers into rules_, which must not grow from here on.
    for (const Rule& r : rules_) order.push_back(&r);
    // Gives 0 for unary plain, 1 for binary plain, 2 for unary primed and 3 for binary primed.
    auto blockOf = [](const Rule* r) {
        return r->daughters[0].primed * 2 + (r->daughters.size() == 2 ? 1 : 0);
    };
    // Puts category and prime into one number: category 12 gives 24 plain and 25 primed.
    auto secondKey = [](const Rule* r) {
        return r->daughters.size() == 2 ? r->daughters[1].category * 2 + r->daughters[1].primed : 0;
    };
    // A stable sort, so rules that tie on all three keys keep their source order.
    std::stable_sort(order.begin(), order.end(), [&](const Rule* a, const Rule* b) {
        if (a->daughters[0].category != b->daughters[0].category)
            return a->daughters[0].category < b->daughters[0].category;
        if (blockOf(a) != blockOf(b)) return blockOf(a) < blockOf(b);
        return secondKey(a) < secondKey(b);
    });

    // Remembers where each distinct program starts, so rules with the same instructions share one
    // copy.
    std::map<std::vector<uint16_t>, uint16_t> programStarts;
    data_.rules.assign(1, {});
    data_.ruleProperties.assign(1, 0);
    for (const Rule* r : order) {
        GrammarRule g;
        g.flags = uint8_t((r->mother.primed ? kRulePrimedMother : 0) | (r->restricted ? kRuleRestricted : 0) |
                          (r->overrideKey ? kRuleOverride : 0));
        g.lowestStart = r->lowestStart;
        g.mother = int16_t(r->mother.category);
        g.motherConstraints = r->constraints[0];
        g.firstConstraints = r->constraints[1];
        g.secondConstraints = r->constraints[2];
        g.scoreRow = r->scoreRow;
        g.balanceWeight = r->balance;
        std::vector<uint16_t> program = r->featureWords;
        // Feature words come first, then semantic words, independent of the order in the source.
        program.insert(program.end(), r->semanticWords.begin(), r->semanticWords.end());
        if (program.size() > 0xFFFF) Fail(r->at, "program too long");
        // Counts words and not instructions: an agree clause adds 3, for the instruction and its
        // two operands.
        g.instructionCount = uint16_t(program.size());
        if (!program.empty()) {
            auto [it, added] = programStarts.emplace(program, 0);
            if (added) {
                if (data_.programWords.size() / 4 > 0xFFFF) Fail(r->at, "program table full");
                // Starts are counted in blocks of four words, so a 16-bit number reaches further.
                // A program of 6 words at word 8 has start 2; two zeros of padding put the next
                // one at word 16, start 4.
                it->second = uint16_t(data_.programWords.size() / 4);
                data_.programWords.insert(data_.programWords.end(), program.begin(), program.end());
                while (data_.programWords.size() % 4) data_.programWords.push_back(0);
            }
            g.firstInstruction = it->second;
        }
        // Row i comes from order[i - 1], since row 0 is the placeholder; the index loop below
        // depends on this offset. ruleProperties grows in step.
        data_.rules.push_back(g);
        data_.ruleProperties.push_back(r->commaPenalty ? 1 : 0);
    }

    // The index and the right-category lists. Entry 0 is a shared empty list.
    const size_t categories = features_->CategoryCount();
    data_.ruleIndex.assign(categories, {});
    data_.rightCategories.assign(1, {kRightCategoryEnd, 0});
    // A single cursor runs over the sorted rows for all categories. The loops visit categories and
    // primes in sort order, and daughters have codes below CategoryCount, so each row is taken
    // exactly once.
    size_t at = 1;
    for (size_t c = 0; c < categories; ++c) {
        RuleIndexEntry& e = data_.ruleIndex[c];
        // A category without rules gets the row where the next one begins, with all counts 0.
        e.firstRule = uint16_t(at);
        for (int primed = 0; primed < 2; ++primed) {
            uint16_t unary = 0, binary = 0;
            std::vector<RightCategoryEntry> list;
            // Consumes the run of rows for this category and prime. Unary rows come before binary
            // ones in it, so the two counts are enough to find both parts.
            while (at < data_.rules.size() && order[at - 1]->daughters[0].category == c &&
                   order[at - 1]->daughters[0].primed == bool(primed)) {
                const Rule* r = order[at - 1];
                if (r->daughters.size() == 1) ++unary;
                else {
                    ++binary;
                    uint16_t key = uint16_t(secondKey(r));
                    // Equal keys are adjacent after the sort, so comparing with the last entry is
                    // enough. Second daughters 7, 7 and 7' have keys 14, 14 and 15 and give {14,
                    // 2} and {15, 1}.
                    if (list.empty() || list.back().key != key) list.push_back({key, 0});
                    ++list.back().count;
                }
                ++at;
            }
            // Stays 0 when there are no binary rules, which points to the shared empty list in
            // entry 0.
            uint16_t start = 0;
            if (!list.empty()) {
                // The extra 1 is for the end mark that closes each list.
                if (data_.rightCategories.size() + list.size() + 1 > 0xFFFF)
                    throw GrammarCompileError("grammar: right-category lists too long");
                start = uint16_t(data_.rightCategories.size());
                data_.rightCategories.insert(data_.rightCategories.end(), list.begin(), list.end());
                data_.rightCategories.push_back({kRightCategoryEnd, 0});
            }
            (primed ? e.unaryPrimed : e.unaryPlain) = unary;
            (primed ? e.binaryPrimed : e.binaryPlain) = binary;
            (primed ? e.rightPrimed : e.rightPlain) = start;
        }
    }

    // Must come before data_ is moved into GrammarTables, because it writes the collected links
    // into it.
    hierarchy_.Build(data_);
    if (data_.ancestors.size() > 0xFFFF) throw GrammarCompileError("grammar: semantic hierarchy too large");
    try {
        return std::make_unique<GrammarTables>(features_, std::move(data_));
    } catch (const GrammarTableError& e) {
        // A failure in the GrammarTables constructor is passed on as a compile error, so callers
        // need to catch only one type for a bad grammar.
        throw GrammarCompileError(std::string("grammar: ") + e.what());
    }
}

}  // namespace

// Compiles all sources as one grammar, in the order given. That order sets the score rows and
// decides between rules that tie in the sort. A null feature table is refused at once, since the
// Compiler uses it without a check.
std::unique_ptr<GrammarTables> CompileGrammar(const std::vector<GrammarSource>& sources,
                                              std::shared_ptr<const FeatureTable> features) {
    if (!features) throw GrammarCompileError("grammar: no feature table");
    Compiler compiler(std::move(features));
    for (const GrammarSource& source : sources) compiler.Read(source);
    return compiler.Finish();
}

}  // namespace pennaro
