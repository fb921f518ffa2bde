// The reader of the transfer rule language (engine/ej/data/TransferLanguage.md).
#include <cctype>
#include <optional>
#include <string_view>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/japanese/ConjugationSteps.h"
#include "engine/ej/transfer/TransferOptions.h"
#include "engine/ej/transfer/TransferSourceRules.h"
#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

// Word slots hold 100 characters and a terminator.
constexpr size_t kWordSlotChars = 100;

// One word, quoted text or ";" of a line. The quoted flag is kept because a quoted text may serve
// as an argument but not as a test, an action or a rule condition.
struct Token {
    std::string text;  // code page 932
    bool quoted = false;
    bool separator = false;  // ";"
};

// A fault without its position. ParseTransferSource catches it and rethrows it as a
// TransferCompileError with the source name and line, so the readers below need not know where
// they are.
class LineError {
  public:
    std::string message;
};

// Does not return, so callers may use a value right after the check that refused its absence, as
// NumberOr does with *n.
[[noreturn]] void Fault(const std::string& message) {
    throw LineError{message};
}

// UTF-8 source text to code page 932; refuses what the code page cannot hold.
std::string ToCp932(std::string_view utf8) {
    std::optional<std::u16string> wide = DecodeCodePage(utf8, kCodePageUtf8);
    // Encoding the decoded text again must give the same bytes; this also refuses input that a
    // lenient decoder would have repaired or replaced.
    if (!wide || EncodeCodePage(*wide, kCodePageUtf8) != std::string(utf8))
        Fault("text is not valid UTF-8");
    std::optional<std::string> narrow = EncodeCodePage(*wide, kCodePageShiftJis);
    // The same round trip for code page 932 catches characters that the encoder maps to a merely
    // similar one, which would otherwise change the rule's text silently.
    if (!narrow || DecodeCodePage(*narrow, kCodePageShiftJis) != wide)
        Fault("text \"" + std::string(utf8) + "\" has a character outside code page 932");
    if (narrow->find('\0') != std::string::npos) Fault("text holds a zero character");
    return *narrow;
}

// Splits one line into tokens: label "NP*"; save 1 gives label, the quoted NP*, a separator, save
// and 1. A "#" has no meaning here; only ParseTransferSource treats it as a comment, at the start
// of a line.
std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < line.size()) {
        char c = line[at];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else if (c == ';') {
            tokens.push_back({";", false, true});
            ++at;
        } else if (c == '"') {
            std::string raw;
            ++at;
            for (;;) {
                if (at >= line.size()) Fault("quoted text without its closing quote");
                // Quotes and backslashes are looked for in the UTF-8 bytes, before conversion. In
                // code page 932 the second byte of a double-byte character can equal a backslash,
                // so scanning converted text would see false escapes.
                char q = line[at++];
                if (q == '"') break;
                if (q == '\\') {
                    if (at >= line.size()) Fault("quoted text without its closing quote");
                    char e = line[at++];
                    if (e != '"' && e != '\\')
                        Fault(std::string("unknown escape \\") + e + " in quoted text");
                    q = e;
                }
                raw += q;
            }
            // A closing quote must be followed by a blank, a separator or the end of the line;
            // "a"b is refused rather than read as two tokens.
            if (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != ';' &&
                line[at] != '\r')
                Fault("quoted text runs into other text");
            tokens.push_back({ToCp932(raw), true, false});
        } else {
            // The quote is among the stop characters only so that the next check can refuse ab"c;
            // the other stops simply end the word.
            size_t end = line.find_first_of(" \t\r;\"", at);
            if (end == std::string_view::npos) end = line.size();
            if (end < line.size() && line[end] == '"') Fault("a quote inside unquoted text");
            tokens.push_back({ToCp932(line.substr(at, end - at)), false, false});
            at = end;
        }
    }
    return tokens;
}

