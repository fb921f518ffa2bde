/*
 * Reads registrar script text into a tree of roots and entries, without touching the registry.
 * Tokenize first splits the whole text into words, quoted texts and punctuation, filling in
 * replacements as it goes; Run and Entries then read the token list by recursive descent, with
 * Value turning a type and its data into registry bytes. Both passes share line_ and problem_,
 * from which Fail builds the message, so a failing step sets problem_ and returns false at once.
 */
#include "platform/registry/RegistrarScript.h"

#include "platform/registry/HiveText.h"
#include "platform/registry/RegistryTree.h"

namespace pennaro::registry {
namespace {

// Punctuation tokens carry no text. For a quoted text that spans several lines, the line is the
// one where the quote opens.
struct Token {
    enum class Kind { Word, Quoted, Open, Close, Equals };
    Kind kind;
    std::u16string text;
    int line;
};

std::string Narrow(std::u16string_view text) {
    std::string utf8;
    EncodeUtf8(text, utf8);
    return utf8;
}

// 0xFEFF is the byte order mark, skipped as space so that a script may begin with one.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xFEFF; }

class Parser {
public:
    Parser(std::u16string_view script, const Replacements& replacements)
        : script_(script), replacements_(replacements) {}

    bool Run(std::vector<ScriptRoot>& roots, std::string& error) {
        // The whole text is split before any grammar is checked, so an unclosed quote near the end
        // is reported ahead of a misplaced word near the start.
        if (!Tokenize()) return Fail(error);
        while (position_ < tokens_.size()) {
            ScriptRoot root;
            const Token* name = Next();
            if (!name || name->kind != Token::Kind::Word || !RootKey(name->text, root.key)) {
                problem_ = "expected a root key (HKCR, HKCU or HKLM)";
                return Fail(error);
            }
            // Expect takes the opening brace and Entries takes the matching closing one, so the
            // loop resumes at the next root. The same root may appear more than once; each
            // appearance gets its own element.
            if (!Expect(Token::Kind::Open) || !Entries(root.entries)) return Fail(error);
            roots.push_back(std::move(root));
        }
        return true;
    }

private:
    bool Fail(std::string& error) {
        error = problem_ + " at line " + std::to_string(line_);
        return false;
    }

    bool Tokenize() {
        line_ = 1;
        size_t i = 0;
        while (i < script_.size()) {
            const char16_t c = script_[i];
            // Words stop before a line feed, so this counts the ones outside quotes; those inside
            // are counted in the quote loop.
            if (c == u'\n') ++line_;
            if (IsSpace(c)) {
                ++i;
            } else if (c == u'\'') {
                // The text between the quotes, apostrophe pairs still doubled;
                // replacements go in first, then each pair becomes one
                // apostrophe, so a value given with its apostrophes doubled
                // and one given as it is both come out right.
                std::u16string raw;
                const int start = line_;
                for (++i;; ++i) {
                    if (i >= script_.size()) {
                        problem_ = "unclosed quote";
                        // Reports the line where the quote opened, since line_ has by now run on
                        // to the end of the script.
                        line_ = start;
                        return false;
                    }
                    if (script_[i] == u'\'') {
                        // A pair does not close the quote. Both apostrophes are kept for now, so
                        // 'it''s' gives the raw text it''s.
                        if (i + 1 < script_.size() && script_[i + 1] == u'\'') {
                            raw += u"''";
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (script_[i] == u'\n') ++line_;
                    raw += script_[i];
                }
                if (!Replace(raw)) return false;
                std::u16string text;
                // Pairs are taken from the left: it''s becomes it's, a lone apostrophe from a
                // replacement value stays, and three in a row become two.
                for (size_t k = 0; k < raw.size(); ++k) {
                    text += raw[k];
                    if (raw[k] == u'\'' && k + 1 < raw.size() && raw[k + 1] == u'\'') ++k;
                }
                tokens_.push_back({Token::Kind::Quoted, std::move(text), start});
            } else {
                // Words run to the next white space, so "{GUID}" is a name;
                // a lone {, } or = is punctuation.
                std::u16string text;
                while (i < script_.size() && !IsSpace(script_[i])) text += script_[i++];
                // Punctuation is recognised before replacements go in, so a replacement value of
                // "{" yields a word and opens no block.
                if (text == u"{" || text == u"}" || text == u"=") {
                    tokens_.push_back({text == u"{"   ? Token::Kind::Open
                                       : text == u"}" ? Token::Kind::Close
                                                      : Token::Kind::Equals,
                                       {}, line_});
                    continue;
                }
                // The word's end is already fixed, so a value with spaces stays within one token.
                if (!Replace(text)) return false;
                tokens_.push_back({Token::Kind::Word, std::move(text), line_});
            }
        }
        return true;
    }

    bool Replace(std::u16string& text) {
        // The result is built apart from `text`, which `name` points into. Values are appended
        // here and not scanned again, so a % inside a value is kept as it is.
        std::u16string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u'%') {
                out += text[i];
                continue;
            }
            const size_t end = text.find(u'%', i + 1);
            if (end == std::u16string::npos) {
                problem_ = "a % without its closing %";
                return false;
            }
            const std::u16string_view name = std::u16string_view(text).substr(i + 1, end - i - 1);
            // Two adjacent % signs enclose an empty name: in 100%% the first is at index 3 and its
            // partner at 4, giving 100%.
            if (name.empty()) {
                out += u'%';
            } else {
                const std::u16string* value = nullptr;
                for (const auto& [key, replacement] : replacements_)
                    if (SameName(key, name)) value = &replacement;
                if (!value) {
                    problem_ = "no replacement for %" + Narrow(name) + "%";
                    return false;
                }
                out += *value;
            }
            // Moves to the closing %, which the loop's increment then steps past.
            i = end;
        }
        text = std::move(out);
        return true;
    }

