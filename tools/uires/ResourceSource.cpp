/*
 * Turns the text of a resource source into a ResourceSet in one pass. A lexer cuts the text into
 * tokens, and a recursive-descent parser holds just the current token and steps on when it has
 * matched it. Defined names and the current language are parser state that acts on the statements
 * after them, so the order of the source matters. Files are fetched through the caller's loader
 * while parsing. A syntax or range error is thrown with its line, which ends the parse, and the
 * entry function at the end turns it into the caller's error.
 */
#include "tools/uires/ResourceSource.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "platform/text/StrictUtf8.h"
#include "tools/uires/ImageHeaders.h"
#include "tools/uires/KnownConstants.h"

namespace pennaro::uires {
namespace {

// Resource types by number (the same numbers the lookups use).
constexpr std::uint16_t kCursor = 12, kBitmap = 2, kIcon = 14, kMenu = 4, kDialog = 5,
                        kString = 6, kAccelerator = 9, kRcData = 10, kVersion = 16, kHtml = 23,
                        kToolBar = 241;

// Menu item flags.
constexpr std::uint32_t MF_GRAYED = 0x1, MF_DISABLED = 0x2, MF_CHECKED = 0x8, MF_POPUP = 0x10,
                        MF_MENUBARBREAK = 0x20, MF_MENUBREAK = 0x40, MF_SEPARATOR = 0x800,
                        MF_RIGHTJUSTIFY = 0x4000;
// Accelerator flags.
constexpr std::uint8_t FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08,
                       FALT = 0x10;

// These are 64-bit like the numbers the parser computes with, so that 0x80000000 stays positive.
// They are narrowed to 32 bits when a style is stored.
constexpr std::int64_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_TABSTOP = 0x00010000,
                       WS_GROUP = 0x00020000, WS_BORDER = 0x00800000, WS_POPUP = 0x80000000,
                       WS_SYSMENU = 0x00080000, WS_CAPTION = 0x00C00000, DS_SETFONT = 0x40,
                       WS_VSCROLL = 0x00200000;

enum class TokenKind { Word, Number, String, Punct, End };

// The kind decides which of the other fields holds the value. A token left as constructed is an
// End token, which is how the lexer reports the end of the text. The line is the one the token
// begins on.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;     // a word (as written), or the punctuation character
    std::u16string wide;  // a string's text
    std::int64_t number = 0;
    int line = 0;
};

// Thrown by value and caught in ParseResourceSource. It does not derive from std::exception, so a
// handler for that type does not catch it.
struct Failure {
    int line;
    std::string message;
};

// Plain ASCII ranges keep the result free of the locale. A letter outside ASCII can stand in a
// string or a comment but not in a word.
bool IsWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }

// Keeps a view of the text, not a copy, so the text must outlive the lexer. Tokens own their text
// and stay valid when the lexer moves on.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // The first character decides the kind of token. At the end of the text each further call
    // gives End again, so the parser may keep asking.
    Token Next() {
        SkipBlanksAndComments();
        Token t;
        t.line = line_;
        if (pos_ >= text_.size()) return t;
        const char c = text_[pos_];
        if (c == '"') return ReadString(t);
        if (c >= '0' && c <= '9') return ReadNumber(t);
        if (IsWordStart(c)) {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
            t.kind = TokenKind::Word;
            t.text = std::string(text_.substr(start, pos_ - start));
            return t;
        }
        // The minus sign is punctuation, so a negative number is put together by the parser, not
        // here.
        if (std::string_view(",{}|()-#").find(c) != std::string_view::npos) {
            ++pos_;
            t.kind = TokenKind::Punct;
            t.text = std::string(1, c);
            return t;
        }
        throw Failure{line_, UnexpectedCharacter(c)};
    }