// Reads a plain decimal number with an optional minus sign and gives nothing for other text or a
// value outside low to high. The limit of six characters keeps the value at 999999 or less, so the
// multiplication cannot overflow; a lone "-" is refused.
std::optional<int> Number(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    size_t at = 0;
    bool negative = text[0] == '-';
    if (negative) at = 1;
    if (at == text.size()) return std::nullopt;
    for (; at < text.size(); ++at) {
        if (!std::isdigit(uint8_t(text[at]))) return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    if (negative) value = -value;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Number for places where a bad value is a fault; what opens the message, as in "a mark must be a
// number from 1 to 6".
int NumberOr(const std::string& text, int low, int high, const std::string& what) {
    std::optional<int> n = Number(text, low, high);
    if (!n)
        Fault(what + " must be a number from " + std::to_string(low) + " to " +
              std::to_string(high) + ", not \"" + text + "\"");
    return *n;
}

// Compares with each name in the table in turn, so the match is exact and case-sensitive.
bool IsFormName(const std::string& name) {
    for (int i = 0; i < kJapaneseCategoryNameCount; ++i)
        if (name == GetJapaneseCategoryName(i)) return true;
    return false;
}

bool IsLabelName(const std::string& name) {
    return CategoryCodeOfName(name) >= 0;
}

// A name pattern ("NP", "NP*", "*P", "*") must name something that exists
// when it names one thing exactly.
void CheckNamePattern(const std::string& text, bool (*known)(const std::string&),
                      const char* what) {
    if (text.empty()) Fault(std::string("empty ") + what);
    // A text with a star anywhere is accepted without a lookup, since it may stand for several
    // names or for none.
    if (text.find('*') != std::string::npos) return;
    if (!known(text)) Fault(std::string("unknown ") + what + " \"" + text + "\"");
}

// The label names of an ancestor list, separated by spaces.
void CheckLabelList(const std::string& text) {
    size_t at = 0, names = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        // Runs of spaces give empty pieces, which are skipped here; a list of spaces alone
        // therefore reaches the check below with names still 0.
        if (end > at) CheckNamePattern(text.substr(at, end - at), IsLabelName, "label"), ++names;
        at = end + 1;
    }
    if (names == 0) Fault("an ancestor list names no label");
}

// The label text of a climbing test: empty, "*", or a name with an optional
// trailing "'" (primed).
void CheckClimbLabel(const std::string& text) {
    if (text.empty() || text == "*") return;
    // Drops one trailing "'" before the lookup, so NP' is checked as NP. A "'" on its own leaves
    // an empty name, which CheckNamePattern refuses.
    std::string name = text.back() == '\'' ? text.substr(0, text.size() - 1) : text;
    CheckNamePattern(name, IsLabelName, "label");
}

// A semantic description must name known atoms and give at least one code.
void CheckSemantic(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(" \t", at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // These words are structure, not atoms, so they are not looked up.
        if (word.empty() || word == "N" || word == "SUBJ" || word == "OBJ1" || word == "OBJ2")
            continue;
        if (word.front() == '"') continue;
        // One leading sign is removed before the lookup; the text stored in the item keeps it.
        if (word.front() == '+' || word.front() == '-') word.erase(0, 1);
        if (SemanticAtomCode(word) == 0) Fault("unknown semantic atom \"" + word + "\"");
    }
    // Known words alone are not enough: the first slot of the parsed description must begin with a
    // nonzero atom.
    if (ParseSemanticSlots(text)[0].atoms[0] == 0) Fault("the semantic description gives no code");
}

void CheckChildCount(const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(uint8_t(text[digits]))) ++digits;
    // One to three digits, then at most one sign: 3, 3+ and 12- pass, while +, 1234 and 3+- fail.
    bool ok = digits > 0 && digits <= 3 &&
              (digits == text.size() ||
               (digits + 1 == text.size() && (text.back() == '+' || text.back() == '-')));
    if (!ok)
        Fault("a child count is a number, optionally followed by + or -, not \"" + text + "\"");
}

