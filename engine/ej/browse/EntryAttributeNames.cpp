#include "engine/ej/browse/EntryAttributeNames.h"

#include <array>
#include <utility>

namespace pennaro::browse {

namespace {

// The verb subtypes of user entries, codes 1 to 9.
constexpr std::array<std::u16string_view, 9> kVerbSubtypeNames = {
    u"Transitive",
    u"Transitive/Preposition",
    u"Transitive/Particle",
    u"Transitive/Particle/Preposition",
    u"Intransitive",
    u"Intransitive/Preposition",
    u"Intransitive/Particle",
    u"Intransitive/Particle/Preposition",
    u"TransitiveReporting"};

bool StartsWith(std::string_view code, std::string_view prefix) {
    return code.substr(0, prefix.size()) == prefix;
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNounCode(std::string_view code) {
    return code == "N" || (code.size() == 2 && code[0] == 'N') || StartsWith(code, "PRN") ||
           StartsWith(code, "NEG-PRN");
}

bool IsVerbCode(std::string_view code) {
    return code.size() >= 3 && code[0] == 'V' && (code[1] == 'I' || code[1] == 'T') &&
           IsAsciiDigit(code[2]);
}

std::u16string_view VerbSubPartOfSpeech(std::string_view code) {
    static constexpr std::pair<std::string_view, std::u16string_view> named[] = {
        {"VT01", u"Transitive"},
        {"VT03", u"Transitive/Preposition"},
        {"VT07", u"Transitive/Particle"},
        {"VT07e", u"Transitive/Particle/Preposition"},
        {"VT16", u"TransitiveReporting"},
        {"VI01", u"Intransitive"},
        {"VI03", u"Intransitive/Preposition"},
        {"VI04", u"Intransitive/Particle/Preposition"}};
    for (const auto& [verbCode, name] : named) {
        if (verbCode == code) return name;
    }
    return u"Special";
}

// The fourth character of the feature text marks a preposition that works
// like an adjective, the fifth one that works like an adverb.
std::u16string_view PrepositionSubPartOfSpeech(std::string_view field1) {
    if (field1.size() > 3 && field1[3] == '1') return u"Adjectivish";
    if (field1.size() > 4 && field1[4] == '1') return u"Adverbish";
    return kUnknownName;
}

}  // namespace

std::vector<std::u16string_view> SubPartOfSpeechNames(std::u16string_view pos) {
    if (pos == u"Verb") {
        std::vector<std::u16string_view> names(kVerbSubtypeNames.begin(), kVerbSubtypeNames.end());
        names.push_back(u"Special");
        return names;
    }
    if (pos == u"Adjective") return {u"Plain", u"Preposition", u"Special"};
    if (pos == u"Preposition") return {u"Adjectivish", u"Adverbish"};
    return {};
}

void DescribeCategoryCode(std::string_view code, std::u16string& pos, std::u16string* subPos,
                          const std::string_view* featureField1) {
    if (subPos != nullptr) *subPos = kUnknownName;
    if (IsNounCode(code)) {
        pos = u"Noun";
    } else if (IsVerbCode(code)) {
        pos = u"Verb";
        if (subPos != nullptr) *subPos = VerbSubPartOfSpeech(code);
    } else if ((StartsWith(code, "ADJ") || StartsWith(code, "QUADJ")) &&
               !StartsWith(code, "ADJUNCT")) {
        pos = u"Adjective";
        if (subPos != nullptr) {
            *subPos = code == "ADJ04" ? u"Preposition" : code == "ADJ" ? u"Plain" : u"Special";
        }
    } else if (StartsWith(code, "ADV") || StartsWith(code, "NEG-ADV")) {
        pos = u"Adverb";
    } else if (StartsWith(code, "PREP")) {
        pos = u"Preposition";
        if (subPos != nullptr && featureField1 != nullptr) {
            *subPos = PrepositionSubPartOfSpeech(*featureField1);
        }
    } else if (StartsWith(code, "PP") || StartsWith(code, "LOC") || StartsWith(code, "NEG-LOC")) {
        pos = u"Prepositional Phrase";
    } else if (StartsWith(code, "CONJ") || StartsWith(code, "SCONJ")) {
        pos = u"Conjunction";
    } else {
        pos = u"Special";
    }
}

std::u16string POSNameOfCategoryCode(std::string_view code) {
    std::u16string pos;
    DescribeCategoryCode(code, pos);
    return pos;
}

bool InflectionNameSelects(std::u16string_view name, std::string_view c) {
    auto at = [&](std::size_t i, char expected) { return c.size() > i && c[i] == expected; };
    if (name == u"Singular") return c.empty() || c[0] != 'P';
    if (name == u"Plural") return at(0, 'P');
    if (name == u"Infinitive") return at(2, 'I');
    if (name == u"Past") return at(1, '2');
    if (name == u"Past Participle") return at(3, 'D');
    if (name == u"3rd Person") return at(0, 'S');
    if (name == u"Present Participle") return at(2, 'G');
    static constexpr std::array<std::u16string_view, 9> everyForm = {
        u"Adjective Base Form",
        u"Adjective Comparitive",
        u"Adjective Superlative",
        u"Adverb Base Form",
        u"Conjunction Base Form",
        u"Preposition Base Form",
        u"Prepositional Phrase Base Form",
        u"Special POS",
        kMatchAnyInflection};
    for (std::u16string_view every : everyForm) {
        if (every == name) return true;
    }
    return false;
}

std::optional<std::string_view> ConjugationCodeOfInflection(std::u16string_view name) {
    static constexpr std::pair<std::u16string_view, std::string_view> table[] = {
        {u"Verb Present", "Present"},
        {u"Past", "Past"},
        {u"Verb Negative", "Neg"},
        {u"Verb TE Form", "Cont"},
        {u"Verb Causative", "Cause"},
        {u"Verb Passive", "Passive"},
        {u"Adjective Present", "Present"},
        {u"Adjective Past", "Past"},
        {u"Adjective Attributive", "Attributive"},
        {u"Adjective Negative", "Neg"},
        {u"Adjective Past Negative", "Neg-P"},
        {u"Prepositional Phrase Past", "Past"}};
    for (const auto& [inflection, code] : table) {
        if (inflection == name) return code;
    }
    return std::nullopt;
}

namespace {

template <std::size_t N>
std::u16string_view NameOfCode(const std::array<std::u16string_view, N>& names, int code) {
    if (code < 1 || static_cast<std::size_t>(code) > N) return {};
    return names[static_cast<std::size_t>(code - 1)];
}

}  // namespace

std::u16string_view UserEntryPOSName(int code) {
    static constexpr std::array<std::u16string_view, 7> names = {
        u"Adjective",           u"Adverb", u"Noun", u"Verb", u"Conjunction", u"Preposition",
        u"Prepositional Phrase"};
    return NameOfCode(names, code);
}

std::u16string_view VerbSubtypeName(int code) { return NameOfCode(kVerbSubtypeNames, code); }

std::u16string_view AdjectiveSubtypeName(int code) {
    static constexpr std::array<std::u16string_view, 2> names = {u"Plain", u"Preposition"};
    return NameOfCode(names, code);
}

std::u16string_view PrepositionSubtypeName(int code) {
    static constexpr std::array<std::u16string_view, 2> names = {u"Adjectivish", u"Adverbish"};
    return NameOfCode(names, code);
}

}  // namespace pennaro::browse