private:
    static std::string UnexpectedCharacter(char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside the printable range are shown in hex, since one byte of a longer UTF-8
        // character would make the message itself invalid text.
        if (byte >= 0x21 && byte < 0x7f) return std::string("unexpected character '") + c + "'";
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", byte);
        return std::string("unexpected byte ") + hex + " outside a string";
    }

    // Loops because blanks and comments may follow each other in any mix. A "//" comment stops
    // before its newline, which the next turn then counts.
    void SkipBlanksAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                const int startLine = line_;
                pos_ += 2;
                while (pos_ < text_.size() && text_.substr(pos_, 2) != "*/") {
                    if (text_[pos_] == '\n') ++line_;
                    ++pos_;
                }
                // Reports the line the comment was opened on, as the end of the text says nothing
                // about where to look.
                if (pos_ >= text_.size()) throw Failure{startLine, "comment not closed"};
                pos_ += 2;
            } else if (pos_ == 0 && text_.substr(0, 3) == "\xEF\xBB\xBF") {
                pos_ += 3;  // a byte-order mark
            } else {
                return;
            }
        }
    }

    // Fills the caller's token and returns it by reference; Next hands out a copy. A leading zero
    // does not mean octal: 010 is ten.
    Token& ReadNumber(Token& t) {
        std::int64_t value = 0;
        int base = 10;
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            base = 16;
            pos_ += 2;
        }
        std::size_t digits = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) break;
            value = value * base + d;
            // Testing after each digit keeps the value below 2^32 before the next multiplication,
            // so the 64-bit sum cannot overflow however long the number is.
            if (value > 0xFFFFFFFFll) throw Failure{line_, "number too large"};
            ++digits;
            ++pos_;
        }
        // Reached with no digits just for a bare "0x", since a decimal number is entered on a
        // digit.
        if (digits == 0) throw Failure{line_, "hexadecimal number without digits"};
        // The C suffixes are accepted in any number and order and have no effect on the value.
        while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' ||
                                       text_[pos_] == 'U' || text_[pos_] == 'u')) {
            ++pos_;
        }
        // Without this, "12ab" would fall apart into the number 12 and the word ab, and the error
        // would turn up later, away from its cause.
        if (pos_ < text_.size() && IsWordChar(text_[pos_])) {
            throw Failure{line_, "malformed number"};
        }
        t.kind = TokenKind::Number;
        t.number = value;
        return t;
    }

    // A quote inside a string is written twice or escaped: "a""b" gives a"b. The bytes are
    // gathered first and decoded after the closing quote, so a multi-byte character is checked as
    // a whole.
    Token& ReadString(Token& t) {
        ++pos_;
        std::string bytes;
        for (;;) {
            // A string may not run over a line end, which is why this method never has to count
            // lines.
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                throw Failure{t.line, "string not closed on its line"};
            }
            const char c = text_[pos_++];
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    bytes += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (pos_ >= text_.size()) throw Failure{t.line, "string not closed on its line"};
            const char e = text_[pos_++];
            switch (e) {
                case 'n': bytes += '\n'; break;
                case 't': bytes += '\t'; break;
                case 'r': bytes += '\r'; break;
                case '\\': bytes += '\\'; break;
                case '"': bytes += '"'; break;
                // Adds a single zero character and takes no further digits: "\012" is a zero
                // character followed by "12". The text may therefore hold zeros in its middle.
                case '0': bytes += '\0'; break;
                default: throw Failure{t.line, std::string("unknown escape \\") + e};
            }
        }
        if (!DecodeUtf8(bytes, t.wide)) throw Failure{t.line, "string is not valid UTF-8"};
        t.kind = TokenKind::String;
        return t;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string Upper(std::string_view word) {
    std::string out(word);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Widens byte by byte, which is right for ASCII only. The callers pass words from the lexer and
// decimal numbers, which are both ASCII.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Used to compare names without regard to case and to find the capital for an accelerator key.
// Letters outside ASCII keep their case, so names that differ there count as different.
std::u16string UpperWide(const std::u16string& text) {
    std::u16string out = text;
    for (char16_t& c : out) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return out;
}

// The member not in use stays zero or empty, so that equal keys also compare equal in the
// duplicate check.
Key NumberKey(std::uint16_t n) { return Key{false, n, {}}; }
Key TextKey(std::u16string text) { return Key{true, 0, std::move(text)}; }

// The style leaves out WS_CHILD and WS_VISIBLE, which ControlStatement adds to each form. Where
// hasText is false the statement starts with the id.
struct ControlForm {
    std::string_view keyword;
    std::u16string_view windowClass;
    std::int64_t style;  // added to the control's own style
    bool hasText;
};

// The short forms of controls and what they stand for.
constexpr ControlForm kControlForms[] = {
    {"LTEXT", u"Static", 0x0000 | WS_GROUP, true},
    {"RTEXT", u"Static", 0x0002 | WS_GROUP, true},
    {"CTEXT", u"Static", 0x0001 | WS_GROUP, true},
    {"PUSHBUTTON", u"Button", 0x0000 | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", u"Button", 0x0001 | WS_TABSTOP, true},
    {"CHECKBOX", u"Button", 0x0002 | WS_TABSTOP, true},
    {"AUTOCHECKBOX", u"Button", 0x0003 | WS_TABSTOP, true},
    {"RADIOBUTTON", u"Button", 0x0004, true},
    {"STATE3", u"Button", 0x0005 | WS_TABSTOP, true},
    {"AUTO3STATE", u"Button", 0x0006 | WS_TABSTOP, true},
    {"GROUPBOX", u"Button", 0x0007, true},
    {"AUTORADIOBUTTON", u"Button", 0x0009, true},
    {"EDITTEXT", u"Edit", WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", u"ListBox", 0x0001 | WS_BORDER | WS_VSCROLL, false},
    {"COMBOBOX", u"ComboBox", 0x0001 | WS_TABSTOP, false},
    {"SCROLLBAR", u"ScrollBar", 0x0000, false},
};

// The current token is the first one not yet used. Take methods step past it only if it matches,
// and Expect methods fail if it does not, so a method can try one alternative after another
// without backing up.
class Parser {
public:
    // Reads the first token at once, so even constructing a parser can throw a Failure. The loader
    // and the output are kept by reference and must outlive it.
    Parser(std::string_view text, const FileLoader& load, ResourceSet& out)
        : lexer_(text), load_(load), out_(out) {
        Advance();
    }

    void Run() {
        while (token_.kind != TokenKind::End) Statement();
    }

private:
    // Tokens.
    void Advance() { token_ = lexer_.Next(); }
    // Blames the line of the current token. Where the offending token has already been used,
    // callers save its line beforehand and throw a Failure themselves.
    [[noreturn]] void Fail(const std::string& message) const { throw Failure{token_.line, message}; }
    bool IsPunct(char c) const { return token_.kind == TokenKind::Punct && token_.text[0] == c; }
    // The source's word is matched in either case; `word` itself must be given in capitals.
    bool IsWord(std::string_view word) const {
        return token_.kind == TokenKind::Word && Upper(token_.text) == word;
    }
    bool TakePunct(char c) {
        if (!IsPunct(c)) return false;
        Advance();
        return true;
    }
    bool TakeWord(std::string_view word) {
        if (!IsWord(word)) return false;
        Advance();
        return true;
    }
    void ExpectComma() {
        if (!TakePunct(',')) Fail("expected ','");
    }
    void OpenBlock() {
        if (!TakePunct('{') && !TakeWord("BEGIN")) Fail("expected '{' or BEGIN");
    }
    // The two styles are not paired: a block opened with '{' may be closed with END.
    bool CloseBlock() { return TakePunct('}') || TakeWord("END"); }
    std::u16string ExpectString(const char* what) {
        if (token_.kind != TokenKind::String) Fail(std::string("expected ") + what + " in quotes");
        std::u16string text = token_.wide;
        Advance();
        return text;
    }
    std::string ExpectWord(const char* what) {
        if (token_.kind != TokenKind::Word) Fail(std::string("expected ") + what);
        std::string word = token_.text;
        Advance();
        return word;
    }

    // Numbers: terms joined by '|', a term being a number, a known or
    // defined name, '-' term, '(' expression ')', or NOT term (which clears
    // its bits from what came before).
    bool StartsNumber() const {
        // Only looks and does not step on. A word counts as a number just when it has a value by
        // now, so the same word can be a text name before its #define and a number after it.
        if (token_.kind == TokenKind::Number || IsPunct('-') || IsPunct('(')) return true;
        return token_.kind == TokenKind::Word && (IsWord("NOT") || NamedNumber(token_.text));
    }
    std::optional<std::int64_t> NamedNumber(const std::string& word) const {
        // The source's own definitions go first and so override a known constant of the same name.
        // They are looked up as written, with case, unlike keywords.
        if (const auto d = defines_.find(word); d != defines_.end()) return d->second;
        return KnownConstant(word);
    }
    std::int64_t Primary() {
        if (token_.kind == TokenKind::Number) {
            const std::int64_t v = token_.number;
            Advance();
            return v;
        }
        if (IsPunct('-') || IsPunct('(')) {
            // Bounds the recursion for input such as a long run of '(' or '-'. The counter is not
            // restored on failure, because a Failure ends the parse.
            if (++nesting_ > 32) Fail("number expression nested too deeply");
            std::int64_t v = 0;
            if (TakePunct('-')) {
                // The minus binds to one term: -1 | 2 is (-1) | 2.
                v = -Primary();
            } else {
                Advance();
                v = Expression();
                if (!TakePunct(')')) Fail("expected ')'");
            }
            --nesting_;
            return v;
        }
        if (token_.kind == TokenKind::Word) {
            if (const auto v = NamedNumber(token_.text)) {
                Advance();
                return *v;
            }
            Fail("unknown name '" + token_.text + "' where a number belongs");
        }
        Fail("expected a number");
    }
    // `start`: the bits a NOT may take away and the terms are added to.
    std::int64_t Expression(std::int64_t start = 0) {
        // Works from left to right, so a NOT clears only what stands before it. From a start of
        // 0x50000000, "NOT 0x10000000 | 0x00800000" gives 0x40000000 and then 0x40800000. With a
        // start of 0 a leading NOT has nothing to clear.
        std::int64_t value = start;
        bool first = start == 0;
        do {
            if (TakeWord("NOT")) {
                value &= ~Primary();
            } else {
                const std::int64_t term = Primary();
                value = first ? term : (value | term);
            }
            first = false;
        } while (TakePunct('|'));
        return value;
    }
    std::int64_t Ranged(std::int64_t low, std::int64_t high, const char* what) {
        // Saved first, as reading the expression moves the current token on, possibly to another
        // line.
        const int line = token_.line;
        const std::int64_t v = Expression();
        if (v < low || v > high) throw Failure{line, std::string(what) + " out of range"};
        return v;
    }
    std::uint32_t Style(std::int64_t start = 0) {
        const int line = token_.line;
        const std::int64_t v = Expression(start);
        // Negative values down to -0x80000000 are let through as another spelling of the same 32
        // bits: -1 becomes 0xFFFFFFFF.
        if (v < -0x80000000ll || v > 0xFFFFFFFFll) throw Failure{line, "style out of range"};
        return static_cast<std::uint32_t>(v);
    }
    // Ids: 0-65535, with -1 (IDC_STATIC) standing for 65535.
    std::uint16_t Id() { return static_cast<std::uint16_t>(Ranged(-1, 0xFFFF, "id")); }
    std::int16_t Coordinate() { return static_cast<std::int16_t>(Ranged(-32768, 32767, "coordinate")); }
    std::uint16_t Word16(const char* what) { return static_cast<std::uint16_t>(Ranged(0, 0xFFFF, what)); }

    // Statements.
    void Statement() {
        // These words are tried before a name, so a resource called LANGUAGE or STRINGTABLE must
        // have its name in quotes.
        if (TakePunct('#')) return Define();
        if (TakeWord("LANGUAGE")) return Language();
        // Tested without stepping on, because StringTable steps past the word itself.
        if (IsWord("STRINGTABLE")) return StringTable();
        const int line = token_.line;
        Key name = ResourceNameKey();
        Resource r;
        // The line of the name is kept, so that a duplicate, found only after the whole body is
        // read, is reported where its statement begins.
        r.line = line;
        r.name = std::move(name);
        r.language = language_;
        ResourceBody(r);
        Add(std::move(r));
    }

    // The value is worked out here and now, so it can use earlier names only. Line ends are not
    // tokens: the expression goes on as long as a '|' follows. Defining a name again changes its
    // value for later statements.
    void Define() {
        if (!TakeWord("DEFINE")) Fail("only #define is known");
        const std::string name = ExpectWord("a name after #define");
        // The right side is evaluated before the name is entered, so "#define X X | 1" fails
        // unless X already had a value.
        defines_[name] = Expression();
    }

    // Holds for the resources that follow, until the next LANGUAGE; before the first one the
    // language is 0, neutral. The language must be a word, with or without its LANG_ prefix; a
    // number is refused.
    void Language() {
        const int line = token_.line;
        const std::string word = Upper(ExpectWord("a language"));
        if (word == "NEUTRAL" || word == "LANG_NEUTRAL") language_ = 0x00;
        else if (word == "ENGLISH" || word == "LANG_ENGLISH") language_ = 0x09;
        else if (word == "JAPANESE" || word == "LANG_JAPANESE") language_ = 0x11;
        else if (word == "SPANISH" || word == "LANG_SPANISH") language_ = 0x0a;
        else throw Failure{line, "unknown language '" + word + "'"};
        // A sub-language may follow; the primary language decides.
        if (TakePunct(',')) ExpectWord("a sub-language");
    }

    // The order of the tests matters. After "#define IDD_MAIN 101" the word IDD_MAIN names
    // resource 101; without that line it falls through to the last case and becomes the text name
    // "IDD_MAIN".
    Key ResourceNameKey() {
        if (token_.kind == TokenKind::String) return TextKey(ExpectString("a name"));
        if (StartsNumber()) return NumberKey(static_cast<std::uint16_t>(Ranged(0, 0xFFFF, "resource number")));
        if (token_.kind == TokenKind::Word) return TextKey(Widen(ExpectWord("a name")));
        Fail("expected a resource name");
    }

    // In the returns below, the comma steps past the type word before the body's method runs, so
    // those methods start on the token after it.
    void ResourceBody(Resource& r) {
        if (token_.kind == TokenKind::Word) {
            const std::string type = Upper(token_.text);
            if (type == "DIALOG" || type == "DIALOGEX") return Advance(), DialogBody(r);
            if (type == "MENU" || type == "MENUEX") return Advance(), MenuBody(r);
            if (type == "ACCELERATORS") return Advance(), AcceleratorsBody(r);
            if (type == "BITMAP") return Advance(), PictureBody(r, kBitmap, PictureKind::Bitmap);
            if (type == "ICON") return Advance(), PictureBody(r, kIcon, PictureKind::Icon);
            if (type == "CURSOR") return Advance(), PictureBody(r, kCursor, PictureKind::Cursor);
            if (type == "TOOLBAR") return Advance(), ToolBarBody(r);
            if (type == "VERSIONINFO") return Advance(), VersionBody(r);
            // Takes no file name and no block; the resource just records that the type was named,
            // with no bytes and Raw content.
            if (type == "TYPELIB") {
                Advance();
                r.type = TextKey(u"TYPELIB");
                return;
            }
            if (type == "RCDATA") return Advance(), RawBody(r, NumberKey(kRcData));
            if (type == "HTML") return Advance(), RawBody(r, NumberKey(kHtml));
            // Both words begin a statement of their own, so one of them here means that the name
            // before it had no type.
            if (type == "STRINGTABLE" || type == "LANGUAGE") Fail("a resource type is missing");
            // Another word is taken as a type of the source's own, followed by a file name. It is
            // not looked up among the defines, so a type given by number has to start with a
            // literal number.
            Key custom = TextKey(Widen(token_.text));
            Advance();
            return RawBody(r, std::move(custom));
        }
        if (token_.kind == TokenKind::String) {
            Key custom = TextKey(ExpectString("a type"));
            if (custom.text.empty()) Fail("empty resource type");
            return RawBody(r, std::move(custom));
        }
        if (token_.kind == TokenKind::Number) {
            const int line = token_.line;
            const std::uint16_t n = Word16("resource type");
            if (n == 0) throw Failure{line, "resource type 0"};
            return RawBody(r, NumberKey(n));
        }
        Fail("expected a resource type");
    }

    // The bytes of the file named by the next token.
    std::string LoadFile() {
        // Saved because ExpectString steps past the name, and the failures below should point at
        // it.
        const int line = token_.line;
        std::string name;
        if (!EncodeUtf8(ExpectString("a file name"), name)) throw Failure{line, "file name is not valid text"};
        if (name.empty()) throw Failure{line, "empty file name"};
        // A name starting with '/' would tie the source to one machine's directory layout. Other
        // names go to the loader as written, and finding the file is the loader's business.
        if (name[0] == '/') throw Failure{line, "file '" + name + "' must be named relative to the source"};
        std::string bytes;
        if (!load_(name, bytes)) throw Failure{line, "cannot read file '" + name + "'"};
        // Listed after a successful read and in order of use; a file named by two resources is
        // listed twice.
        out_.filesRead.push_back(name);
        return bytes;
    }

    // The content stays at its default, Raw, so the bytes alone carry the resource.
    void RawBody(Resource& r, Key type) {
        r.type = std::move(type);
        r.bytes = LoadFile();
    }

    // With SIZE the measures are given in the source and the bytes stay empty. Otherwise a file is
    // loaded and its header supplies them. In both cases the content is an Image.
    void PictureBody(Resource& r, std::uint16_t type, PictureKind kind) {
        r.type = NumberKey(type);
        Image image;
        if (TakeWord("SIZE")) {
            image.width = static_cast<int>(Ranged(1, 0x7fff, "width"));
            ExpectComma();
            image.height = static_cast<int>(Ranged(1, 0x7fff, "height"));
            // The depth used when the source gives none; a third number after SIZE replaces it.
            image.bitCount = kind == PictureKind::Bitmap ? 24 : 32;
            if (TakePunct(',')) {
                const int line = token_.line;
                const std::int64_t bits = Ranged(1, 32, "colour depth");
                // The range check lets values such as 2 or 12 through, so the list of depths is
                // tested separately.
                if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
                    throw Failure{line, "colour depth is not 1, 4, 8, 16, 24 or 32"};
                }
                image.bitCount = static_cast<std::uint16_t>(bits);
            }
        } else {
            // Points a header error at the file name, which LoadFile has stepped past by then.
            const int line = token_.line;
            r.bytes = LoadFile();
            std::string why;
            if (!ReadPictureHeader(r.bytes, kind, image, why)) throw Failure{line, why};
        }
        r.content = image;
    }

    // DIALOG and DIALOGEX share this form: the rectangle, then options in any order, then the
    // block of controls. An option given twice takes its last value.
    void DialogBody(Resource& r) {
        r.type = NumberKey(kDialog);
        Dialog d;
        d.x = Coordinate();
        ExpectComma();
        d.y = Coordinate();
        ExpectComma();
        d.cx = Coordinate();
        ExpectComma();
        d.cy = Coordinate();
        bool styleGiven = false, captionGiven = false;
        for (;;) {
            if (TakeWord("STYLE")) {
                d.style = Style();
                styleGiven = true;
            } else if (TakeWord("EXSTYLE")) {
                d.exStyle = Style();
            } else if (TakeWord("CAPTION")) {
                d.caption = ExpectString("a caption");
                captionGiven = true;
            } else if (TakeWord("FONT")) {
                d.pointSize = Word16("point size");
                ExpectComma();
                d.face = ExpectString("a face name");
                // After the face name come either all three of weight, italic and charset, or none
                // of them.
                if (TakePunct(',')) {
                    d.weight = Word16("weight");
                    ExpectComma();
                    d.italic = static_cast<std::uint8_t>(Ranged(0, 1, "italic"));
                    ExpectComma();
                    d.charset = static_cast<std::uint8_t>(Ranged(0, 255, "charset"));
                }
            } else if (TakeWord("MENU")) {
                d.menu = ResourceNameKey();
            } else if (TakeWord("CLASS")) {
                d.windowClass = ExpectString("a class name");
            } else {
                break;
            }
        }
        // The default is used only without a STYLE, but caption and font add their bits in either
        // case, which is why this waits until all options are read. With no STYLE, 0x80880000
        // becomes 0x80C80000 with a caption and 0x80C80040 with a font as well.
        if (!styleGiven) d.style = static_cast<std::uint32_t>(WS_POPUP | WS_BORDER | WS_SYSMENU);
        if (captionGiven) d.style |= static_cast<std::uint32_t>(WS_CAPTION);
        if (d.pointSize != 0) d.style |= static_cast<std::uint32_t>(DS_SETFONT);
        OpenBlock();
        while (!CloseBlock()) {
            // Checked on each turn, so that a block left open is reported as such and not as a bad
            // control.
            if (token_.kind == TokenKind::End) Fail("dialog not closed");
            d.controls.push_back(ControlStatement());
        }
        r.content = std::move(d);
    }

    void Rectangle(Control& c) {
        c.x = Coordinate();
        ExpectComma();
        c.y = Coordinate();
        ExpectComma();
        c.cx = Coordinate();
        ExpectComma();
        c.cy = Coordinate();
    }

    // Knows three shapes. CONTROL spells out its class and has the style before the rectangle;
    // ICON needs only a position; the short forms take class and base style from the table and
    // have the style after the rectangle.
    Control ControlStatement() {
        Control c;
        const int line = token_.line;
        const std::string keyword = Upper(ExpectWord("a control"));
        if (keyword == "CONTROL") {
            c.text = ExpectString("the control's text");
            ExpectComma();
            c.id = Id();
            ExpectComma();
            if (token_.kind == TokenKind::String) c.windowClass = ExpectString("a class");
            else c.windowClass = Widen(ExpectWord("a class"));
            ExpectComma();
            // Starting from these two bits lets the source write NOT WS_VISIBLE to create the
            // control hidden.
            c.style = Style(WS_CHILD | WS_VISIBLE);
            ExpectComma();
            Rectangle(c);
            if (TakePunct(',')) c.exStyle = Style();
            return c;
        }
        if (keyword == "ICON") {
            if (token_.kind == TokenKind::String) {
                c.text = ExpectString("an icon name");
            } else if (StartsNumber()) {
                // A numbered icon is stored as text, with '#' in front: 101 becomes "#101".
                c.text = u"#" + Widen(std::to_string(Word16("icon number")));
            } else {
                c.text = Widen(ExpectWord("an icon name"));
            }
            ExpectComma();
            c.id = Id();
            ExpectComma();
            c.x = Coordinate();
            ExpectComma();
            c.y = Coordinate();
            c.windowClass = u"Static";
            c.style = static_cast<std::uint32_t>(0x0003 | WS_CHILD | WS_VISIBLE);  // SS_ICON
            // Width and height stay 0 when left out. A style can be given only after them, and an
            // extended style only after that.
            if (TakePunct(',')) {
                c.cx = Coordinate();
                ExpectComma();
                c.cy = Coordinate();
                if (TakePunct(',')) {
                    c.style = Style(c.style);
                    if (TakePunct(',')) c.exStyle = Style();
                }
            }
            return c;
        }
        for (const ControlForm& form : kControlForms) {
            // The keyword is in capitals by now, as the table's are, so a plain comparison will
            // do.
            if (form.keyword != keyword) continue;
            if (form.hasText) {
                c.text = ExpectString("the control's text");
                ExpectComma();
            }
            c.id = Id();
            ExpectComma();
            Rectangle(c);
            c.windowClass = std::u16string(form.windowClass);
            // A NOT in the style takes away what the short form stands for.
            c.style = static_cast<std::uint32_t>(form.style | WS_CHILD | WS_VISIBLE);
            if (TakePunct(',')) {
                // Passes the style so far as the start: a PUSHBUTTON has 0x50010000, and "NOT
                // 0x00010000" brings it to 0x50000000.
                c.style = Style(c.style);
                if (TakePunct(',')) c.exStyle = Style();
            }
            return c;
        }
        // Uses the saved line, since the keyword has already been stepped past.
        throw Failure{line, "unknown control '" + keyword + "'"};
    }

    // After a comma: options separated by commas or blanks.
    std::uint32_t MenuOptions() {
        static const std::map<std::string, std::uint32_t> kOptions = {
            {"CHECKED", MF_CHECKED},         {"GRAYED", MF_GRAYED},
            {"INACTIVE", MF_DISABLED},       {"MENUBREAK", MF_MENUBREAK},
            {"MENUBARBREAK", MF_MENUBARBREAK}, {"HELP", MF_RIGHTJUSTIFY}};
        std::uint32_t flags = 0;
        // Without a comma there are no options, and the flags are 0.
        if (!TakePunct(',')) return flags;
        do {
            const int line = token_.line;
            const std::string option = Upper(ExpectWord("a menu option"));
            const auto found = kOptions.find(option);
            if (found == kOptions.end()) throw Failure{line, "unknown menu option '" + option + "'"};
            // The flags add up: ", GRAYED CHECKED" gives 0x1 | 0x8 = 0x9. A word after a blank
            // continues the list only if it is a known option, so the MENUITEM, POPUP or END that
            // follows ends it. After a comma an unknown word is an error.
            flags |= found->second;
        } while (TakePunct(',') ||
                 (token_.kind == TokenKind::Word && kOptions.contains(Upper(token_.text))));
        return flags;
    }

    // Reads one block and calls itself for each popup. Depth is 0 for the menu's own block, and
    // the limit keeps the recursion bounded.
    std::vector<MenuItem> MenuItems(int depth) {
        if (depth > 16) Fail("menus nested too deeply");
        std::vector<MenuItem> items;
        OpenBlock();
        while (!CloseBlock()) {
            MenuItem item;
            if (TakeWord("MENUITEM")) {
                if (TakeWord("SEPARATOR")) {
                    item.separator = true;
                    item.flags = MF_SEPARATOR;
                } else {
                    item.text = ExpectString("the item's text");
                    ExpectComma();
                    item.id = Id();
                    item.flags = MenuOptions();
                }
            } else if (TakeWord("POPUP")) {
                item.text = ExpectString("the popup's text");
                // The flag is set even when the block is empty, so a popup without children can
                // still be told from a plain item.
                item.flags = MenuOptions() | MF_POPUP;
                item.children = MenuItems(depth + 1);
            } else if (token_.kind == TokenKind::End) {
                Fail("menu not closed");
            } else {
                Fail("expected MENUITEM or POPUP");
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    void MenuBody(Resource& r) {
        r.type = NumberKey(kMenu);
        Menu menu;
        menu.items = MenuItems(0);
        r.content = std::move(menu);
    }

    // What the key text means depends on the options after it, so it is held in keyText until
    // VIRTKEY and ASCII are known and turned into a key code then.
    void AcceleratorsBody(Resource& r) {
        r.type = NumberKey(kAccelerator);
        Accelerators table;
        OpenBlock();
        while (!CloseBlock()) {
            if (token_.kind == TokenKind::End) Fail("accelerator table not closed");
            const int line = token_.line;
            Accelerator a;
            std::u16string keyText;
            bool keyIsText = false;
            if (token_.kind == TokenKind::String) {
                keyText = ExpectString("a key");
                keyIsText = true;
                // Two characters are accepted only when the first is '^'; a single '^' stands for
                // itself.
                if (keyText.empty() || keyText.size() > 2 ||
                    (keyText.size() == 2 && keyText[0] != u'^')) {
                    throw Failure{line, "an accelerator key is one character or ^ and a letter"};
                }
            } else {
                a.key = Word16("key");
            }
            ExpectComma();
            a.cmd = Id();
            bool virtualKey = false, ascii = false;
            while (TakePunct(',')) {
                const std::string option = Upper(ExpectWord("an accelerator option"));
                if (option == "VIRTKEY") virtualKey = true;
                else if (option == "ASCII") ascii = true;
                else if (option == "SHIFT") a.fVirt |= FSHIFT;
                else if (option == "CONTROL") a.fVirt |= FCONTROL;
                else if (option == "ALT") a.fVirt |= FALT;
                else if (option == "NOINVERT") a.fVirt |= FNOINVERT;
                else throw Failure{line, "unknown accelerator option '" + option + "'"};
            }
            if (virtualKey && ascii) throw Failure{line, "an accelerator is VIRTKEY or ASCII, not both"};
            if (keyIsText) {
                if (keyText.size() == 2) {
                    // Either case of the letter gives the same control character: "^c" becomes
                    // 'C', and 0x43 - 0x40 is 3. The range from '@' to '_' gives 0 to 31.
                    const char16_t letter = UpperWide(keyText.substr(1))[0];
                    if (letter < u'@' || letter > u'_') throw Failure{line, "^ needs a letter"};
                    if (virtualKey) throw Failure{line, "a ^ key is a character, not VIRTKEY"};
                    a.key = static_cast<std::uint16_t>(letter - u'@');
                } else {
                    // A virtual key named by its character is the capital letter or digit.
                    a.key = virtualKey ? UpperWide(keyText)[0] : keyText[0];
                }
            }
            // SHIFT and CONTROL go with a virtual key only, because for a character key they are
            // already part of the character. ALT and NOINVERT are allowed with both.
            if (virtualKey) a.fVirt |= FVIRTKEY;
            else if (a.fVirt & (FSHIFT | FCONTROL)) {
                throw Failure{line, "SHIFT and CONTROL need VIRTKEY"};
            }
            table.entries.push_back(a);
        }
        r.content = std::move(table);
    }

    // Buttons and gaps go into one list in source order, with 0 for a gap. That is why a button
    // may not have command 0.
    void ToolBarBody(Resource& r) {
        r.type = NumberKey(kToolBar);
        ToolBar bar;
        bar.buttonWidth = static_cast<std::uint16_t>(Ranged(1, 0x7fff, "button width"));
        ExpectComma();
        bar.buttonHeight = static_cast<std::uint16_t>(Ranged(1, 0x7fff, "button height"));
        OpenBlock();
        while (!CloseBlock()) {
            if (TakeWord("BUTTON")) {
                const int line = token_.line;
                const std::uint16_t id = Id();
                if (id == 0) throw Failure{line, "a button's command is not 0 (0 stands for a gap)"};
                bar.commands.push_back(id);
            } else if (TakeWord("SEPARATOR")) {
                bar.commands.push_back(0);
            } else if (token_.kind == TokenKind::End) {
                Fail("tool bar not closed");
            } else {
                Fail("expected BUTTON or SEPARATOR");
            }
        }
        r.content = std::move(bar);
    }

    // All four numbers must be given: 1,2 alone fails at the missing comma.
    std::array<std::uint16_t, 4> VersionNumbers() {
        std::array<std::uint16_t, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            if (i > 0) ExpectComma();
            v[i] = Word16("version number");
        }
        return v;
    }

    // Nested blocks are flattened: the names of the blocks are read and dropped, and the text
    // values land in one list in source order, whatever block they stood in.
    void VersionBlock(VersionInfo& info, int depth) {
        if (depth > 8) Fail("version blocks nested too deeply");
        OpenBlock();
        while (!CloseBlock()) {
            if (TakeWord("BLOCK")) {
                ExpectString("a block name");
                VersionBlock(info, depth + 1);
            } else if (TakeWord("VALUE")) {
                std::u16string key = ExpectString("a value name");
                ExpectComma();
                if (token_.kind == TokenKind::String) {
                    info.values.emplace_back(std::move(key), ExpectString("a value"));
                } else {
                    // Numeric values (the translation list) are checked and left out.
                    Word16("value");
                    while (TakePunct(',')) Word16("value");
                }
            } else if (token_.kind == TokenKind::End) {
                Fail("version information not closed");
            } else {
                Fail("expected BLOCK or VALUE");
            }
        }
    }

    // The fixed part may come in any order, and a line given twice takes its last value. The flag,
    // system and type lines are read through Style for their syntax and range, and their values
    // are dropped.
    void VersionBody(Resource& r) {
        r.type = NumberKey(kVersion);
        VersionInfo info;
        for (;;) {
            if (TakeWord("FILEVERSION")) info.fileVersion = VersionNumbers();
            else if (TakeWord("PRODUCTVERSION")) info.productVersion = VersionNumbers();
            else if (TakeWord("FILEFLAGSMASK") || TakeWord("FILEFLAGS") || TakeWord("FILEOS") ||
                     TakeWord("FILETYPE") || TakeWord("FILESUBTYPE")) Style();
            else break;
        }
        VersionBlock(info, 0);
        r.content = std::move(info);
    }

    // Makes a separate resource of each string, with the string's id as its name, so a duplicate
    // is reported on the line of that string. The table may be split into several blocks.
    void StringTable() {
        Advance();
        OpenBlock();
        while (!CloseBlock()) {
            if (token_.kind == TokenKind::End) Fail("string table not closed");
            Resource r;
            r.line = token_.line;
            r.type = NumberKey(kString);
            r.name = NumberKey(Id());
            r.language = language_;
            // The comma between id and text is optional, so the result is ignored on purpose.
            TakePunct(',');
            r.content = StringEntry{ExpectString("the string")};
            Add(std::move(r));
        }
    }

    // Takes a finished resource and keeps each combination of type, name and language unique. Text
    // is compared in capitals, so "Logo" and "LOGO" clash, while the stored name keeps its case. A
    // text "12" and the number 12 differ, and so does the same name in two languages.
    void Add(Resource r) {
        const auto key = std::make_tuple(r.type.isText, r.type.isText ? UpperWide(r.type.text) : u"",
                                         r.type.number, r.name.isText,
                                         r.name.isText ? UpperWide(r.name.text) : u"",
                                         r.name.number, r.language);
        // The insertion doubles as the test: it reports false when the key is already there. The
        // line blamed is that of the second resource.
        if (!seen_.insert(key).second) {
            throw Failure{r.line, r.type.number == kString && !r.type.isText
                                      ? "string " + std::to_string(r.name.number) +
                                            " given twice in the same language"
                                      : "resource given twice with the same type, name and language"};
        }
        out_.resources.push_back(std::move(r));
    }

    Lexer lexer_;
    Token token_;
    const FileLoader& load_;
    ResourceSet& out_;
    std::uint16_t language_ = 0;
    int nesting_ = 0;
    // Filled by Define, with the names as written. There is no scope: a name holds from its
    // definition to the end of the source.
    std::map<std::string, std::int64_t> defines_;
    std::set<std::tuple<bool, std::u16string, std::uint16_t, bool, std::u16string, std::uint16_t,
                        std::uint16_t>>
        seen_;
};

}  // namespace

// Parses into a local set, so `out` is replaced only on success and `error` is written only on
// failure. Exceptions other than Failure, such as one thrown by the loader, pass through to the
// caller. The text and the loader are needed only during the call.
bool ParseResourceSource(std::string_view text, const std::string& sourceName,
                         const FileLoader& load, ResourceSet& out, SourceError& error) {
    ResourceSet parsed;
    try {
        // The parser is built inside the try because its constructor already reads a token and may
        // throw.
        Parser(text, load, parsed).Run();
    } catch (const Failure& failure) {
        error = SourceError{sourceName, failure.line, failure.message};
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace pennaro::uires