// What a rule has seen so far, for the checks that span elements.
struct RuleState {
    // Filled by ReadHeader and ReadElement and moved into the result once FinishRule has accepted
    // it.
    SourceRule rule;
    bool sawOpens = false;
    bool sawCloses = false;
    bool usesFound = false;
    // One entry more than there are slots, so that slots 1 to 5 index it directly; entry 0 stays
    // false.
    std::array<bool, kSaveSlotCount + 1> saved{};
    // Slots named by paste, kept until FinishRule because the matching save may stand later in the
    // rule.
    std::vector<int> pastes;
};

// A cursor over the tokens of one item after its verb. The end excludes the separator, so a
// missing argument is reported instead of being taken from the next item. It refers to the token
// vector, which must outlive it.
class ItemReader {
  public:
    ItemReader(const std::vector<Token>& tokens, size_t begin, size_t end)
        : tokens_(tokens), at_(begin), end_(end) {}
    bool Done() const { return at_ == end_; }
    const std::string& Peek() const { return tokens_[at_].text; }
    bool PeekIsWord() const { return !Done() && !tokens_[at_].quoted; }
    // Takes the next token, quoted or not, and moves on; what names the argument in the message
    // when the item has run out.
    std::string Next(const std::string& what) {
        if (Done()) Fault(what + " is missing");
        return tokens_[at_++].text;
    }

  private:
    const std::vector<Token>& tokens_;
    size_t at_, end_;
};

// Reads the arguments of one test and checks them as far as the names and number ranges allow.
// Each verb takes a fixed number of arguments; ReadElement reports whatever is left over.
SourceItem ReadTest(const std::string& verb, ItemReader& in, RuleState& state) {
    namespace t = transfer_test;
    SourceItem item;
    auto text = [&](const char* what) {
        return in.Next(std::string("the ") + what + " of " + verb);
    };
    if (verb == "label") {
        item.kind = t::kLabel, item.text = text("label");
        CheckNamePattern(item.text, IsLabelName, "label");
    } else if (verb == "slot") {
        item.kind = t::kWordSlot;
        item.slot =
            uint32_t(NumberOr(text("slot number"), 0, kWordSlotCount - 1, "a word slot number"));
        item.text = text("text");
        // The size is counted in code page 932 bytes, so a double-byte character takes two of the
        // 100.
        if (item.text.empty() || item.text.size() > kWordSlotChars)
            Fault("a word slot text has 1 to 100 characters");
    } else if (verb == "form") {
        item.kind = t::kForm, item.text = text("form");
        CheckNamePattern(item.text, IsFormName, "form");
    } else if (verb == "ancestors") {
        item.kind = t::kAncestors, item.text = text("labels");
        CheckLabelList(item.text);
    } else if (verb == "japanese") {
        // The text may be empty here, unlike that of japanese-like.
        item.kind = t::kJapanese, item.text = text("text");
    } else if (verb == "entry" || verb == "group" || verb == "group-nocase") {
        item.kind = verb == "entry"   ? t::kEntryWord
                    : verb == "group" ? t::kGroupWord
                                      : t::kGroupWordNoCase;
        item.text = text("headword");
        if (item.text.empty()) Fault("empty headword");
    } else if (verb == "sem") {
        item.kind = t::kSemantic, item.text = text("semantic description");
        CheckSemantic(item.text);
    } else if (verb == "holds") {
        // The record number is added to the first kind: 0, 1 and 2 give kinds 50, 51 and 52, which
        // must stay consecutive.
        item.kind = uint8_t(t::kSemanticRecord0 +
                            NumberOr(text("record number"), 0, 2, "a semantic record number"));
        item.text = text("semantic description");
        CheckSemantic(item.text);
    } else if (verb == "first-in" || verb == "last-in") {
        item.kind = verb == "first-in" ? t::kFirstIn : t::kLastIn;
        item.text = text("label");
        CheckClimbLabel(item.text);
    } else if (verb == "save") {
        item.kind = t::kSave;
        int slot = NumberOr(text("slot"), 1, kSaveSlotCount, "a saved-copy slot");
        // A second save into one slot is refused across the whole rule, since the state is shared
        // by its elements; a paste thus refers to one save only.
        if (state.saved[slot]) Fault("saved-copy slot " + std::to_string(slot) + " is saved twice");
        state.saved[slot] = true;
        // Written anew from the number, so that 03 is stored as 3.
        item.text = std::to_string(slot);
    } else if (verb == "children") {
        item.kind = t::kChildren, item.text = text("count");
        CheckChildCount(item.text);
    } else if (verb == "enter-skips") {
        // Takes no argument, so a token after it is reported by ReadElement.
        item.kind = t::kEnterSkips;
    } else if (verb == "opens") {
        item.kind = t::kOpens, item.text = text("label");
        CheckNamePattern(item.text, IsLabelName, "label");
        state.sawOpens = true;
    } else if (verb == "closes") {
        // Checked at once and not in FinishRule, because the order counts: the opens must come
        // earlier, in the same element or a previous one.
        if (!state.sawOpens) Fault("closes without an opens test before it");
        item.kind = t::kCloses;
        state.sawCloses = true;
    } else if (verb == "japanese-like") {
        item.kind = t::kJapaneseLike, item.text = text("pattern");
        if (item.text.empty()) Fault("empty pattern");
    } else {
        Fault("unknown test or action \"" + verb + "\"");
    }
    return item;
}

