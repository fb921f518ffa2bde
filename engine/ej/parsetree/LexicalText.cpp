/*
 * Makes the Japanese text, form index and note for a word, and the text of segments that stay as
 * source words. ChoiceText takes the chosen sense's translation, hands targets that start with the
 * surface-form marker to SurfaceFormText, and otherwise makes up a text from the English headword
 * and the category. SetSegmentLeafText works from the source words and category alone. The
 * functions here keep no state of their own between calls.
 */
#include "engine/ej/parsetree/LexicalText.h"

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/morphology/SourceMorphology.h"

namespace pennaro {
namespace {

constexpr int kNounCategory = 22;
constexpr int kAuxiliaryClass = 6;
constexpr int kNounClass = 12;

// Accepts VI or VT followed by exactly two digits: VI01 passes, VI1 does not. The length test
// comes first because places 2 and 3 are read after it.
bool IsVerbPattern(int category) {
    const char* name = GetCategoryName(category);
    if (!name) return false;
    std::string_view n(name);
    return n.size() == 4 && (n.starts_with("VI") || n.starts_with("VT")) && n[2] >= '0' && n[2] <= '9' &&
           n[3] >= '0' && n[3] <= '9';
}

}  // namespace

std::string SurfaceFormText(std::string_view surface, std::string_view rest) {
    bool singleByte = true;
    for (char c : surface)
        if (static_cast<unsigned char>(c) >= 0x80) singleByte = false;
    std::string text = "{";
    text += surface;
    // With Bank and wo this gives "{Bank }wo"; with nothing after it, "{Bank}". One byte of 0x80
    // or more in the surface leaves the space out.
    if (singleByte && !rest.empty()) text += ' ';
    text += '}';
    text += rest;
    return text;
}

LexicalText ChoiceText(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase, int category,
                       std::string_view surface) {
    LexicalText result;
    std::string target;
    if (paraphrase) {
        target = paraphrase.GetTargetText();
        result.form = paraphrase.GetTargetPOS();
        result.second = paraphrase.GetParaphraseNote();
    }
    if (!target.empty()) {
        if (target.starts_with(kSurfaceFormMarker))
            result.text = SurfaceFormText(surface, std::string_view(target).substr(kSurfaceFormMarker.size()));
        else
            result.text = std::move(target);
        return result;
    }
    // No translation: one made up from the English headword.
    const bool verb = CategoryNameStartsWith(category, "V");
    std::string headword;
    if (finePOS) {
        // A verb takes the headword of its CF leader when there is one; other words, and verbs
        // without a leader, use their own entry.
        FinePOS_EX leader = verb ? finePOS.GetCFLeader() : FinePOS_EX();
        headword = leader ? leader.GetEntry().GetHeadword() : finePOS.GetEntry().GetHeadword();
    }
    result.text = "{ " + headword + " }";
    if (category == kNounCategory) {
        result.form = kFormNoun;
    } else if (verb) {
        result.text += kUntranslatedVerbSuffix;
        result.form = kFormVerbSu;
    } else if (CategoryNameStartsWith(category, "ADJ")) {
        result.form = kFormAdjectiveNa;
    } else if (CategoryNameStartsWith(category, "ADV")) {
        result.text += kUntranslatedAdverbSuffix;
        result.form = kFormAdverb;
    }
    return result;
}

void SetSegmentLeafText(std::string source, int category, std::string& text, std::int32_t& form) {
    text = std::move(source);
    if (IsInCategory(kAuxiliaryClass, category) || IsVerbPattern(category)) {
        text += kUntranslatedVerbSuffix;
        form = kFormVerbSu;
    } else if (CategoryNameStartsWith(category, "ADV")) {
        text += kAdverbSegmentSuffix;
    }
    // Tested last and on its own, so a noun category overrides the verb form set above.
    if (IsInCategory(kNounClass, category)) form = kFormNoun;
}

bool IsElongatedSpelling(std::string_view source) {
    if (source.starts_with('{')) source.remove_prefix(1);
    if (source.ends_with('}')) source.remove_suffix(1);
    return !FindElongationVariants(std::string(source)).empty();
}

}  // namespace pennaro
