/*
 * Inflects an English word or phrase by asking the dictionary index first and the regular spelling
 * rules second. The public methods meet in Listed, whose empty answer sends them on to
 * MakeRegularInflection. Verbs pass through VerbForm, which inflects the first word and puts the
 * rest back, while Plural works on the last word.
 */
#include "engine/je/vendor/generate/EnglishForms.h"

#include <string_view>

#include "engine/common/RegularInflection.h"

namespace pennaro::je {

namespace {

// Kinds of MakeRegularInflection.
constexpr int kPluralKind = 3;
constexpr int kPastKind = 5;
constexpr int kThirdKind = 6;
constexpr int kGerundKind = 7;
constexpr int kPastParticipleKind = 8;
constexpr int kComparativeKind = 23;
constexpr int kSuperlativeKind = 24;

// Verb slots of an English-forms sense.
constexpr std::size_t kThirdSlot = 0, kPastSlot = 1, kParticipleSlot = 2, kGerundSlot = 3;

}  // namespace

// Walks the entries and their senses in index order and returns the gloss of the first sense whose
// first tag is `tag`. A sense with too few glosses for `slot` is passed over, and the search goes
// on.
std::string EnglishForms::Listed(const std::string& word, const char* tag, std::size_t slot) const {
    if (!index_ || word.empty()) return {};
    for (const auto& entry : index_->FindEnglishForms(word))
        for (const auto& sense : entry.senses)
            if (!sense.tags.empty() && sense.tags.front() == tag && slot < sense.glosses.size())
                return sense.glosses[slot].text;
    return {};
}

std::string EnglishForms::VerbForm(const std::string& verb, std::size_t slot, int regularKind) const {
    // `rest` keeps its leading space, so "take a bath" splits into "take" and " a bath" and the
    // form can be joined on without a separator. With no space, substr takes the whole verb.
    const std::size_t space = verb.find(' ');
    const std::string first = verb.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : verb.substr(space);
    if (first == "be") {
        // The order must match the slot constants: third person, past, participle, gerund.
        static const char* const kBe[] = {"is", "was", "been", "being"};
        return kBe[slot] + rest;
    }
    if (first == "have") return (slot == kThirdSlot ? "has" : slot == kGerundSlot ? "having" : "had") + rest;
    std::string form = Listed(first, "v", slot);
    if (form.empty()) form = MakeRegularInflection(first, regularKind);
    return form + rest;
}

std::string EnglishForms::Third(const std::string& verb) const { return VerbForm(verb, kThirdSlot, kThirdKind); }
std::string EnglishForms::Past(const std::string& verb) const { return VerbForm(verb, kPastSlot, kPastKind); }
std::string EnglishForms::PastParticiple(const std::string& verb) const {
    return VerbForm(verb, kParticipleSlot, kPastParticipleKind);
}
std::string EnglishForms::Gerund(const std::string& verb) const { return VerbForm(verb, kGerundSlot, kGerundKind); }

std::string EnglishForms::Plural(const std::string& noun) const {
    // `before` keeps its trailing space: "music teacher" gives "music " and "teacher", then "music
    // teachers".
    const std::size_t space = noun.rfind(' ');
    const std::string head = space == std::string::npos ? noun : noun.substr(space + 1);
    const std::string before = space == std::string::npos ? std::string() : noun.substr(0, space + 1);
    // A word already plural (the dictionary's "children", "shoes") stays.
    static constexpr std::string_view kPlurals[] = {"children", "people", "men", "women", "feet", "teeth", "mice"};
    for (auto plural : kPlurals)
        if (head == plural || head.ends_with(std::string(" ") + std::string(plural))) return noun;
    if (head == "person") return before + "people";  // "persons" is the law's word
    std::string form = Listed(head, "n", 0);
    if (form.empty()) form = MakeRegularInflection(head, kPluralKind);
    return before + form;
}

std::string EnglishForms::Comparative(const std::string& adjective) const {
    // An "adj" sense lists the comparative in slot 0 and the superlative in slot 1.
    std::string form = Listed(adjective, "adj", 0);
    return form.empty() ? MakeRegularInflection(adjective, kComparativeKind) : form;
}

std::string EnglishForms::Superlative(const std::string& adjective) const {
    std::string form = Listed(adjective, "adj", 1);
    return form.empty() ? MakeRegularInflection(adjective, kSuperlativeKind) : form;
}

}  // namespace pennaro::je