// Decides between ReadAction and ReadTest, so it has to list the target and insertion words as
// well as the actions. An action added to ReadAction but not here would be reported as unknown by
// ReadTest.
bool IsActionWord(const std::string& w) {
    for (const char* a : {"up", "right", "left", "nth", "found", "insert-after", "insert-before",
                          "relabel", "set-slot", "set-form", "replace-ending", "set-japanese",
                          "mark", "replace-prefix", "paste", "rewrite", "conjugate"})
        if (w == a) return true;
    return false;
}

// Reads an optional target, an optional insertion and then the action, replacing verb as it goes.
// For right 2 insert-after relabel NP the item gets kSelectSibling, offset 2, kItemInsertAfter and
// kRelabel with the text NP.
SourceItem ReadAction(std::string verb, ItemReader& in, RuleState& state) {
    namespace a = transfer_action;
    SourceItem item;
    item.action = true;
    // The lambda refers to verb itself, so its messages name the word being read at that moment,
    // not the one the item began with.
    auto text = [&](const char* what) {
        return in.Next(std::string("the ") + what + " of " + verb);
    };
    // Target, then insertion, then the action itself.
    if (verb == "up" || verb == "right" || verb == "left" || verb == "nth") {
        const std::string how = verb;
        // Left reaches 16 and the others 15, because the offset is packed into a signed five-bit
        // field that runs from -16 to 15.
        int n = NumberOr(text("count"), 0, how == "left" ? -kSelectorOffsetMin : kSelectorOffsetMax,
                         "the count of " + how);
        item.selector = how == "up" ? kSelectUp : how == "nth" ? kSelectFromFirst : kSelectSibling;
        // Left is the sibling selector with a negative offset: left 3 becomes -3.
        item.offset = how == "left" ? -n : n;
        // Only one target is read. In up 1 right 1 relabel NP the second target word arrives at
        // the action chain below and is refused as unknown.
        verb = in.Next("an action after " + how);
    } else if (verb == "found") {
        item.selector = kSelectFound;
        state.usesFound = true;
        verb = in.Next("an action after found");
    }
    if (verb == "insert-after" || verb == "insert-before") {
        item.insert = verb == "insert-after" ? kItemInsertAfter : kItemInsertBefore;
        verb = in.Next("an action after " + verb);
    }
    if (verb == "relabel") {
        item.kind = a::kRelabel, item.text = text("label");
        // The label must exist exactly. CheckNamePattern would let a star through, which a test
        // can match but a node cannot be given.
        if (!IsLabelName(item.text)) Fault("unknown label \"" + item.text + "\"");
    } else if (verb == "set-slot") {
        item.kind = a::kSetWordSlot;
        item.slot =
            uint32_t(NumberOr(text("slot number"), 0, kWordSlotCount - 1, "a word slot number"));
        item.text = text("text");
        if (item.text.empty() || item.text.size() > kWordSlotChars)
            Fault("a word slot text has 1 to 100 characters");
    } else if (verb == "set-form") {
        item.kind = a::kSetForm, item.text = text("form");
        if (!IsFormName(item.text)) Fault("unknown form \"" + item.text + "\"");
    } else if (verb == "set-japanese") {
        item.kind = a::kSetJapanese, item.text = text("text");
    } else if (verb == "replace-ending" || verb == "replace-prefix" || verb == "rewrite") {
        item.kind = verb == "replace-ending"   ? a::kReplaceEnding
                    : verb == "replace-prefix" ? a::kReplacePrefix
                                               : a::kRewrite;
        item.text = text("text to replace");
        item.second = text("replacement");
        // Only the text to replace must be non-empty; the replacement may be empty.
        if (item.text.empty()) Fault("empty text to replace");
    } else if (verb == "conjugate") {
        item.kind = a::kConjugate, item.text = text("steps");
        std::string error;
        // Parsed here only to report errors at the rule's own line; the item keeps the text of the
        // steps, not the parsed result.
        if (!ParseConjugationSteps(item.text, error)) Fault(error);
    } else if (verb == "mark") {
        item.kind = a::kMark;
        item.text = std::to_string(NumberOr(text("mark"), 1, 6, "a mark"));
    } else if (verb == "paste") {
        item.kind = a::kPaste;
        int slot = NumberOr(text("slot"), 1, kSaveSlotCount, "a saved-copy slot");
        // This is the one action that demands an insertion word; the others accept one but do not
        // need it.
        if (item.insert == 0) Fault("paste needs insert-after or insert-before");
        state.pastes.push_back(slot);
        item.text = std::to_string(slot);
    } else {
        Fault("unknown action \"" + verb + "\"");
    }
    return item;
}

