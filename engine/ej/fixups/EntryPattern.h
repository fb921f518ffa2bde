#pragma once
// The case frame a dictionary translation may carry in its paraphrase note,
// e.g. "(NP :=ni :PostP)": a short list of groups, each naming a node that
// must stand to the left of the word and what to do to it (or next to it).
// Notes come from imported user dictionaries too, so the parser checks every
// length and refuses a note that does not fit the format as a whole rather
// than acting on part of it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

enum class EntryPatternKind : int {
    kNever = 0,      // no name source: matches only with an empty name
    kLabel = 1,      // the node's label name
    kEntryWord = 2,  // the headword of the entry of the node's dictionary sense
    kForm = 3,       // the node's form name
};

enum class EntryPatternGap : int {
    kAdjacent = 0,  // the nearest node to the left (or that node's right edge)
    kAny = 1,       // "??": anywhere further to the left
    kOptional = 3,  // "?": may be skipped or repeated; never keeps a binding
};

enum class EntryPatternOp : int {
    kAt = 0,     // '@' (and any unknown character): a new node after the bound one
    kPlus = 1,   // '+': new level, copy then new node
    kEquals = 2, // '=': the bound node's last child (or itself)
    kNone = 3,   // no ':' part
    kHash = 4,   // '#': the bound node itself
    kMinus = 5,  // '-': new level, new node then copy
};

struct EntryPatternElement {
    EntryPatternKind kind = EntryPatternKind::kNever;
    std::string name;
    bool primed = false;  // "'" after the name; kept but not matched on
    bool prefix = false;  // '*' after the name: the node's string begins with it
    bool suffix = false;  // '*' before a label name: the node's string ends with it
    std::string braced;   // text between '{' and '}'; kept but not used
    EntryPatternGap gap = EntryPatternGap::kAdjacent;
    EntryPatternOp op = EntryPatternOp::kNone;
    int newLabel = 0;  // label-name index, 0 for no relabel
    int newForm = 0;   // form-name index, 0 for no new form
    std::string plainText;
    std::string japaneseText;
};

// Limits of one parsed note.
inline constexpr std::size_t kMaxEntryPatternGroups = 10;
inline constexpr std::size_t kMaxEntryPatternName = 30;
inline constexpr std::size_t kMaxEntryPatternTargetName = 23;  // label and form names
inline constexpr std::size_t kMaxEntryPatternPlainText = 60;
inline constexpr std::size_t kMaxEntryPatternJapaneseText = 62;
inline constexpr std::size_t kMaxEntryPatternBracedText = 81;

struct EntryPattern {
    // In the order of the note: the last group is matched nearest to the word.
    std::vector<EntryPatternElement> groups;

    std::size_t Count() const { return groups.size(); }
    // Element k (1 = nearest the word ... Count() = farthest left).
    const EntryPatternElement& Element(std::size_t k) const { return groups[groups.size() - k]; }
};

// Parses a note. Nullopt when it breaks the format: more than ten groups, a
// name or text longer than its limit, or a target that does not follow its
// operation character directly.
std::optional<EntryPattern> ParseEntryPattern(std::string_view text);

// The form-name index of an exact form name, or 0 when there is none.
int FormIndexOfName(std::string_view name);

}  // namespace pennaro
