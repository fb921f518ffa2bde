#include "tools/comgen/IdlParser.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace pennaro::comgen {

namespace {

enum class TokenKind { Word, Number, String, Guid, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    int line = 0;
};

class Lexer {
public:
    Lexer(std::string text, std::string path) : text_(std::move(text)), path_(std::move(path)) {}

    std::vector<Token> Tokens() {
        std::vector<Token> tokens;
        while (true) {
            SkipSpace();
            Token t;
            t.line = line_;
            if (pos_ >= text_.size()) {
                tokens.push_back(t);
                return tokens;
            }
            const char c = text_[pos_];
            if (c == '{' && IsGuidAt(pos_ + 1)) {
                t.kind = TokenKind::Guid;
                t.text = text_.substr(pos_, 38);
                pos_ += 38;
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                t.kind = TokenKind::Word;
                while (pos_ < text_.size() &&
                       (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
                    t.text += text_[pos_++];
                }
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       (c == '-' && pos_ + 1 < text_.size() &&
                        std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
                t.kind = TokenKind::Number;
                t.text += text_[pos_++];
                while (pos_ < text_.size() &&
                       (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) {
                    t.text += text_[pos_++];
                }
            } else if (c == '"') {
                t.kind = TokenKind::String;
                ++pos_;
                while (pos_ < text_.size() && text_[pos_] != '"') {
                    if (text_[pos_] == '\n') Fail("unclosed string");
                    if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) t.text += text_[pos_++];
                    t.text += text_[pos_++];
                }
                if (pos_ >= text_.size()) Fail("unclosed string");
                ++pos_;
            } else if (std::string("{}()[],;:*=.").find(c) != std::string::npos) {
                t.kind = TokenKind::Punct;
                t.text = std::string(1, c);
                ++pos_;
            } else {
                Fail(std::string("unexpected character '") + c + "'");
            }
            tokens.push_back(t);
        }
    }

private:
    void SkipSpace() {
        while (pos_ < text_.size()) {
            if (text_[pos_] == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(text_[pos_]))) {
                ++pos_;
            } else if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                return;
            }
        }
    }
    bool IsGuidAt(std::size_t p) const {
        if (p + 37 > text_.size() || text_[p + 36] != '}') return false;
        for (std::size_t i = 0; i < 36; ++i) {
            const char c = text_[p + i];
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                if (c != '-') return false;
            } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
                return false;
            }
        }
        return true;
    }
    [[noreturn]] void Fail(const std::string& what) {
        throw ParseError(path_ + ":" + std::to_string(line_) + ": " + what);
    }

    std::string text_;
    std::string path_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    Parser(std::vector<Token> tokens, std::string path, Model& model, bool imported)
        : tokens_(std::move(tokens)), path_(std::move(path)), model_(model), imported_(imported) {}

    // Top-level items; imports are reported back for the caller to parse.
    void Run(std::vector<std::string>& imports, SourceFile& file) {
        while (Peek().kind != TokenKind::End) {
            if (Accept("import")) {
                imports.push_back(Expect(TokenKind::String, "import path").text);
                ExpectPunct(";");
            } else if (Accept("include")) {
                file.includes.push_back(Expect(TokenKind::String, "header path").text);
                ExpectPunct(";");
            } else if (Accept("library")) {
                Library lib;
                lib.name = ExpectWord("library name");
                while (!IsPunct("{")) {
                    const std::string attr = ExpectWord("library attribute");
                    if (attr == "uuid") {
                        lib.uuid = Expect(TokenKind::Guid, "GUID").text;
                    } else if (attr == "version") {
                        ParseVersion(lib);
                    } else if (attr == "lcid") {
                        lib.lcid = static_cast<unsigned>(Number(Expect(TokenKind::Number, "lcid")));
                    } else if (attr == "helpstring") {
                        lib.help = Expect(TokenKind::String, "help string").text;
                    } else {
                        Fail("unknown library attribute " + attr);
                    }
                }
                if (lib.uuid.empty()) Fail("library " + lib.name + " has no uuid");
                file.library = lib;
                ExpectPunct("{");
                while (!AcceptPunct("}")) Item(file);
            } else {
                Item(file);
            }
        }
    }