// Reads the conditions after the word rule, in any order. Each one narrows when the rule applies,
// except number and bottom-up, which are plain switches and may be repeated without effect.
void ReadHeader(const std::vector<Token>& tokens, SourceRule& rule) {
    bool politeness = false, you = false;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.quoted || t.separator) Fault("unexpected \"" + t.text + "\" in a rule line");
        // Steps i over the value it returns, so the loop goes on with the token after it.
        auto value = [&](const char* what) {
            if (i + 1 >= tokens.size() || tokens[i + 1].separator)
                Fault(std::string("the value of ") + what + " is missing");
            return tokens[++i].text;
        };
        if (t.text == "number") {
            rule.number = true;
        } else if (t.text == "bottom-up") {
            rule.flags |= kRuleBottomUp;
        } else if (t.text == "politeness") {
            if (politeness) Fault("politeness is named twice");
            politeness = true;
            std::string v = value("politeness");
            if (v == "Desu")
                rule.flags |= kRuleOnlyPolite;
            else if (v == "Da")
                rule.flags |= kRuleOnlyPlain;
            else if (v == "Dearu")
                rule.flags |= kRuleOnlyFormal;
            else
                Fault("politeness is Da, Desu or Dearu, not \"" + v + "\"");
        } else if (t.text == "you") {
            if (you) Fault("you is named twice");
            you = true;
            std::string v = value("you");
            if (v == "Include")
                rule.flags |= kRuleOnlyYouKept;
            else if (v == "Remove")
                rule.flags |= kRuleOnlyYouRemoved;
            else
                Fault("you is Include or Remove, not \"" + v + "\"");
        } else if (t.text == "option") {
            std::string v = value("option");
            // The text is cut at the first "=": 3=2 gives option 3 and value 2. Value 0 is refused
            // by the range below.
            size_t eq = v.find('=');
            if (eq == std::string::npos)
                Fault("an option is written <option>=<value>, not \"" + v + "\"");
            int option = NumberOr(v.substr(0, eq), 0, kTransferOptionCount - 1, "an option number");
            int n = NumberOr(v.substr(eq + 1), 1, kTransferOptionMaxValue, "an option value");
            std::optional<OptionMaskBit> bit = MaskBitOfOption(option, n);
            if (!bit)
                Fault("option " + std::to_string(option) + " has no value " + std::to_string(n));
            // Looks at the bits of all values of this option, not just the new one, so naming two
            // different values is refused as well. It has to run before the new bit is set, or it
            // would find that bit.
            for (int other = 1; other <= kTransferOptionMaxValue; ++other) {
                std::optional<OptionMaskBit> b = MaskBitOfOption(option, other);
                if (b && (rule.masks[b->mask] >> b->bit & 1))
                    Fault("option " + std::to_string(option) + " is demanded twice");
            }
            rule.masks[bit->mask] |= uint16_t(1u << bit->bit);
        } else if (t.text == "tech") {
            int k = NumberOr(value("tech"), 0, kTransferSwitchCount - 1, "a switch number");
            if (rule.maskK >> k & 1) Fault("tech " + std::to_string(k) + " is named twice");
            // Switch k is bit k, so tech 4 sets 0x10. The mask has 32 bits, which
            // kTransferSwitchCount must not exceed.
            rule.maskK |= uint32_t(1) << k;
        } else {
            Fault("unknown rule condition \"" + t.text + "\"");
        }
    }
}

