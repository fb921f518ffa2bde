// The engine's feature tests, translation contexts and file analyzer over
// the bundled data; a context built here starts the next piece of a page as
// the whole page's translation has it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/tests/SentenceEndCalls.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/tests/EngineOverDataTest.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/Bstr.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

// The file is opened in binary so its line ends reach the decoder unchanged.
// TwoPiecesTranslateAsTheWholePage relies on this, as one of its cuts looks for a line feed
// directly before a paragraph tag. A page that can't be opened yields no bytes, and that test then
// stops where it looks for its first cut.
std::u16string FixturePage() {
    std::ifstream file(PENNARO_PAGES_DIR "/fixture.html", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named bytes instead of a string.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::u16string page;
    EXPECT_TRUE(DecodeUtf8(bytes, page));
    return page;
}

// Makes UTF-16 text printable in the messages of failing checks. Its conversion result is not
// checked, so it suits messages rather than comparisons.
std::string Utf8(std::u16string_view text) {
    std::string out;
    EncodeUtf8(text, out);
    return out;
}

// The tests steer the engine through its preferences and then ask one of three interfaces queried
// from that same engine. A preference set by a test therefore changes what the context producer
// answers afterwards.
class ContextServicesTest : public EngineOverDataTest {
protected:
    void SetUp() override {
        EngineOverDataTest::SetUp();
        // A failed ASSERT in the base's SetUp returns only from that function, so without this
        // check the queries below would run on an engine that may not have been made.
        if (HasFatalFailure()) return;
        ASSERT_EQ(engine_->QueryInterface(IID_IFeaturesSupported, features_.AsOutVoid()), S_OK);
        ASSERT_EQ(engine_->QueryInterface(IID_ITranslationContextProducer, producer_.AsOutVoid()),
                  S_OK);
        ASSERT_EQ(engine_->QueryInterface(IID_IQuillonFileAnalyzer, analyzer_.AsOutVoid()), S_OK);
    }
    void TearDown() override {
        // The interfaces are released before the base tears down. Left to the fixture's
        // destructor, these references to the engine would outlive that teardown.
        features_.Reset();
        producer_.Reset();
        analyzer_.Reset();
        EngineOverDataTest::TearDown();
    }

    // The context at the end of `text`, started from `initial`.
    ComPtr<IDispatch> Context(const std::u16string& text, IDispatch* initial = nullptr) {
        // The source is held in a local so that it lives through the whole call. The check on the
        // result is not fatal, so callers that go on to use the context first assert that they got
        // one.
        auto source = Source({text});
        ComPtr<IDispatch> context;
        EXPECT_EQ(producer_->BuildContext(initial, static_cast<ITranslationSource*>(source.Get()),
                                          &context),
                  S_OK);
        return context;
    }
    // Goes through the in-process engine object, because the context is passed directly to
    // TranslateWithContext. The null default translates the text as the start of a page. The
    // result is copied into a string because the view points into a Bstr that ends with this
    // method.
    std::u16string Translate(const std::u16string& text, IDispatch* context = nullptr) {
        Bstr in(text);
        Bstr out;
        EXPECT_EQ(TranslationEngine::InProcess(engine_.Get())
                      ->TranslateWithContext(in.Get(), context, &out),
                  S_OK);
        return std::u16string(out.View());
    }

    ComPtr<IFeaturesSupported> features_;
    ComPtr<ITranslationContextProducer> producer_;
    ComPtr<IQuillonFileAnalyzer> analyzer_;
};

TEST_F(ContextServicesTest, FeatureNames) {
    // The rows show that case is ignored ("TMAs" and "tmas" both give 1) and that the whole name
    // must match ("TMA" gives 0). An unknown, empty or null name is a successful call that answers
    // 0, not an error.
    const struct {
        const char16_t* name;
        LONG supported;
    } rows[] = {
        {u"TMAs", 1},
        {u"tmas", 1},
        {u"UDs", 1},
        {u"addwordtoudcommand", 1},
        {u"AddSentencesToTMA", 1},
        {u"DisableSpecificWordFromAlternateWord", 1},
        {u"InflectOtherWordFromAlternateWord", 1},
        {u"SupportAlternateSentence", 0},
        {u"TMA", 0},
        {u"", 0},
        {nullptr, 0},
    };
    for (const auto& row : rows) {
        Bstr name;
        if (row.name) name = Bstr(row.name);
        // 7 is neither of the two answers, so a call that returned S_OK without writing its result
        // would fail the next check.
        LONG supported = 7;
        EXPECT_EQ(features_->FeatureSupported(name.Get(), &supported), S_OK);
        EXPECT_EQ(supported, row.supported) << (row.name ? "named" : "null");
    }
}

TEST_F(ContextServicesTest, HasContextFollowsTheMarkupPreferences) {
    ComPtr<ITranslationPreferences2> fresh;
    ASSERT_EQ(CreateTranslationPreferences(&fresh), S_OK);
    ComPtr<IDispatch> preferences(fresh);
    // The engine is given new preferences so that the first answer comes from unset values, not
    // from anything set up earlier.
    ASSERT_EQ(engine_->put_Preferences(preferences.Get()), S_OK);
    const PreferencesAccessor accessor(preferences.Get());
    // These two are preconditions: the 0 expected below says something about unset preferences
    // only if both really are empty.
    ASSERT_EQ(accessor.GetPreferenceW(u"HTML"), u"");
    ASSERT_EQ(accessor.GetPreferenceW(u"SGML"), u"");
    LONG has = 7;
    EXPECT_EQ(producer_->HasContext(&has), S_OK);
    EXPECT_EQ(has, 0);
    // Either preference is enough, and the value need not be 1: "2" with an empty SGML gives 1,
    // while "x", which is no number, counts no more than "0" does.
    const struct {
        const char* html;
        const char* sgml;
        LONG has;
    } rows[] = {{"0", "1", 1}, {"1", "0", 1}, {"0", "0", 0}, {"2", "", 1}, {"x", "0", 0}};
    for (const auto& row : rows) {
        SetPreference("HTML", row.html);
        SetPreference("SGML", row.sgml);
        EXPECT_EQ(producer_->HasContext(&has), S_OK);
        EXPECT_EQ(has, row.has) << row.html << " " << row.sgml;
    }
}

TEST_F(ContextServicesTest, PlainPreferencesBuildNoContext) {
    SetPreference("HTML", "0");
    SetPreference("SGML", "0");
    auto source = Source({u"<UL><LI>x"});
    int marker = 0;
    // The pointer starts out non-null to prove that the call itself writes null. It is a raw
    // pointer on purpose: a ComPtr would try to release the marker, which is no COM object.
    IDispatch* context = reinterpret_cast<IDispatch*>(&marker);
    EXPECT_EQ(producer_->BuildContext(nullptr, static_cast<ITranslationSource*>(source.Get()),
                                      &context),
              S_OK);
    EXPECT_EQ(context, nullptr);
    // The preferences still ask for no context, yet a missing source is refused, so the argument
    // check does not depend on them.
    EXPECT_EQ(producer_->BuildContext(nullptr, nullptr, &context), E_INVALIDARG);
}

TEST_F(ContextServicesTest, AContextHoldsTheOpenMarkup) {
    SetPreference("HTML", "1");
    // With markup on, even empty text gives a context object, one that holds no strings. That
    // differs from the null context of plain preferences.
    const ComPtr<IDispatch> empty = Context(u"");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(ContextStringsOf(empty.Get()).empty());

    const ComPtr<IDispatch> context = Context(u"<HTML><BODY><UL><LI><B>x");
    ASSERT_TRUE(context);
    const std::vector<std::u16string> strings = ContextStringsOf(context.Get());
    // The strings are joined because the test fixes the order of the open tags, not how they are
    // divided among the strings.
    std::u16string joined;
    for (const std::u16string& s : strings) joined += s;
    const std::size_t ul = joined.find(u"<UL>");
    const std::size_t li = joined.find(u"<LI>");
    const std::size_t b = joined.find(u"<B>");
    EXPECT_NE(ul, std::u16string::npos);
    // The order checks also catch a missing LI, since no position is greater than npos. A missing
    // B would pass them, which is why it is checked separately.
    EXPECT_LT(ul, li);
    EXPECT_LT(li, b);
    EXPECT_NE(b, std::u16string::npos);

    ComPtr<IStringArrayTranslationContext> array;
    ASSERT_EQ(context->QueryInterface(IID_IStringArrayTranslationContext, array.AsOutVoid()), S_OK);
    Bstr value;
    // Valid indexes run from 0 to size - 1, so the size itself is the first one refused.
    EXPECT_EQ(array->GetString(static_cast<UINT>(strings.size()), &value), E_INVALIDARG);
    ComPtr<ITranslationContext> plain;
    EXPECT_EQ(context->QueryInterface(IID_ITranslationContext, plain.AsOutVoid()), S_OK);

    // Carried on: the second piece starts where the first ended.
    const ComPtr<IDispatch> first = Context(u"<HTML><BODY><UL>");
    const ComPtr<IDispatch> carried = Context(u"<LI><B>x", first.Get());
    // The text was cut after the UL tag, and the second context must equal the one-piece context
    // string for string, including the tags opened in the first piece.
    EXPECT_EQ(ContextStringsOf(carried.Get()), strings);
    // An initial context without the string array starts from nothing.
    auto notAContext = Source({});
    // A translation source serves here as an object that can be passed as IDispatch but is no
    // context. It must be ignored rather than fail the call.
    const ComPtr<IDispatch> fromNothing =
        Context(u"<LI><B>x", static_cast<ITranslationSource*>(notAContext.Get()));
    EXPECT_EQ(ContextStringsOf(fromNothing.Get()), ContextStringsOf(Context(u"<LI><B>x").Get()));
}

TEST_F(ContextServicesTest, AFailingReadFailsTheCallAndLeavesTheLockFree) {
    SetPreference("HTML", "1");
    auto source = Source({});
    // The source holds no text and is told to fail, and the caller must get that same error code
    // back, not a general one.
    source->failure = E_ACCESSDENIED;
    ComPtr<IDispatch> context;
    EXPECT_EQ(producer_->BuildContext(nullptr, static_cast<ITranslationSource*>(source.Get()),
                                      &context),
              E_ACCESSDENIED);
    EXPECT_FALSE(context);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(ContextServicesTest, FileNames) {
    // Only the extension of the last path element counts, in any case: "x.sgml/y" has none, and
    // neither does a bare "sgml". Other names still return S_OK, with a null document.
    const struct {
        const char16_t* name;
        bool sgml;
    } rows[] = {{u"A.SGML", true}, {u"dir/b.sgm", true}, {u"c.Sgml", true}, {u"a.html", false},
                {u"a", false},     {u"sgml", false},     {u"x.sgml/y", false}, {u"", false}};
    for (const auto& row : rows) {
        // Every row gets the same SGML text, so a difference in the result can come only from the
        // name.
        auto source = Source({u"<!DOCTYPE a PUBLIC \"p\">"});
        Bstr name(row.name);
        ComPtr<IDispatch> document;
        EXPECT_EQ(analyzer_->AnalyzeFile(name.Get(), static_cast<ITranslationSource*>(source.Get()),
                                         &document),
                  S_OK);
        EXPECT_EQ(static_cast<bool>(document), row.sgml) << Utf8(name.View());
        EXPECT_EQ(source->reads, 0);  // the name alone decides
    }
}

TEST_F(ContextServicesTest, TheDocumentTypeIsReadOnce) {
    // The declaration is split between the first two pieces, so the public identifier can be found
    // only by reading across a piece boundary.
    auto source = Source({u"<!DOCTYPE doc PUBLIC ", u"\"-//Books//DTD Book//EN\">", u"<doc>",
                          u"text</doc>"});
    Bstr name(u"A.SGML");
    ComPtr<IDispatch> object;
    ASSERT_EQ(analyzer_->AnalyzeFile(name.Get(), static_cast<ITranslationSource*>(source.Get()),
                                     &object),
              S_OK);
    ComPtr<IQuillonSGMLDocument> document;
    ASSERT_EQ(object->QueryInterface(IID_IQuillonSGMLDocument, document.AsOutVoid()), S_OK);
    Bstr first, second;
    ASSERT_EQ(document->GetDocType(&first), S_OK);
    // The count is taken after the first call, which may read from the source. The second call
    // must leave it unchanged, so it has to answer from what the document kept.
    const int reads = source->reads;
    ASSERT_EQ(document->GetDocType(&second), S_OK);
    EXPECT_EQ(source->reads, reads);
    EXPECT_EQ(first.View(), u"-//Books//DTD Book//EN");
    EXPECT_EQ(second.View(), first.View());
}

// A page translated in two jobs, the second started from the context of the
// first piece, comes out as the whole page translated in one.
TEST_F(ContextServicesTest, TwoPiecesTranslateAsTheWholePage) {
    SetPreference("HTML", "1");
    SetPreference("HTMLBaseURL", "");
    const std::u16string page = FixturePage();
    const std::u16string whole = Translate(page);
    // The cuts fall before a sentence, a list item, a link tag and a new paragraph, so the second
    // piece starts with different markup still open.
    for (const std::u16string cutBefore :
         {u" He writes a letter.", u"<LI>She reads.", u" <A HREF=", u"\n<P>I read a &lt;"}) {
        const std::size_t cut = page.find(cutBefore);
        // This must be fatal: with npos, the substr for the second piece would throw.
        ASSERT_NE(cut, std::u16string::npos);
        const std::u16string first = page.substr(0, cut);
        const std::u16string second = page.substr(cut);
        const ComPtr<IDispatch> context = Context(first);
        ASSERT_TRUE(context);
        // The first piece is used twice, once to build the context and once for its own
        // translation. Since the second piece begins with the marker itself, no character is lost
        // or repeated at the cut.
        EXPECT_EQ(Translate(first) + Translate(second, context.Get()), whole)
            << Utf8(cutBefore);
    }
}

}  // namespace
}  // namespace pennaro::testing
