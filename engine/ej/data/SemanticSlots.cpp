/*
 * Turns a category text into semantic slots. The parser splits the text at white space; keywords
 * choose the current slot, and the other tokens go to it through AddName or AddAtom, with SlotFill
 * counting what each slot holds. The speaking-subject change runs once all tokens are read, since
 * it needs the finished atom list. Settle then reduces the four working slots to three for the two
 * ready-made noun results.
 */
#include "engine/ej/data/SemanticSlots.h"

#include <algorithm>
#include <cstring>

#include "engine/ej/data/SemanticAtoms.h"

namespace pennaro {
namespace {

// A lead byte of a code page 932 double-byte character.
bool IsLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The longest start of the text of at most `limit` bytes that does not end
// inside a double-byte character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        // A lead byte at the very end of the text has no partner and counts as a single byte.
        const std::size_t width = IsLeadByte(text[end]) && end + 1 < text.size() ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    return text.substr(0, end);
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Write positions for one slot, kept outside SemanticSlot because that has a fixed layout.
struct SlotFill {
    int atoms = 0;
    int names = 0;
};

void AddName(SemanticSlot& slot, SlotFill& fill, std::string_view token) {
    if (fill.names >= kSemanticSlotNameCount) return;
    // The token without its quotes; a name beginning with '!' may use one more byte.
    std::string_view name = token.substr(1);
    // A token that is a lone quote leaves nothing here, and remove_suffix must not be called on an
    // empty view.
    if (!name.empty()) name.remove_suffix(1);
    // Eleven bytes and the terminator exactly fill the 12-byte field. With a limit of 10, nine
    // single bytes followed by a double-byte character are cut to nine.
    const std::size_t limit = name.starts_with('!') ? 11 : 10;
    name = CutAtCharacter(name, limit);
    char* field = slot.names[fill.names];
    std::memcpy(field, name.data(), name.size());
    field[name.size()] = '\0';
    ++fill.names;
    // Ends the list after this name, hiding an older name left there when the slot was selected
    // before.
    if (fill.names < kSemanticSlotNameCount) slot.names[fill.names][0] = '\0';
}

void AddAtom(SemanticSlot& slot, SlotFill& fill, std::string_view token) {
    bool excluded = false;
    if (token.starts_with('+')) {
        token.remove_prefix(1);
    } else if (token.starts_with('-')) {
        token.remove_prefix(1);
        excluded = true;
    }
    const int code = SemanticAtomCode(token);
    // Unknown names are dropped without using up a place, so the atoms stay contiguous and no 0
    // ends the list early.
    if (code == 0 || fill.atoms >= kSemanticSlotAtomCount) return;
    slot.atoms[fill.atoms++] = static_cast<std::int16_t>(excluded ? -code : code);
    if (fill.atoms < kSemanticSlotAtomCount) slot.atoms[fill.atoms] = 0;
}

// A subject that may be human is also one that speaks.
void MarkSpeakingSubject(SemanticSlot& slot) {
    const std::int16_t human = static_cast<std::int16_t>(SemanticAtomCode("human"));
    const std::int16_t dospeak = static_cast<std::int16_t>(SemanticAtomCode("dospeak"));
    // Searches only up to the terminating 0. The atoms human, animal become dospeak, animal,
    // human. An excluded human is stored negative and does not match.
    std::int16_t* end = std::find(slot.atoms, slot.atoms + kSemanticSlotAtomCount, 0);
    std::int16_t* first = std::find(slot.atoms, end, human);
    if (first == end) return;
    *first = dospeak;
    // With all ten places taken there is no room to append, so human is replaced by dospeak and
    // not added again.
    if (end != slot.atoms + kSemanticSlotAtomCount) *end = human;
}

SemanticSlots Settle(const WorkingSemanticSlots& parsed) {
    SemanticSlots slots{};
    // A noun keeps only its first slot and the others stay empty; otherwise the first three
    // working slots are copied and the fourth is left behind.
    if (parsed[0].flags & kSemanticSlotNoun) {
        slots[0] = parsed[0];
    } else {
        std::copy_n(parsed.begin(), slots.size(), slots.begin());
    }
    return slots;
}

}  // namespace

WorkingSemanticSlots ParseSemanticSlots(std::string_view text) {
    WorkingSemanticSlots slots{};
    std::array<SlotFill, 4> fill{};
    // Atoms and names that come before any keyword go to the first slot, without setting a flag.
    int current = 0;
    bool subjectNamed = false;
    const auto select = [&](int slot) {
        current = slot;
        // Selecting a slot again restarts its counts, so new atoms and names overwrite from the
        // front, while its flags accumulate.
        fill[slot] = SlotFill{};
    };
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsAsciiSpace(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !IsAsciiSpace(text[at])) ++at;
        if (start == at) break;
        const std::string_view token = text.substr(start, at - start);
        if (token == "N") {
            // "N" leaves subjectNamed alone, so "N human" keeps human as it is, whereas "SUBJ
            // human" becomes dospeak, human.
            slots[0].flags |= kSemanticSlotNoun | kSemanticSlotNounPair;
            select(0);
        } else if (token == "SUBJ") {
            slots[0].flags |= kSemanticSlotRole;
            subjectNamed = true;
            select(0);
        } else if (token == "OBJ1") {
            slots[1].flags |= kSemanticSlotRole;
            select(1);
        } else if (token == "OBJ2") {
            slots[2].flags |= kSemanticSlotRole;
            select(2);
        } else if (token.starts_with('"')) {
            AddName(slots[current], fill[current], token);
        } else {
            AddAtom(slots[current], fill[current], token);
        }
    }
    if (subjectNamed) MarkSpeakingSubject(slots[0]);
    return slots;
}

WorkingSemanticSlots ParseSemanticSlots(const char* text) {
    return ParseSemanticSlots(text ? std::string_view(text) : std::string_view());
}

const SemanticSlots& NounSemanticSlots() {
    static const SemanticSlots slots = Settle(ParseSemanticSlots("N"));
    return slots;
}

const SemanticSlots& ProperNounSemanticSlots() {
    static const SemanticSlots slots = Settle(ParseSemanticSlots("N townname personname product"));
    return slots;
}

}  // namespace pennaro