// The gap mode of an element's first word, or nothing for another word; ParseTransferSource also
// uses it to recognise element lines. Both at and next give kGapNone, and ReadElement tells them
// apart by position.
std::optional<uint8_t> GapOf(const std::string& word) {
    if (word == "at" || word == "next") return kGapNone;
    if (word == "any") return kGapAny;
    if (word == "clause") return kGapClause;
    if (word == "optional") return kGapOptional;
    return std::nullopt;
}

// Reads one element line: gap word, optional attach word, then items parted by ";". For next share
// label NP; save 1 the element gets kGapNone, kAttachShareWithNext and two items. A line with no
// items is accepted and gives an element without tests.
void ReadElement(const std::vector<Token>& tokens, RuleState& state) {
    SourceRule& rule = state.rule;
    const std::string& head = tokens[0].text;
    const bool first = rule.elements.empty();
    if (first && head != "at") Fault("a rule's first element is written with at");
    if (!first && head == "at") Fault("only a rule's first element is written with at");
    // Tested before the element is added, so the 256th is refused; the compiled rule holds the
    // count in one byte.
    if (rule.elements.size() == size_t(kRuleMaxElements)) Fault("a rule has at most 255 elements");
    SourceElement element;
    // The caller has already found a gap mode for this word, so the value is present.
    element.gap = *GapOf(head);
    size_t at = 1;
    // Attach words count only before the first item; the first other word ends the loop and begins
    // an item.
    for (; at < tokens.size() && !tokens[at].quoted; ++at) {
        if (tokens[at].text == "same") {
            if (element.attach != kAttachNone) Fault("an element has one attach mode");
            if (first) Fault("the first element has no previous element to share a node with");
            element.attach = kAttachSameAsPrevious;
        } else if (tokens[at].text == "share") {
            if (element.attach != kAttachNone) Fault("an element has one attach mode");
            element.attach = kAttachShareWithNext;
        } else {
            break;
        }
    }
    while (at < tokens.size()) {
        size_t end = at;
        while (end < tokens.size() && !tokens[end].separator) ++end;
        // Catches a leading separator and two in a row; a trailing one is caught at the end of the
        // loop.
        if (end == at) Fault("an empty item");
        if (tokens[at].quoted) Fault("an item starts with its test or action, not with a text");
        ItemReader in(tokens, at + 1, end);
        const std::string& verb = tokens[at].text;
        SourceItem item =
            IsActionWord(verb) ? ReadAction(verb, in, state) : ReadTest(verb, in, state);
        // The readers take only what their verb needs, so surplus words in an item are found here.
        if (!in.Done()) Fault("unexpected \"" + in.Peek() + "\" after " + verb);
        if (element.gap == kGapOptional && (item.action || item.kind == transfer_test::kSave))
            Fault("an optional element is never bound, so it cannot save or act");
        if (element.items.size() == size_t(kElementMaxItems))
            Fault("an element has at most 15 items");
        element.items.push_back(std::move(item));
        at = end;
        if (at < tokens.size()) {
            ++at;  // the separator
            if (at == tokens.size()) Fault("an empty item");
        }
    }
    rule.elements.push_back(std::move(element));
}