private:
    void Item(SourceFile& file) {
        if (Accept("interface")) {
            Interface face = InterfaceHeader(false);
            InterfaceBody(face);
            Add(face, file);
        } else if (Accept("dispinterface")) {
            Interface face = InterfaceHeader(true);
            InterfaceBody(face);
            Add(face, file);
        } else if (Accept("coclass")) {
            CoClass c;
            c.name = ExpectWord("class name");
            while (!IsPunct("{")) {
                const std::string attr = ExpectWord("class attribute");
                if (attr == "uuid") {
                    c.uuid = Expect(TokenKind::Guid, "GUID").text;
                } else if (attr == "helpstring") {
                    c.help = Expect(TokenKind::String, "help string").text;
                } else if (attr == "noncreatable") {
                    c.noncreatable = true;
                } else {
                    Fail("unknown class attribute " + attr);
                }
            }
            if (c.uuid.empty()) Fail("class " + c.name + " has no uuid");
            ExpectPunct("{");
            while (!AcceptPunct("}")) {
                bool isDefault = false;
                if (AcceptPunct("[")) {
                    isDefault = ExpectWord("attribute") == "default";
                    ExpectPunct("]");
                }
                if (!Accept("interface")) Accept("dispinterface");
                const std::string name = ExpectWord("interface name");
                if (!model_.Find(name)) Fail("unknown interface " + name);
                c.interfaces.push_back(name);
                if (isDefault) c.defaultInterface = name;
                ExpectPunct(";");
            }
            if (c.noncreatable && !file.library) Fail("a noncreatable class must be inside a library");
            if (!imported_) file.coclasses.push_back(c);
        } else {
            Fail("expected interface, dispinterface, coclass or library, found '" + Peek().text + "'");
        }
    }

    Interface InterfaceHeader(bool dispatchOnly) {
        Interface face;
        face.line = Peek().line;
        face.name = ExpectWord("interface name");
        face.imported = imported_;
        if (dispatchOnly) {
            face.kind = InterfaceKind::DispatchOnly;
            face.base = "IDispatch";
        } else if (AcceptPunct(":")) {
            face.base = ExpectWord("base interface");
            if (!model_.Find(face.base)) Fail("unknown base interface " + face.base);
        }
        while (!IsPunct("{")) {
            const std::string attr = ExpectWord("interface attribute");
            if (attr == "uuid") {
                face.uuid = Expect(TokenKind::Guid, "GUID").text;
            } else if (attr == "dual") {
                face.kind = InterfaceKind::Dual;
            } else if (attr == "custom") {
                face.kind = InterfaceKind::Custom;
            } else if (attr == "local") {
                face.local = true;
            } else if (attr == "helpstring") {
                face.help = Expect(TokenKind::String, "help string").text;
            } else {
                Fail("unknown interface attribute " + attr);
            }
        }
        if (face.uuid.empty()) Fail("interface " + face.name + " has no uuid");
        if (model_.Find(face.name)) Fail("interface " + face.name + " is described twice");
        if (face.kind == InterfaceKind::Dual && !model_.IsDispatchBased(face.base)) {
            Fail("dual interface " + face.name + " must derive from IDispatch");
        }
        return face;
    }

    void InterfaceBody(Interface& face) {
        ExpectPunct("{");
        while (!AcceptPunct("}")) face.members.push_back(MemberDecl(face));
        if (face.kind != InterfaceKind::Custom) {
            for (const Member& m : face.members) {
                if (!m.id) Fail(face.name + "::" + m.name + " has no id");
            }
        }
    }

    Member MemberDecl(const Interface& face) {
        Member m;
        m.line = Peek().line;
        if (AcceptPunct("[")) {
            do {
                const std::string attr = ExpectWord("member attribute");
                if (attr == "id") {
                    ExpectPunct("(");
                    m.id = Number(Expect(TokenKind::Number, "dispatch id"));
                    ExpectPunct(")");
                } else if (attr == "propget") {
                    m.kind = MemberKind::PropGet;
                } else if (attr == "propput") {
                    m.kind = MemberKind::PropPut;
                } else if (attr == "propputref") {
                    m.kind = MemberKind::PropPutRef;
                } else if (attr == "helpstring") {
                    ExpectPunct("(");
                    m.help = Expect(TokenKind::String, "help string").text;
                    ExpectPunct(")");
                } else {
                    Fail("unknown member attribute " + attr);
                }
            } while (AcceptPunct(","));
            ExpectPunct("]");
        }
        m.returnType = TypeText({"("});
        // The last word of the type text is the member's name.
        const auto space = m.returnType.rfind(' ');
        if (space == std::string::npos) Fail("member without a return type");
        m.name = m.returnType.substr(space + 1);
        m.returnType = m.returnType.substr(0, space);
        if (face.kind != InterfaceKind::Custom && m.returnType != "HRESULT") {
            Fail(face.name + "::" + m.name + " must return HRESULT");
        }
        ExpectPunct("(");
        if (Accept("void")) {
            ExpectPunct(")");
        } else if (!AcceptPunct(")")) {
            do m.params.push_back(ParamDecl());
            while (AcceptPunct(","));
            ExpectPunct(")");
        }
        ExpectPunct(";");
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            if (m.params[i].retval && i + 1 != m.params.size()) Fail("retval must be the last parameter");
        }
        return m;
    }

    Param ParamDecl() {
        Param p;
        if (AcceptPunct("[")) {
            do {
                const std::string attr = ExpectWord("parameter attribute");
                if (attr == "in") {
                    p.in = true;
                } else if (attr == "out") {
                    p.out = true;
                } else if (attr == "retval") {
                    p.retval = true;
                } else if (attr == "optional") {
                    p.optional = true;
                } else if (attr == "size_is" || attr == "length_is") {
                    ExpectPunct("(");
                    const bool pointed = AcceptPunct("*");
                    const std::string named = ExpectWord("parameter name");
                    ExpectPunct(")");
                    if (attr == "size_is") {
                        if (pointed) Fail("size_is names an [in] parameter, not a pointer");
                        p.sizeIs = named;
                    } else {
                        if (!pointed) Fail("length_is names an [out] pointer: length_is(*name)");
                        p.lengthIs = named;
                    }
                } else if (attr == "unique") {
                    p.unique = true;
                } else if (attr == "defaultvalue") {
                    ExpectPunct("(");
                    const Token& t = Next();
                    if (t.kind == TokenKind::Number) {
                        p.defaultValue = t.text;
                    } else if (t.kind == TokenKind::String) {
                        p.defaultValue = "\"" + t.text + "\"";
                    } else {
                        Fail("default value must be a number or a string");
                    }
                    ExpectPunct(")");
                    p.optional = true;
                } else {
                    Fail("unknown parameter attribute " + attr);
                }
            } while (AcceptPunct(","));
            ExpectPunct("]");
        }
        if (!p.in && !p.out) p.in = true;
        const std::string text = TypeText({",", ")"});
        const auto space = text.rfind(' ');
        if (space == std::string::npos) Fail("parameter without a type");
        p.type = text.substr(0, space);
        p.name = text.substr(space + 1);
        if (p.retval && !p.out) Fail("retval parameter " + p.name + " must be out");
        return p;
    }

    // Words and '*' up to one of `stops`, as "const IDispatch** name".
    std::string TypeText(std::initializer_list<const char*> stops) {
        std::string text;
        while (true) {
            const Token& t = Peek();
            for (const char* stop : stops) {
                if (t.kind == TokenKind::Punct && t.text == stop) return text;
            }
            if (t.kind == TokenKind::Word) {
                if (!text.empty()) text += ' ';
                text += t.text;
            } else if (t.kind == TokenKind::Punct && t.text == "*") {
                // Stars stick to the type: "IDispatch** name".
                text += '*';
            } else {
                Fail("unexpected '" + t.text + "' in a declaration");
            }
            Next();
        }
    }

    void Add(Interface& face, SourceFile& file) {
        if (!imported_) file.interfaceOrder.push_back(face.name);
        model_.interfaces.emplace(face.name, std::move(face));
    }

    void ParseVersion(Library& lib) {
        const std::string text = Expect(TokenKind::Number, "version").text;
        const auto dot = text.find('.');
        lib.major = static_cast<unsigned>(std::stoul(text.substr(0, dot)));
        lib.minor = dot == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(text.substr(dot + 1)));
    }

    long long Number(const Token& t) {
        try {
            return std::stoll(t.text, nullptr, 0);
        } catch (...) {
            Fail("bad number " + t.text);
        }
    }

    const Token& Peek() const { return tokens_[index_]; }
    const Token& Next() {
        const Token& t = tokens_[index_];
        if (t.kind != TokenKind::End) ++index_;
        return t;
    }
    bool Accept(const char* word) {
        if (Peek().kind == TokenKind::Word && Peek().text == word) {
            Next();
            return true;
        }
        return false;
    }
    bool IsPunct(const char* p) const { return Peek().kind == TokenKind::Punct && Peek().text == p; }
    bool AcceptPunct(const char* p) {
        if (IsPunct(p)) {
            Next();
            return true;
        }
        return false;
    }
    void ExpectPunct(const char* p) {
        if (!AcceptPunct(p)) Fail(std::string("expected '") + p + "', found '" + Peek().text + "'");
    }
    std::string ExpectWord(const char* what) { return Expect(TokenKind::Word, what).text; }
    const Token& Expect(TokenKind kind, const char* what) {
        if (Peek().kind != kind) Fail(std::string("expected ") + what + ", found '" + Peek().text + "'");
        return Next();
    }
    [[noreturn]] void Fail(const std::string& what) {
        throw ParseError(path_ + ":" + std::to_string(Peek().line) + ": " + what);
    }

    std::vector<Token> tokens_;
    std::size_t index_ = 0;
    std::string path_;
    Model& model_;
    bool imported_;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ParseError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Parse(const std::string& root, const std::string& path, Model& model, bool imported,
           std::set<std::string>& seen, SourceFile& file) {
    if (!seen.insert(path).second) return;
    const std::string full = path.front() == '/' || root.empty() ? path : root + "/" + path;
    Lexer lexer(ReadFile(full), path);
    // Imports come first in a source: parse until they are known, then the rest.
    std::vector<Token> tokens = lexer.Tokens();
    std::size_t i = 0;
    while (i + 2 < tokens.size() && tokens[i].kind == TokenKind::Word && tokens[i].text == "import") {
        const std::string imported_path = tokens[i + 1].text;
        SourceFile ignored;
        Parse(root, imported_path, model, true, seen, ignored);
        if (!imported) file.imports.push_back(imported_path);
        i += 3;
    }
    std::vector<Token> rest(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
    Parser parser(std::move(rest), path, model, imported);
    std::vector<std::string> late;
    parser.Run(late, file);
    if (!late.empty()) throw ParseError(path + ": imports must come first");
}

}  // namespace

void ParseSource(const std::string& root, const std::string& path, Model& model) {
    std::set<std::string> seen;
    model.file.path = path;
    Parse(root, path, model, false, seen, model.file);
}

}  // namespace pennaro::comgen