    // Also sets line_ to the token's line, so errors name the token read last; Peek leaves line_
    // alone. The returned pointer stays valid because tokens_ no longer grows once Tokenize is
    // done.
    const Token* Next() {
        if (position_ >= tokens_.size()) return nullptr;
        line_ = tokens_[position_].line;
        return &tokens_[position_++];
    }

    const Token* Peek() const { return position_ < tokens_.size() ? &tokens_[position_] : nullptr; }

    bool Expect(Token::Kind kind) {
        // The token is consumed even when it does not match, which moves line_ to the offending
        // token for the message.
        const Token* token = Next();
        if (token && token->kind == kind) return true;
        problem_ = kind == Token::Kind::Open     ? "expected {"
                   : kind == Token::Kind::Equals ? "expected ="
                                                 : "unexpected text";
        return false;
    }

    static bool RootKey(const std::u16string& name, HKEY& key) {
        if (SameName(name, u"HKCR") || SameName(name, u"HKEY_CLASSES_ROOT")) {
            key = HKEY_CLASSES_ROOT;
        } else if (SameName(name, u"HKCU") || SameName(name, u"HKEY_CURRENT_USER")) {
            key = HKEY_CURRENT_USER;
        } else if (SameName(name, u"HKLM") || SameName(name, u"HKEY_LOCAL_MACHINE")) {
            key = HKEY_LOCAL_MACHINE;
        } else {
            return false;
        }
        return true;
    }

    // Reads entries up to and including the closing brace of the current block; the caller has
    // already taken the opening one.
    bool Entries(std::vector<ScriptEntry>& entries) {
        while (true) {
            const Token* token = Next();
            if (!token) {
                problem_ = "missing }";
                return false;
            }
            if (token->kind == Token::Kind::Close) return true;
            ScriptEntry entry;
            // Keywords are looked for in bare words, so a key called Delete can be written in
            // quotes as 'Delete'.
            if (token->kind == Token::Kind::Word) {
                if (SameName(token->text, u"ForceRemove")) {
                    entry.flag = ScriptEntry::Flag::ForceRemove;
                } else if (SameName(token->text, u"NoRemove")) {
                    entry.flag = ScriptEntry::Flag::NoRemove;
                } else if (SameName(token->text, u"Delete")) {
                    entry.flag = ScriptEntry::Flag::Delete;
                } else if (SameName(token->text, u"Val")) {
                    entry.isNamedValue = true;
                }
                // The token after a keyword is taken as the name without a second keyword check,
                // so an entry has at most one flag, and `NoRemove Delete` means a key named
                // Delete.
                if (entry.flag != ScriptEntry::Flag::None || entry.isNamedValue) token = Next();
            }
            if (!token || (token->kind != Token::Kind::Word && token->kind != Token::Kind::Quoted)) {
                problem_ = "expected a name";
                return false;
            }
            entry.name = token->text;
            const Token* after = Peek();
            // The value is optional for a key, so the next token is only peeked at: if it is not
            // an equals sign, it belongs to the block or to the next entry.
            if (after && after->kind == Token::Kind::Equals) {
                Next();
                ScriptValue value;
                if (!Value(value)) return false;
                entry.value = std::move(value);
            } else if (entry.isNamedValue) {
                problem_ = "val without = and a value";
                return false;
            }
            after = Peek();
            if (after && after->kind == Token::Kind::Open) {
                if (entry.isNamedValue) {
                    problem_ = "a value cannot have subkeys";
                    return false;
                }
                Next();
                // The nested call takes its own closing brace, so this loop continues with the
                // next sibling.
                if (!Entries(entry.children)) return false;
            }
            entries.push_back(std::move(entry));
        }
    }