// The checks that need the whole rule; reported at the rule's line.
void FinishRule(const RuleState& state) {
    const SourceRule& rule = state.rule;
    if (rule.elements.empty()) Fault("a rule without elements");
    if (rule.elements.back().attach == kAttachShareWithNext)
        Fault("the last element has no next element to share its node with");
    // The order of save and paste in the text does not matter, only that each pasted slot is saved
    // somewhere in the rule.
    for (int slot : state.pastes)
        if (!state.saved[slot])
            Fault("paste " + std::to_string(slot) + " without a save " + std::to_string(slot));
    if (state.usesFound && !state.sawCloses) Fault("found without a closes test");
}

}  // namespace

// Reads the text line by line. A rule line closes the rule before it and opens a new one, and
// element lines add to the open rule. The first fault ends the whole parse with an exception, so a
// returned list is complete and in source order.
std::vector<SourceRule> ParseTransferSource(const TransferSource& source) {
    std::vector<SourceRule> rules;
    std::optional<RuleState> current;
    int lineNumber = 0;
    auto finish = [&]() {
        // Does nothing before the first rule, so it can be called at every rule line and at the
        // end.
        if (!current) return;
        try {
            FinishRule(*current);
        } catch (const LineError& e) {
            // Reports the line where the rule began. As this is not a LineError, the handler in
            // the loop below lets it pass and does not put the next rule's line on it.
            throw TransferCompileError(source.name + ":" + std::to_string(current->rule.line) +
                                       ": " + e.message);
        }
        rules.push_back(std::move(current->rule));
        current.reset();
    };
    std::string_view text = source.text;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // After a last line without a newline this is one past the end, which stops the loop.
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the source,
        // starting at 1.
        ++lineNumber;
        try {
            size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string_view::npos || line[first] == '#') continue;
            std::vector<Token> tokens = Tokenize(line);
            // The line has a character that is not blank, so there is at least one token.
            if (tokens[0].quoted || tokens[0].separator)
                Fault("a line starts with rule or an element");
            if (tokens[0].text == "rule") {
                finish();
                // The compiled rule stores its line in 16 bits.
                if (lineNumber > 0xFFFF) Fault("a rule must start within the first 65535 lines");
                current.emplace();
                current->rule.source = source.name;
                current->rule.line = lineNumber;
                ReadHeader(tokens, current->rule);
            } else if (GapOf(tokens[0].text)) {
                if (!current) Fault("an element outside a rule");
                ReadElement(tokens, *current);
            } else {
                Fault("unknown statement \"" + tokens[0].text + "\"");
            }
        } catch (const LineError& e) {
            throw TransferCompileError(source.name + ":" + std::to_string(lineNumber) + ": " +
                                       e.message);
        }
    }
    // No rule line follows the last rule, so it is closed here.
    finish();
    return rules;
}

}  // namespace pennaro
