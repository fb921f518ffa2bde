/*
 * Interprets the semantic instructions of a rule and prepares the heads of single words. Each
 * 16-bit word selects an operation and the heads it works on; comparisons go to SemanticMatcher
 * and add to two sums, while copies fill the mother's heads. A working head carries the outcome of
 * one comparison to later instructions, and the bonus and penalty tests see the mother as filled
 * so far, so the order of the words matters. SetLexicalHeads supplies the heads of words from the
 * slots of their sense.
 */
#include "engine/ej/scoring/SemanticProgram.h"

#include <cstring>

#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/features/FeatureVector.h"
#include "engine/ej/scoring/SemanticHeads.h"
#include "engine/ej/scoring/SemanticMatcher.h"

namespace pennaro {
namespace {

enum Opcode : unsigned { kCompare = 1, kCopyLeft = 2, kCopyRight = 3, kFromWorking = 4, kMother = 5 };
enum CompareOp : unsigned {
    kMatch = 4, kMatchNamed = 5, kMatchKeep = 6, kDistance = 7, kUnify = 8, kDistanceFresh = 9, kDiffer = 10
};
enum MotherOp : unsigned { kPlaceBonus = 11, kHeadText = 12, kNonagentPenalty = 13 };

// The static empty record keeps the returned reference valid when a daughter has no heads. Indexes
// come from two-bit fields and so stay within the four heads.
const HeadRecord& HeadOf(const SemanticDaughter& d, unsigned index) {
    static const HeadRecord empty{};
    return d.heads ? (*d.heads)[index] : empty;
}

bool MotherHas(const HeadSet& mother, uint16_t code) {
    for (const HeadRecord& h : mother)
        if (HeadHasCode(h, code)) return true;
    return false;
}

}  // namespace

// Looks at the first three groups. The name comes from the first atom group that yields one, while
// firstAtom is set from group 0 only, so a daughter can have a name and still a firstAtom of 0.
void ReadDaughterAtoms(const FeatureTable& table, const uint16_t* features, SemanticDaughter& daughter) {
    daughter.firstAtom = 0;
    daughter.atomName.clear();
    if (!features) return;
    for (unsigned g = 0; g < 3; ++g) {
        FeatureGroupView group = GroupOf(table, features, g);
        if (group.type != kAtomGroupType || group.words.empty()) continue;
        if (g == 0) daughter.firstAtom = group.words[0];
        if (daughter.atomName.empty()) daughter.atomName = table.Atoms().NameOf(group.words[0]);
    }
}

SemanticSums RunSemanticProgram(const GrammarTables& tables, std::span<const uint16_t> program,
                                const SemanticDaughter& left, const SemanticDaughter& right,
                                HeadSet& mother) {
    SemanticSums sums;
    mother = HeadSet{};
    HeadRecord working{};
    const SemanticMatcher matcher(tables);
    for (size_t at = 0; at < program.size(); ++at) {
        const uint16_t word = program[at];
        // For example 0x1220 gives opcode 1, sub-operation 4, t = 1 and s = 0: match the left
        // daughter's head 1 with the right one's head 0.
        const unsigned opcode = (word >> 12) & 7, sub = (word >> 7) & 31;
        const unsigned t = (word >> 5) & 3, s = word & 3;
        // These words are not semantic instructions. Sub-operation 1 has two more words after it,
        // which must be skipped or they would be decoded as instructions.
        if (sub <= 3) {
            if (sub == 1) at += 2;
            continue;
        }
        // Stepping over the number before the opcode test keeps the reading position right even if
        // the word is then ignored.
        if (sub == kHeadText) ++at;  // the head text's number follows
        if (opcode < kCompare || opcode > kMother) continue;
        switch (opcode) {
            case kCompare: {
                const HeadRecord& l = HeadOf(left, t);
                const HeadRecord& r = HeadOf(right, s);
                switch (sub) {
                    case kMatch: sums.selection += matcher.Match(l, r, false); break;
                    case kMatchNamed:
                        // Scores only when the right head is a noun's own meaning and both second
                        // names are equal and filled.
                        if ((r.flags & kHeadNounPair) && !HeadName(l, 1).empty() && HeadName(l, 1) == HeadName(r, 1))
                            sums.selection += 0.7f * matcher.Match(l, r, true);
                        break;
                    case kMatchKeep:
                        sums.selection += matcher.Match(l, r, false);
                        working = r;
                        // "zdummy" fills an empty first name so that the second name can be used;
                        // Unify does not let this placeholder clash with a real name.
                        if (HeadName(working, 0).empty()) SetHeadName(working, 0, "zdummy");
                        if (!left.atomName.empty()) SetHeadName(working, 1, left.atomName);
                        break;
                    case kDistanceFresh: working = HeadRecord{}; [[fallthrough]];
                    case kDistance:
                        sums.distance += matcher.Distance(working, l, r);
                        // An atom value of 0 means that none was read, so two missing atoms earn
                        // no bonus.
                        if (left.firstAtom != 0 && left.firstAtom == right.firstAtom) sums.distance += 5.0f;
                        break;
                    case kUnify: matcher.UnifyInto(working, l, r); break;
                    case kDiffer:
                        if (!(l == r)) sums.selection -= 40;
                        break;
                    default: break;
                }
                break;
            }
            // Here t is the mother's head to fill and s the daughter's head to copy; a later
            // instruction may overwrite it.
            case kCopyLeft: mother[t] = HeadOf(left, s); break;
            case kCopyRight: mother[t] = HeadOf(right, s); break;
            case kFromWorking: mother[t] = working; break;
            case kMother:
                if (sub == kPlaceBonus) {
                    sums.selection += MotherHas(mother, kCodePlace) ? 0.001f : -0.01f;
                } else if (sub == kHeadText) {
                    // A program that ends before the number, or a number outside the table, leaves
                    // the mother as it was.
                    if (at >= program.size()) break;
                    const uint16_t index = program[at];
                    const auto& texts = tables.Data().headTexts;
                    if (index >= texts.size()) break;
                    WorkingSemanticSlots slots = ParseSemanticSlots(texts[index]);
                    // The text replaces all four heads, including any copied earlier.
                    for (int h = 0; h < kSemanticHeadCount; ++h) mother[size_t(h)] = HeadFromSlot(slots[size_t(h)]);
                } else if (sub == kNonagentPenalty) {
                    // The penalty is taken once even if both codes are present.
                    if (MotherHas(mother, kCodeVsfNonagent) || MotherHas(mother, kCodeAsfStative))
                        sums.selection -= 1.5f;
                }
                break;
            default: break;
        }
    }
    return sums;
}

// Starts from empty heads, which remain when there is no sense. Only head 0 is renamed, and only
// if it carries the noun pair flag.
void SetLexicalHeads(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase, HeadSet& heads) {
    heads = HeadSet{};
    if (!paraphrase) return;
    const SemanticSlots slots = paraphrase.GetSemanticSlots();
    for (size_t i = 0; i < slots.size(); ++i) heads[i] = HeadFromSlot(slots[i]);
    HeadRecord& head = heads[0];
    if (!(head.flags & kHeadNounPair)) return;
    // The noun's own slot is named after the word itself.
    std::string text = paraphrase.GetTargetText();
    if (text.empty() && finePOS) text = finePOS.GetEntry().GetHeadword();
    // Only the part after the last space is kept: "river bank" becomes "bank", and text without a
    // space is used whole.
    const size_t space = text.rfind(' ');
    std::string_view last = space == std::string::npos ? std::string_view(text) : std::string_view(text).substr(space + 1);
    const bool firstWasEmpty = HeadName(head, 0).empty();
    // The extra byte makes room for a leading "!", so both kinds of name keep up to ten bytes of
    // the word itself.
    SetHeadName(head, 0, last, last.starts_with('!') ? 11 : 10);
    if (firstWasEmpty) SetHeadName(head, 1, "");
}

}  // namespace pennaro
