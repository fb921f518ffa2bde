#include "tools/ejlex/InflectionForms.h"

#include <algorithm>
#include <sstream>

namespace pennaro {

namespace {

bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool EndsWith(std::string_view s, std::string_view t) {
    return s.size() >= t.size() && s.substr(s.size() - t.size()) == t;
}

std::vector<std::string> Alternatives(const std::string& field) {
    std::vector<std::string> out;
    std::size_t s = 0;
    while (s <= field.size()) {
        auto slash = field.find('/', s);
        if (slash == std::string::npos) slash = field.size();
        if (slash > s) out.push_back(field.substr(s, slash - s));
        s = slash + 1;
    }
    return out;
}

void AddUnique(std::vector<std::string>& v, const std::string& s) {
    if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

int Syllables(std::string_view w) {
    int groups = 0;
    bool inVowel = false;
    for (char c : w) {
        bool v = IsVowel(c) || c == 'y';
        if (v && !inVowel) ++groups;
        inVowel = v;
    }
    if (groups > 1 && EndsWith(w, "e") && !EndsWith(w, "le")) --groups;
    return groups;
}

// The past participle of two irregular forms: the one in -n, or the one
// with u where the other has a (begun, began).
bool LooksLikeParticiple(const std::string& form, const std::string& other) {
    auto endsInN = [](const std::string& w) { return EndsWith(w, "n") || EndsWith(w, "ne"); };
    if (endsInN(form) != endsInN(other)) return endsInN(form);
    if (form.size() == other.size()) {
        for (std::size_t i = 0; i < form.size(); ++i)
            if (form[i] != other[i]) return form[i] == 'u' && other[i] == 'a';
    }
    return false;
}

}  // namespace

std::string RegularThirdPerson(std::string_view v) {
    std::string s(v);
    if (EndsWith(s, "s") || EndsWith(s, "x") || EndsWith(s, "z") || EndsWith(s, "ch") ||
        EndsWith(s, "sh") || EndsWith(s, "o"))
        return s + "es";
    if (s.size() > 1 && s.back() == 'y' && !IsVowel(s[s.size() - 2]))
        return s.substr(0, s.size() - 1) + "ies";
    return s + "s";
}

std::string RegularPlural(std::string_view n) {
    std::string s(n);
    if (EndsWith(s, "s") || EndsWith(s, "x") || EndsWith(s, "z") || EndsWith(s, "ch") ||
        EndsWith(s, "sh"))
        return s + "es";
    if (s.size() > 1 && s.back() == 'y' && !IsVowel(s[s.size() - 2]))
        return s.substr(0, s.size() - 1) + "ies";
    return s + "s";
}

std::string RegularPast(std::string_view v) {
    std::string s(v);
    if (EndsWith(s, "e")) return s + "d";
    if (s.size() > 1 && s.back() == 'y' && !IsVowel(s[s.size() - 2]))
        return s.substr(0, s.size() - 1) + "ied";
    return s + "ed";
}

std::string RegularGerund(std::string_view v) {
    std::string s(v);
    if (EndsWith(s, "ie")) return s.substr(0, s.size() - 2) + "ying";
    if (s.size() > 2 && EndsWith(s, "e") && !EndsWith(s, "ee") && !EndsWith(s, "ye") &&
        !EndsWith(s, "oe"))
        return s.substr(0, s.size() - 1) + "ing";
    return s + "ing";
}

void InflectionForms::ReadIrregularVerbs(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        std::string base, past, participle;
        if (!(fields >> base >> past >> participle)) continue;
        irregularVerbs_[base] = {Alternatives(past), Alternatives(participle)};
    }
}

void InflectionForms::SetVerbExceptions(
    const std::vector<std::pair<std::string, std::string>>& exceptions) {
    for (const auto& [form, base] : exceptions) AddUnique(verbExceptions_[base], form);
}

void InflectionForms::SetAdjectiveExceptions(
    const std::vector<std::pair<std::string, std::string>>& exceptions) {
    for (const auto& [form, base] : exceptions) AddUnique(adjectiveExceptions_[base], form);
}

void InflectionForms::SetNounExceptions(
    const std::vector<std::pair<std::string, std::string>>& exceptions) {
    for (const auto& [form, base] : exceptions)
        if (form != base) AddUnique(nounExceptions_[base], form);
}

VerbForms InflectionForms::Verb(const std::string& base) const {
    VerbForms f;
    std::vector<std::string> edForms, gerunds, thirds, others;
    if (auto it = verbExceptions_.find(base); it != verbExceptions_.end()) {
        for (const auto& form : it->second) {
            if (form.find('_') != std::string::npos) continue;
            if (EndsWith(form, "ing"))
                gerunds.push_back(form);
            else if (EndsWith(form, "ed"))
                edForms.push_back(form);
            else if (EndsWith(form, "es") && form.size() > base.size())
                thirds.push_back(form);
            else
                others.push_back(form);
        }
    }
    f.third = thirds.empty() ? std::vector<std::string>{RegularThirdPerson(base)} : thirds;
    f.gerund = gerunds.empty() ? std::vector<std::string>{RegularGerund(base)} : gerunds;
    if (auto it = irregularVerbs_.find(base); it != irregularVerbs_.end()) {
        f.past = it->second.first;
        f.pastParticiple = it->second.second;
        return f;
    }
    for (const auto& form : edForms) {
        AddUnique(f.past, form);
        AddUnique(f.pastParticiple, form);
    }
    bool pair = false;
    if (others.size() == 2) {
        bool firstIsParticiple = LooksLikeParticiple(others[0], others[1]);
        bool secondIsParticiple = LooksLikeParticiple(others[1], others[0]);
        if (firstIsParticiple != secondIsParticiple) {
            AddUnique(f.pastParticiple, firstIsParticiple ? others[0] : others[1]);
            AddUnique(f.past, firstIsParticiple ? others[1] : others[0]);
            others.clear();
            pair = true;
        }
    }
    for (const auto& form : others) {
        AddUnique(f.past, form);
        AddUnique(f.pastParticiple, form);
    }
    // A verb outside the irregular table keeps its regular forms beside a
    // single listed one (worked beside wrought, traveled beside travelled),
    // unless the list spells them (stopped) or gives a past and a participle.
    if (edForms.empty() && !pair) {
        AddUnique(f.past, RegularPast(base));
        AddUnique(f.pastParticiple, RegularPast(base));
    }
    return f;
}

AdjectiveForms InflectionForms::Adjective(const std::string& base) const {
    AdjectiveForms f;
    if (auto it = adjectiveExceptions_.find(base); it != adjectiveExceptions_.end()) {
        for (const auto& form : it->second) {
            if (EndsWith(form, "st"))
                AddUnique(f.superlative, form);
            else
                AddUnique(f.comparative, form);
        }
        return f;
    }
    bool letters = !base.empty() && std::all_of(base.begin(), base.end(),
                                                [](char c) { return c >= 'a' && c <= 'z'; });
    if (!letters || Syllables(base) != 1 || EndsWith(base, "ed")) return f;
    if (EndsWith(base, "e")) {
        f.comparative.push_back(base + "r");
        f.superlative.push_back(base + "st");
    } else {
        f.comparative.push_back(base + "er");
        f.superlative.push_back(base + "est");
    }
    return f;
}

std::vector<std::string> InflectionForms::IrregularPlurals(const std::string& noun) const {
    std::vector<std::string> out;
    if (auto it = nounExceptions_.find(noun); it != nounExceptions_.end())
        for (const auto& f : it->second)
            if (f.find('_') == std::string::npos) out.push_back(f);
    // Nouns in -man make their plural in -men (women, policemen), which the
    // exception list leaves to a rule; words that only end in the letters
    // take -s.
    static constexpr std::string_view kNotMan[] = {
        "human", "shaman", "talisman", "caiman",  "cayman",  "ottoman",  "dolman", "german",
        "roman", "norman", "desman",   "pullman", "walkman", "doberman", "ataman", "hetman"};
    bool notMan = std::find(std::begin(kNotMan), std::end(kNotMan), noun) != std::end(kNotMan);
    if (EndsWith(noun, "man") && !notMan) AddUnique(out, noun.substr(0, noun.size() - 3) + "men");
    return out;
}

}  // namespace pennaro
