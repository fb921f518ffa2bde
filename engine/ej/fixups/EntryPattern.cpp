/*
 * Parses a note made of parenthesised groups into an EntryPattern. One NoteCursor passes by
 * reference from ParseEntryPattern to ParseGroup and on to ParseTarget, and each leaves it where
 * the next read starts, so the order of the reads is the grammar. A false from either parser drops
 * the whole note, including groups already read. Target label and form names become table indexes
 * here, so applying a pattern needs no name lookup.
 */
#include "engine/ej/fixups/EntryPattern.h"

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/japanese/Cp932Text.h"

namespace pennaro {

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsUpper(c) || IsLower(c) || IsDigit(c); }

// A cursor over the note; reading past the end gives a zero character, as
// the end of a stored note would.
class NoteCursor {
public:
    // Keeps a view, not a copy: the note's text must outlive the cursor.
    explicit NoteCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Counts bytes, not characters, so looking one ahead is meaningful only while the cursor
    // stands on a single-byte character, as it does on '-' and '?' in the calls below.
    char Peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    void Skip() {
        // Moves by whole characters because the second byte of a CP932 character can equal an
        // ASCII one such as '}', which must not be read as syntax.
        if (!AtEnd()) pos_ += CharacterLengthAt(text_, pos_);
    }
    void SkipSpaces() {
        while (Peek() == ' ') ++pos_;
    }
    // Takes one whole character (two bytes for a double-byte one).
    std::string_view Take() {
        if (AtEnd()) return {};
        std::size_t len = CharacterLengthAt(text_, pos_);
        std::string_view c = text_.substr(pos_, len);
        pos_ += len;
        return c;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

void TrimTrailingSpaces(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

// Text up to (and consuming) the closing character, double-byte characters
// taken whole; false when it exceeds the limit.
bool TakeDelimited(NoteCursor& cursor, char close, std::size_t limit, std::string& out) {
    while (!cursor.AtEnd() && cursor.Peek() != close) {
        out.append(cursor.Take());
        // The limit is in bytes and is tested after the append, so a text of exactly the limit
        // passes; 62 bytes hold 31 double-byte characters.
        if (out.size() > limit) return false;
    }
    if (cursor.Peek() == close) cursor.Skip();
    return true;
}

EntryPatternOp OperationOf(char c) {
    switch (c) {
        case '+': return EntryPatternOp::kPlus;
        case '=': return EntryPatternOp::kEquals;
        case '#': return EntryPatternOp::kHash;
        case '-': return EntryPatternOp::kMinus;
        default: return EntryPatternOp::kAt;
    }
}

// The target after the operation character: a label and/or plain text, a
// Japanese text in angle brackets, a form name after ':'.
bool ParseTarget(NoteCursor& cursor, EntryPatternElement& element) {
    std::string labelName;
    if (cursor.Peek() != ':') {
        char first = cursor.Peek();
        bool labelTarget = IsUpper(first);
        bool textTarget = IsLower(first) || first == '-';
        if (labelTarget || textTarget) {
            bool inLabel = labelTarget;
            for (char c = cursor.Peek(); IsLetterOrDigit(c) || c == ' ' || c == '-'; c = cursor.Peek()) {
                // A hyphen before a lower-case letter ends the label and belongs to the text:
                // "NP-ga" gives label "NP" and text "-ga", whereas "NP-X" stays a label
                // throughout.
                if (inLabel && c == '-' && IsLower(cursor.Peek(1))) inLabel = false;
                std::string& into = inLabel ? labelName : element.plainText;
                into.push_back(c);
                cursor.Skip();
                // One character over the limit is let through, since it may be a space that the
                // trimming removes. At two over the loop stops, and the check after the trimming
                // decides.
                if (labelName.size() > kMaxEntryPatternTargetName + 1 ||
                    element.plainText.size() > kMaxEntryPatternPlainText + 1)
                    break;
            }
            TrimTrailingSpaces(labelName);
            TrimTrailingSpaces(element.plainText);
            if (labelName.size() > kMaxEntryPatternTargetName ||
                element.plainText.size() > kMaxEntryPatternPlainText)
                return false;
        }
    }
    if (!labelName.empty()) {
        int code = CategoryCodeOfName(labelName);
        // A name without a positive code does not fail the note; the 0 leaves the node's label as
        // it is.
        element.newLabel = code > 0 ? code : 0;
    }

    cursor.SkipSpaces();
    if (cursor.Peek() == '<') {
        cursor.Skip();
        if (!TakeDelimited(cursor, '>', kMaxEntryPatternJapaneseText, element.japaneseText))
            return false;
    }

    cursor.SkipSpaces();
    if (cursor.Peek() == ':') {
        cursor.Skip();
        std::string formName;
        while (IsLetterOrDigit(cursor.Peek())) {
            formName.push_back(cursor.Peek());
            cursor.Skip();
            if (formName.size() > kMaxEntryPatternTargetName) return false;
        }
        int index = formName.empty() ? 0 : FormIndexOfName(formName);
        // Unlike an unknown label, an unknown or empty form name still sets a form, because 0
        // would mean no change.
        element.newForm = index > 0 ? index : 1;  // 1: "<<UNKNOWN>>"
    }
    return true;
}

bool ParseGroup(NoteCursor& cursor, EntryPatternElement& element) {
    cursor.Skip();  // the group's opening parenthesis
    cursor.SkipSpaces();

    if (cursor.Peek() == '?') {
        element.gap = cursor.Peek(1) == '?' ? EntryPatternGap::kAny : EntryPatternGap::kOptional;
        while (cursor.Peek() == '?') cursor.Skip();
    }

    char c = cursor.Peek();
    if (c == ':') {
        element.kind = EntryPatternKind::kForm;
        cursor.Skip();
    } else if (IsUpper(c) || IsDigit(c)) {
        element.kind = EntryPatternKind::kLabel;
    } else if (c == '*') {
        element.kind = EntryPatternKind::kLabel;
        element.suffix = true;
        cursor.Skip();
    } else if (IsLower(c)) {
        element.kind = EntryPatternKind::kEntryWord;
    }

    for (c = cursor.Peek(); IsLetterOrDigit(c) || c == '-' || c == '_'; c = cursor.Peek()) {
        // A space would end the name, so a headword of several words is written with underscores:
        // "look_up" is compared as "look up".
        if (c == '_' && element.kind == EntryPatternKind::kEntryWord) c = ' ';
        element.name.push_back(c);
        cursor.Skip();
        if (element.name.size() > kMaxEntryPatternName) return false;
    }

    if (cursor.Peek() == '*') {
        element.prefix = true;
        cursor.Skip();
    }
    if (cursor.Peek() == '\'') {
        element.primed = true;
        cursor.Skip();
    }
    if (cursor.Peek() == '{') {
        cursor.Skip();
        cursor.SkipSpaces();
        if (!TakeDelimited(cursor, '}', kMaxEntryPatternBracedText, element.braced)) return false;
    }

    cursor.SkipSpaces();
    if (cursor.Peek() == ':') {
        cursor.Skip();
        cursor.SkipSpaces();
        // Spaces are skipped before the operation character but not after it: in "(NP := ni)"
        // ParseTarget takes no text, and the check for the closing parenthesis then meets 'n' and
        // refuses the note.
        element.op = OperationOf(cursor.Peek());
        cursor.Skip();
        if (!ParseTarget(cursor, element)) return false;
    }

    cursor.SkipSpaces();
    // Anything but the closing parenthesis here is a part of the group that
    // the syntax did not place (a name after a space, a stray text): the
    // note would be read out of step from here on.
    if (!cursor.AtEnd() && cursor.Peek() != ')') return false;
    cursor.Skip();
    cursor.SkipSpaces();
    return true;
}

}  // namespace

int FormIndexOfName(std::string_view name) {
    const char* const* names = JapaneseCategoryNames();
    // The table ends with a null pointer. A match at index 0 looks the same as no match, so only a
    // positive result identifies a form.
    for (int index = 0; names[index]; ++index)
        if (name == names[index]) return index;
    return 0;
}

std::optional<EntryPattern> ParseEntryPattern(std::string_view text) {
    EntryPattern pattern;
    NoteCursor cursor(text);
    while (!cursor.AtEnd()) {
        // Tested before reading, so a note that ends after ten groups passes and the start of an
        // eleventh fails.
        if (pattern.groups.size() == kMaxEntryPatternGroups) return std::nullopt;
        EntryPatternElement element;
        if (!ParseGroup(cursor, element)) return std::nullopt;
        pattern.groups.push_back(std::move(element));
    }
    return pattern;
}

}  // namespace pennaro
