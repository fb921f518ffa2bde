#include "engine/ej/japanese/ConjugationSteps.h"

#include <algorithm>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/CopulaEndings.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/ej/japanese/JapanesePOSClass.h"

namespace pennaro {

namespace {

constexpr std::string_view kConditional = "Ba";
constexpr std::string_view kPotential = "Potential";

// End of the run of two-byte characters that begins the text.
std::size_t EndOfLeadingDoubleByteRun(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && CharacterLengthAt(text, pos) == 2) pos += 2;
    return pos;
}

bool IsFormOfEitherTable(std::string_view name) {
    return name == kConditional || name == kPotential || GetConjugationTable(false).FindForm(name) ||
           GetConjugationTable(true).FindForm(name);
}

struct Cell {
    std::string ending;
    std::string suffix;
};

// The project's own forms, in the tables' ending-and-suffix shape: the
// conditional from the present (its final u becomes eba: 書けば, 食べれば,
// すれば), the potential of a consonant verb from its plain imperative (書け,
// a vowel-stem verb of its own), of suru as deki, of the others the passive
// (食べられる, 来られる).
std::optional<Cell> ProjectForm(const ConjugationTable& table, bool adjectiveLike, int cls,
                                std::string_view form) {
    const std::string_view className = table.ClassName(cls);
    if (form == kConditional) {
        if (adjectiveLike) return Cell{"", className == "ADJ" ? "kereba" : "nara"};
        const ConjugationRecord& present = table.Record(ConjugationBank::A, cls, 0);
        std::string suffix(present.suffix);
        if (suffix.empty() || suffix.back() != 'u') return std::nullopt;
        suffix.back() = 'e';
        return Cell{std::string(present.ending), suffix + "ba"};
    }
    if (form != kPotential || adjectiveLike) return std::nullopt;
    if (className == "Vsu") return Cell{"de", "ki"};
    const bool consonantStem = className.starts_with("VC");
    const std::optional<int> column = table.FindForm(consonantStem ? "Imper-IP" : "Passive");
    if (!column) return std::nullopt;
    const ConjugationRecord& record = table.Record(ConjugationBank::A, cls, *column);
    return Cell{std::string(record.ending), std::string(record.suffix)};
}

// The class a step's result belongs to when the step makes a new word.
std::optional<std::string_view> NewWordClass(const ConjugationStep& step) {
    if (step.form == "Passive" || step.form == "Cause" || step.form == kPotential) {
        if (step.suffix.empty()) return "VV";
    }
    if (step.form == "Cont" && step.suffix == "i") return "VV";
    if (step.form == "Gerund" && step.suffix == "ta") return "ADJ";
    if (step.form == "Neg" && step.suffix.empty()) return "ADJ";
    return std::nullopt;
}

}  // namespace

void WriteEndingBeforeHyphen(std::string& text, std::string_view ending) {
    const std::size_t dash = text.rfind('-');
    if (dash == std::string::npos) return;
    std::size_t floor = EndOfLeadingDoubleByteRun(text);
    // The stem in braces is literal text: overwriting its closing brace would
    // turn the rest of the word into garbage, and a stem written in kanji (来,
    // 来ている) already stands for the syllable the replacement would change.
    const std::size_t brace = text.rfind('}', dash);
    if (brace != std::string::npos) floor = std::max(floor, brace + 1);
    if (dash < floor || dash - floor < ending.size()) return;
    text.replace(dash - ending.size(), ending.size(), ending);
}

std::string_view WithoutTrailingHyphens(std::string_view text) {
    while (text.ends_with('-')) text.remove_suffix(1);
    return text;
}

std::optional<std::vector<ConjugationStep>> ParseConjugationSteps(std::string_view text,
                                                                  std::string& error) {
    std::vector<ConjugationStep> steps;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find('>', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        const std::size_t plus = part.find('+');
        ConjugationStep step{std::string(part.substr(0, plus)),
                             plus == std::string_view::npos ? std::string() : std::string(part.substr(plus + 1))};
        if (step.form.empty() || !IsFormOfEitherTable(step.form)) {
            error = "the step \"" + std::string(part) + "\" names no form of the conjugation tables";
            return std::nullopt;
        }
        if (plus != std::string_view::npos && step.suffix.empty()) {
            error = "the step \"" + std::string(part) + "\" has an empty suffix";
            return std::nullopt;
        }
        steps.push_back(std::move(step));
        if (end == text.size()) break;
        start = end + 1;
    }
    return steps;
}

std::optional<ConjugatedWord> ConjugateThroughSteps(std::string_view notation, int japaneseCategoryIndex,
                                                    const std::vector<ConjugationStep>& steps) {
    if (steps.empty()) return std::nullopt;
    ConjugatedWord word{std::string(notation), japaneseCategoryIndex, 0};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int kind = JapaneseCategoryTableKind(word.formIndex);
        if (kind != kJapaneseVerb && kind != kJapaneseAdjectiveLike) return std::nullopt;
        const bool adjectiveLike = kind == kJapaneseAdjectiveLike;
        const ConjugationTable& table = GetConjugationTable(adjectiveLike);
        const int code = JapanesePOSCodeOfIndex(word.formIndex);
        const std::optional<int> cls = FindConjugationClass(table, code);
        if (!cls) return std::nullopt;

        Cell cell;
        std::uint16_t flags = 0;
        if (const std::optional<int> column = table.FindForm(steps[i].form)) {
            const ConjugationRecord& record = table.Record(ConjugationBank::A, *cls, *column);
            cell = {std::string(record.ending), std::string(record.suffix)};
            flags = record.flags;
        } else if (auto own = ProjectForm(table, adjectiveLike, *cls, steps[i].form)) {
            cell = *own;
        } else {
            return std::nullopt;
        }

        std::string text(WithoutTrailingHyphens(word.text));
        DenormaliseCopulaEnding(text, code);
        text += '-';
        if (!cell.ending.empty()) WriteEndingBeforeHyphen(text, cell.ending);
        text += cell.suffix;
        text += steps[i].suffix;
        word.text = std::move(text);
        word.features = std::uint16_t(flags & conjugation_flags::kFormFeatures);

        if (const auto newClass = NewWordClass(steps[i])) {
            // The form is a word of its own: the next step, or its own
            // dictionary form when no step follows, conjugates it.
            word.formIndex = JapaneseCategoryIndexOfName(*newClass);
            if (i + 1 == steps.size()) {
                const ConjugationTable& next = GetConjugationTable(*newClass == "ADJ");
                const std::optional<int> nextClass =
                    FindConjugationClass(next, JapanesePOSCodeOfIndex(word.formIndex));
                if (!nextClass) return std::nullopt;
                const ConjugationRecord& base = next.DictionaryForm(*nextClass);
                word.text += '-';
                word.text += base.suffix;
                word.features = std::uint16_t(base.flags & conjugation_flags::kFormFeatures);
            }
        }
    }
    return word;
}

}  // namespace pennaro