    static int HexDigit(char16_t c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    }

    // Takes exactly two tokens, a bare type word and its data. Text with spaces therefore needs
    // quotes: in `s one two`, "two" would be read as the next entry's name.
    bool Value(ScriptValue& value) {
        const Token* type = Next();
        const Token* data = type ? Next() : nullptr;
        if (!type || type->kind != Token::Kind::Word || !data ||
            (data->kind != Token::Kind::Word && data->kind != Token::Kind::Quoted)) {
            problem_ = "expected a value type and its data";
            return false;
        }
        const std::u16string& text = data->text;
        if (SameName(type->text, u"s")) {
            value.type = REG_SZ;
            // Each UTF-16 unit is stored low byte first, then a two-byte terminator: 'Hi' becomes
            // 48 00 69 00 00 00.
            for (char16_t c : text) {
                value.data.push_back(static_cast<BYTE>(c & 0xff));
                value.data.push_back(static_cast<BYTE>(c >> 8));
            }
            value.data.insert(value.data.end(), {0, 0});
            return true;
        }
        if (SameName(type->text, u"d")) {
            std::uint64_t number = 0;
            // A bare "0x" is too short to count as hex; it is read as decimal and fails at the x.
            const bool hex = text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
            const unsigned base = hex ? 16 : 10;
            bool ok = !text.empty();
            for (size_t i = hex ? 2 : 0; ok && i < text.size(); ++i) {
                const int digit = HexDigit(text[i]);
                // HexDigit serves both bases. In decimal, 'a' gives 10, which is not below the
                // base and is refused.
                ok = digit >= 0 && static_cast<unsigned>(digit) < base;
                number = number * base + static_cast<unsigned>(digit);
                // Checking after each digit keeps the 64-bit sum from wrapping: 4294967295 is
                // accepted and 4294967296 refused. After a bad digit the sum is meaningless, but
                // ok is already false and the number is not used.
                ok = ok && number <= 0xFFFFFFFFu;
            }
            if (!ok) {
                problem_ = "bad number '" + Narrow(text) + "'";
                return false;
            }
            value.type = REG_DWORD;
            // Stored as four bytes, lowest first: 0x1F gives 1f 00 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                value.data.push_back(static_cast<BYTE>(number >> shift));
            return true;
        }
        if (SameName(type->text, u"b")) {
            // An even length is what allows the loop below to read text[i + 1]. Empty data passes
            // and yields a value of zero bytes.
            if (text.size() % 2 != 0) {
                problem_ = "odd number of hex digits";
                return false;
            }
            value.type = REG_BINARY;
            for (size_t i = 0; i < text.size(); i += 2) {
                const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
                if (high < 0 || low < 0) {
                    problem_ = "bad hex digits '" + Narrow(text) + "'";
                    return false;
                }
                // The first digit of a pair is the high half: "0aff" gives the bytes 0a and ff.
                value.data.push_back(static_cast<BYTE>(high * 16 + low));
            }
            return true;
        }
        problem_ = "unknown value type '" + Narrow(type->text) + "'";
        return false;
    }

    std::u16string_view script_;
    // Held by reference, and script_ is a view, so both must outlive the parser.
    const Replacements& replacements_;
    std::vector<Token> tokens_;
    size_t position_ = 0;
    int line_ = 1;
    std::string problem_;
};

}  // namespace

bool ParseRegistrarScript(std::u16string_view script, const Replacements& replacements,
                          std::vector<ScriptRoot>& roots, std::string& error) {
    // Parsed into a local list, so a failed script leaves the caller's `roots` as it was; success
    // replaces its former contents.
    std::vector<ScriptRoot> parsed;
    if (!Parser(script, replacements).Run(parsed, error)) return false;
    roots = std::move(parsed);
    return true;
}

}  // namespace pennaro::registry
