/*
 * Turns the parts of a stem's entry into those of a derived entry as one template directs: feature
 * strings are tested and overlaid position by position, the weight is kept, set or shifted, the
 * translation and note go through text patterns, and semantic atoms replace the stem's slots. The
 * functions share no state and leave their arguments unchanged; each returns a new value, so the
 * order of calls is left to the caller. The text patterns are walked as double-byte text.
 */
#include "engine/ej/morphology/DerivationTemplates.h"

#include <algorithm>
#include <vector>

#include "platform/text/ShiftJis.h"

namespace pennaro {
namespace {

bool IsLead(char c) { return IsDBCSLeadByte(static_cast<unsigned char>(c)); }

// Copies the pattern from `from`, expanding the word and stem marks.
void ExpandMarks(std::string& out, std::string_view pattern, std::size_t from, std::string_view word,
                 std::string_view stem) {
    static constexpr std::string_view kWord = "<{WORD}>", kStem = "<{STEM}>";
    for (std::size_t i = from; i < pattern.size();) {
        // Inserted text is not scanned again, so a mark inside the word or stem stays as it is.
        // With the word "unhappy", "<{WORD}>" gives "{unhappy}".
        if (pattern.substr(i, kWord.size()) == kWord) {
            out.append("{").append(word).append("}");
            i += kWord.size();
        } else if (pattern.substr(i, kStem.size()) == kStem) {
            out.append("{").append(stem).append("}");
            i += kStem.size();
        } else if (IsLead(pattern[i]) && i + 1 < pattern.size()) {
            out.append(pattern.substr(i, 2));
            i += 2;
        } else {
            out.push_back(pattern[i++]);
        }
    }
}

}  // namespace

bool TemplateMatchFeatures(const DerivationTemplate& t, std::string_view string, int k) {
    const std::string& pattern = t.required[k];
    std::size_t i = 0;
    // "_" is a wildcard only beyond the string's end: "N*_" matches "NX", but against "NXY" the
    // "_" is compared with "Y" and fails. String characters beyond the pattern are not looked at.
    for (; i < pattern.size() && i < string.size(); ++i)
        if (pattern[i] != '*' && pattern[i] != string[i]) return false;
    for (; i < pattern.size(); ++i)
        if (pattern[i] != '*' && pattern[i] != '_') return false;
    return true;
}

std::string TemplateOutputFeatures(const DerivationTemplate& t, std::string_view string, int k) {
    const std::string& pattern = t.output[k];
    if (pattern == "NO") return {};
    std::string out(string == "#" ? std::string_view() : string);
    out.resize(std::max(out.size(), pattern.size()), '?');
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '$' && pattern[i] != '*' && pattern[i] != '.') out[i] = pattern[i];
    if (out.size() > FeatureStrings::kMaxLength) out.resize(FeatureStrings::kMaxLength);
    return out;
}

std::int16_t TemplateAdjustWeight(const DerivationTemplate& t, int weight) {
    switch (t.weightRule) {
    case WeightRule::kKeep:
        return static_cast<std::int16_t>(std::clamp(weight, -32768, 32767));
    case WeightRule::kReplace:
        return t.weightValue;
    case WeightRule::kAdd:
        break;
    }
    // 32000 plus 1000 is 33000, held at 32767; added in 16 bits it would wrap to -32536.
    const std::int32_t sum = static_cast<std::int32_t>(weight) + t.weightValue;
    return static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
}

std::string TemplateExpandTarget(const DerivationTemplate& t, std::string_view translation,
                                 std::string_view word, std::string_view stem) {
    const std::string& pattern = t.target;
    std::string out;
    if (pattern.empty()) return out;
    switch (pattern[0]) {
    case '+':
        ExpandMarks(out, pattern, 1, word, stem);
        out.append(translation);
        break;
    case '-':
        out.append(translation);
        ExpandMarks(out, pattern, 1, word, stem);
        break;
    case '@':
        out.append(translation);
        ExpandMarks(out, pattern, 1, word, stem);
        break;
    default:
        // Without a leading mark the pattern replaces the translation altogether.
        ExpandMarks(out, pattern, 0, word, stem);
    }
    return out;
}

std::string TemplateExpandNote(const DerivationTemplate& t, std::string_view note) {
    std::string out;
    const std::string& pattern = t.note;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '@') {
            out.append(note);
            ++i;
        } else if (IsLead(pattern[i]) && i + 1 < pattern.size()) {
            // The second byte of a double-byte character can equal "@" (0x40), so both bytes are
            // copied together and it is not mistaken for the mark.
            out.append(pattern, i, 2);
            i += 2;
        } else {
            out.push_back(pattern[i++]);
        }
    }
    return out;
}

SemanticSlots TemplateDerivedSlots(const DerivationTemplate& t, const SemanticSlots& stem) {
    const auto& codes = t.semanticCodes;
    // Block 2 does not count here: with blocks 0 and 1 empty the stem's slots stand, even if block
    // 2 has atoms.
    if (codes[0].empty() && codes[1].empty()) return stem;
    SemanticSlots slots{};
    std::vector<std::int16_t> atoms;
    if (!codes[0].empty()) {
        slots[0].flags = 3;
        atoms = codes[0];
    } else {
        slots[0].flags = 5;
        atoms = codes[1];
        atoms.insert(atoms.end(), codes[2].begin(), codes[2].end());
    }
    for (std::size_t i = 0; i < atoms.size() && i < kSemanticSlotAtomCount; ++i)
        slots[0].atoms[i] = atoms[i];
    return slots;
}

SemanticSlots TemplateSemanticSlots(const DerivationTemplate& t, const SemanticSlots& given) {
    const auto& block = t.semanticCodes[0];
    if (block.empty()) return given;
    SemanticSlots slots{};
    slots[0].flags = given[0].flags;
    // The names are copied as one flat run. The size in bytes serves as the element count, which
    // holds only while a name's characters are one byte wide.
    std::copy(&given[0].names[0][0], &given[0].names[0][0] + sizeof given[0].names, &slots[0].names[0][0]);
    for (std::size_t i = 0; i < block.size() && i < kSemanticSlotAtomCount; ++i)
        slots[0].atoms[i] = block[i];
    return slots;
}

}  // namespace pennaro
