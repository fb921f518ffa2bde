// The interlinear formatter over a source and a translation given as page
// texts: the translated text runs through the SGML tokenizer as in the
// sink's chain, the source comes from a page source's consumed text.
#include "servers/webproxy/ProxyShowBothFormatter.h"

#include <gtest/gtest.h>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "platform/com/SimpleComObject.h"

namespace pennaro::testing {
namespace {

// Hands its text out once, then a null text (finished).
class ScriptedSource final : public SimpleComObject<IProxyTranslationSource> {
  public:
    explicit ScriptedSource(std::u16string text) : text_(std::move(text)) {}
    HRESULT GetConsumedSourceText(BSTR* text) override {
        *text = given_ ? nullptr : SysAllocStringLen(text_.data(), static_cast<UINT>(text_.size()));
        given_ = true;
        return S_OK;
    }
    HRESULT MarkSourceFinished() override { return S_OK; }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

  protected:
    bool AlsoAnswers(REFIID iid) const override { return iid == IID_IDispatch; }

  private:
    std::u16string text_;
    bool given_ = false;
};

// One Word token with the whole text, then EOF.
class TextProducer final : public Producer {
  public:
    explicit TextProducer(std::u16string text) : text_(std::move(text)) {}
    TokenId& Produce(TokenId& out) override {
        if (at_ >= text_.size()) {
            out = Allocator()->NewToken(TokenType::Eof);
        } else {
            out = Allocator()->NewToken(TokenType::Word);
            TextTable()->Put(out, text_.substr(at_, piece));
            at_ += piece;
        }
        return out;
    }
    std::size_t piece = 1000000;

  private:
    std::u16string text_;
    std::size_t at_ = 0;
};

struct Formatted {
    std::u16string page;
    std::vector<std::string> locations;
};

Formatted Format(const std::u16string& source, const std::u16string& translation,
                 const std::u16string& target = u"Japanese", std::size_t piece = 1000000) {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    SGMLMarkupTags tags;
    MarkupSchemeReader().Load(tags, "builtin://HTMLMarkup", &texts, nullptr);
    TextProducer translated(translation);
    translated.piece = piece;
    translated.SetTokenIdAllocator(&allocator);
    translated.SetTokenTextTable(&texts);
    SGMLTokenizer tokenizer(&translated, &tags, &allocator, &texts);
    ComPtr<IProxyTranslationSource> scripted;
    scripted.Attach(new ScriptedSource(source));
    Formatted result;
    ProxyShowBothFormatter formatter;
    formatter.SetSchemeLoader([&](SGMLMarkupTags& into, const std::string& location, TokenTextTable* t) {
        result.locations.push_back(location);
        MarkupSchemeReader().Load(into, location, t, nullptr);
    });
    formatter.Setup(&tokenizer, &allocator, &texts, scripted.Get(), target);
    for (int n = 0; n < 100000; ++n) {
        TokenId token = kNoTokenId;
        formatter.Produce(token);
        if (TokenTypeOf(token) == TokenType::Eof) return result;
        result.page += texts.TextOf(token);
    }
    ADD_FAILURE() << "the formatter never ended";
    return result;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

constexpr char16_t kOpen[] = u"<FONT COLOR=\"#803030\">";

TEST(InterlinearFormatter, BlocksAreFollowedByTheirTranslations) {
    const std::u16string open = kOpen;
    struct Case {
        const char* label;
        std::u16string source;
        std::u16string translation;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a P paragraph", u"<P>Hello.</P>", u"<P>[Hello].</P>", u"<P>Hello.<BR>" + open + u"[Hello].</FONT></P>"},
        {"BR-separated lines", u"<body>one<BR>two<BR>", u"<body>[one]<BR>[two]<BR>",
         u"<body>one<BR>" + open + u"[one]</FONT><BR>two<BR>" + open + u"[two]</FONT><BR>"},
        {"a text-only page", u"plain words", u"[plain] [words]", u"plain words[plain] [words]"},
        {"OPTION inside SELECT", u"<body><SELECT><OPTION>One</SELECT>",
         u"<body><SELECT><OPTION>[One]</SELECT>",
         u"<body><SELECT><OPTION>One" + open + u"[One]</FONT></SELECT>"},
        // The blanks of both streams stay; no FONT element for them.
        {"a white-space-only block", u"<body><P>  </P>", u"<body><P>  </P>", u"<body><P>    </P>"},
        {"inline tags dropped from the translation", u"<body><P>A <B>bold</B> <A HREF=x>link</A></P>",
         u"<body><P>[A] <B>[bold]</B> <A HREF=x>[link]</A></P>",
         u"<body><P>A <B>bold</B> <A HREF=x>link</A><BR>" + open + u"[A] [bold] [link]</FONT></P>"},
        {"a missing boundary deferred and flushed at the end", u"<body>one<BR>two<P>three",
         u"<body>[one] [two]<P>[three]", u"<body>one<BR>two<P>three<BR>" + open + u"[one] [two][three]</FONT>"},
        {"a deferred boundary written when a later one matches", u"<body>a<BR>b<P>c</P>",
         u"<body>[a] [b]<P>[c]</P>",
         u"<body>a<BR>b<BR>" + open + u"[a] [b]</FONT><P>c<BR>" + open + u"[c]</FONT></P>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Narrow(Format(c.source, c.translation).page), Narrow(c.expected));
    }
}

TEST(InterlinearFormatter, TheSchemeFollowsTheTargetLanguage) {
    EXPECT_EQ(Format(u"<P>a</P>", u"<P>b</P>", u"Japanese").locations,
              (std::vector<std::string>{"builtin://HTMLMarkupJ"}));
    EXPECT_EQ(Format(u"<P>a</P>", u"<P>b</P>", u"English").locations,
              (std::vector<std::string>{"builtin://HTMLMarkup"}));
    EXPECT_EQ(Format(u"<P>a</P>", u"<P>b</P>", u"japanese").locations,
              (std::vector<std::string>{"builtin://HTMLMarkup"}));
}

}  // namespace
}  // namespace pennaro::testing
