// The engine's sentence ends (ISentenceEndFinder3) and translation contexts
// (ITranslationContextProducer): positions in the caller's characters with
// every line break two, starts inside a line break, the time budget on the
// tick clock across its wrap, failures, and the open elements a context
// carries from one piece of a page to the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/common/ProgramFolder.h"
#include "engine/common/markup/MarkupSchemeCache.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/common/tests/SentenceEndCalls.h"
#include "engine/ej/service/tests/RegistryFixture.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace pennaro::je::testing {
namespace {

using Ends = pennaro::testing::SentenceEnds;
using Chunks = std::vector<std::u16string>;
using pennaro::testing::ContextStringsOf;
using pennaro::testing::ExpectTheBudgetOnTheTickClock;
using pennaro::testing::NextEnd;
using pennaro::testing::RecordingErrorSink;
using pennaro::testing::TimedEnds;

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class JeSentenceEndsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
        ASSERT_EQ(CreateTranslationEngine(&engine_), S_OK);
        ASSERT_EQ(engine_.As(&finder_), S_OK);
        ASSERT_EQ(engine_.As(&contexts_), S_OK);
        errors_ = pennaro::testing::MakeObject<RecordingErrorSink>();
    }
    void TearDown() override {
        finder_.Reset();
        contexts_.Reset();
        engine_.Reset();
        SetEngineProgramFolderOverride("");
        CoUninitialize();
    }

    void Put(std::u16string_view tag, std::u16string_view value) {
        ASSERT_EQ(PutEnginePreference(engine_.Get(), tag, value), S_OK);
    }

    static ComPtr<CComObjectNoLock<ChunkSource>> Source(const Chunks& chunks) {
        auto source = MakeCallerObject<ChunkSource>();
        source->chunks = chunks;
        return source;
    }
    IDispatch* Errors() { return static_cast<ITranslationError*>(errors_.Get()); }

    UINT Next(const Chunks& chunks, UINT startFrom) {
        const auto source = Source(chunks);
        return NextEnd(finder_.Get(), static_cast<ITranslationSource*>(source.Get()), startFrom, Errors());
    }
    Ends EndByEnd(const Chunks& chunks, UINT startFrom = 0) {
        return pennaro::testing::EndByEnd(finder_.Get(), startFrom, [&] { return Source(chunks); }, Errors());
    }
    Ends Timed(const Chunks& chunks, UINT startFrom = 0, UINT millisec = 100000) {
        const auto source = Source(chunks);
        return TimedEnds(finder_.Get(), static_cast<ITranslationSource*>(source.Get()), startFrom, millisec,
                         Errors());
    }

    ComPtr<IDispatch> Build(IDispatch* initial, const Chunks& chunks, HRESULT expected = S_OK) {
        const auto source = Source(chunks);
        ComPtr<IDispatch> made;
        EXPECT_EQ(contexts_->BuildContext(initial, static_cast<ITranslationSource*>(source.Get()), &made), expected);
        return made;
    }
    LONG HasContext() {
        LONG result = -1;
        EXPECT_EQ(contexts_->HasContext(&result), S_OK);
        return result;
    }

    ComPtr<ITranslationEngine3> engine_;
    ComPtr<ISentenceEndFinder3> finder_;
    ComPtr<ITranslationContextProducer> contexts_;
    ComPtr<RecordingErrorSink> errors_;
};

constexpr char kCatalogKey[] = "Software\\Quillon Corp.\\PennaroV6\\SGMLCatalog";
constexpr char16_t kNoteDocType[] = u"-//Acme//DTD Note//EN";

// A markup scheme whose NOTE elements break sentences and whose MARK is
// empty, named in the SGML catalog under kNoteDocType.
void CatalogTheNoteScheme() {
    // A name of its own: other test programs write their schemes beside it.
    const std::string scheme = ::testing::TempDir() + "/je-sentence-ends-" + std::to_string(getpid()) + ".sgm";
    {
        std::ofstream file(scheme);
        file << "<QUILLONSGML VERSION=0.0>\n<TAG NAME=\"NOTE\" BREAKING>\n<TAG NAME=\"MARK\" EMPTY>\n";
    }
    pennaro::testing::SetRegistryString(HKEY_CURRENT_USER, kCatalogKey, "DocTypes0", Narrow(kNoteDocType));
    pennaro::testing::SetRegistryString(HKEY_CURRENT_USER, kCatalogKey, "FilePath0", scheme);
    MarkupSchemeCache::Process().Clear();
}

TEST_F(JeSentenceEndsTest, PlainEndsCountEveryLineBreakAsTwo) {
    EXPECT_EQ(Timed({u"私は学生です。彼は先生です。"}), (Ends{7, 14}));
    // A blank line ends a sentence; the end mark stays after its last
    // character, and the next sentence starts with the line breaks.
    const Ends expected{5, 15};
    const struct {
        const char* name;
        Chunks chunks;
    } rows[] = {
        {"CR LF", {u"一行目です\r\n\r\n二行目です。"}},
        {"LF", {u"一行目です\n\n二行目です。"}},
        {"CR", {u"一行目です\r\r二行目です。"}},
        {"CR | LF", {u"一行目です\r", u"\n\r", u"\n二行目です。"}},
        {"small chunks", ChunksOf(u"一行目です\r\n\r\n二行目です。", 2)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Timed(row.chunks), expected) << row.name;
        EXPECT_EQ(EndByEnd(row.chunks), expected) << row.name;
    }
    // The blanks after the last sentence are none.
    EXPECT_EQ(Timed({u"私は学生です。  \r\n"}), (Ends{7}));
    EXPECT_EQ(Next({u"私は学生です。  \r\n"}, 7), 7u);
}

TEST_F(JeSentenceEndsTest, AStartInsideALineBreakSkipsItWhole) {
    const Chunks text = {u"一行目です\r\n\r\n二行目です。"};
    // 6 falls between the CR and the LF of the first break.
    EXPECT_EQ(Next(text, 5), 15u);
    EXPECT_EQ(Next(text, 6), 15u);
    EXPECT_EQ(Timed(text, 6), (Ends{15}));
    EXPECT_EQ(Next(text, 7), 15u);
    EXPECT_EQ(Next(text, 10), 15u);  // inside 二行目です。: the rest of it
    EXPECT_EQ(Next(text, 15), 15u);
    EXPECT_EQ(Next(text, 40), 40u);
    EXPECT_EQ(Timed(text, 15), Ends{});
    EXPECT_EQ(Timed(text, 40), Ends{});
}

TEST_F(JeSentenceEndsTest, MarkupEndsCountTheTagsAndLineBreaksOfTheSource) {
    // Markup between sentences ends a piece of its own, as the markup
    // translation cuts it; a line break inside a sentence does not end it.
    Put(u"HTML", u"1");
    const std::u16string page = u"<p>私は学生です。</p><p>彼は\r\n先生です。</p>\r\n";
    const Ends expected{3, 10, 14, 17, 26, 30};
    EXPECT_EQ(Timed({page}), expected);
    EXPECT_EQ(Timed(ChunksOf(page, 3)), expected);
    EXPECT_EQ(EndByEnd({page}), expected);
    EXPECT_EQ(Timed({page}, 10), (Ends{14, 17, 26, 30}));
    EXPECT_EQ(Next({page}, 20), 26u);  // a start inside the CR LF before 先生
    EXPECT_TRUE(errors_->logged.empty());

    // SGML with the scheme of the document type: its NOTE breaks.
    CatalogTheNoteScheme();
    Put(u"HTML", u"0");
    Put(u"SGML", u"1");
    const std::u16string note = u"<NOTE>私は学生です。</NOTE><NOTE>彼は\r\n先生です。</NOTE>";
    const Ends withoutScheme = Timed({note});
    Put(u"SGMLPublicDocTypeID", kNoteDocType);
    const Ends noteEnds{6, 13, 20, 26, 35, 42};
    EXPECT_EQ(Timed({note}), noteEnds);
    EXPECT_EQ(EndByEnd({note}), noteEnds);
    EXPECT_NE(withoutScheme, noteEnds);
    EXPECT_TRUE(errors_->logged.empty());
}

TEST_F(JeSentenceEndsTest, TheBudgetOnTheTickClockAcrossItsWrap) {
    ExpectTheBudgetOnTheTickClock(finder_.Get(),
                                  {u"一です。", u"二です。", u"三です。", u"四です。", u"五です。", u"六です。"},
                                  {4, 8, 12, 16, 20, 24});
}

TEST_F(JeSentenceEndsTest, EmptySourcesNullArgumentsAndFailures) {
    // An empty source: an empty VT_UI4 array (Timed checks its type and
    // bounds) and the start back.
    EXPECT_EQ(Timed(Chunks{}), Ends{});
    EXPECT_EQ(Timed({u""}, 5), Ends{});
    EXPECT_EQ(Next({}, 0), 0u);
    EXPECT_EQ(Timed({u"  \r\n "}), Ends{});

    UINT end = 7;
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(finder_->FindNextEnd(nullptr, 0, Errors(), &end), E_INVALIDARG);
    EXPECT_EQ(end, 7u);
    EXPECT_EQ(finder_->FindNextEndsTimed(nullptr, 0, Errors(), 0, &out), E_INVALIDARG);
    EXPECT_EQ(out.vt, VT_EMPTY);
    const auto source = Source({u"私は学生です。"});
    EXPECT_EQ(finder_->FindNextEnd(static_cast<ITranslationSource*>(source.Get()), 0, Errors(), nullptr), E_POINTER);
    EXPECT_TRUE(errors_->logged.empty());

    // A failing read: reported as a thrown HRESULT; FindNextEnd answers
    // E_FAIL, FindNextEndsTimed the HRESULT.
    source->failure = E_ACCESSDENIED;
    IDispatch* failing = static_cast<ITranslationSource*>(source.Get());
    EXPECT_EQ(finder_->FindNextEnd(failing, 0, Errors(), &end), E_FAIL);
    EXPECT_EQ(finder_->FindNextEndsTimed(failing, 0, Errors(), 0, &out), E_ACCESSDENIED);
    ASSERT_EQ(errors_->logged.size(), 2u);
    for (const auto& logged : errors_->logged) {
        EXPECT_EQ(logged.severity, 3);
        EXPECT_EQ(logged.code, 13);
    }
    // Without an error interface the result is the same.
    EXPECT_EQ(finder_->FindNextEnd(failing, 0, nullptr, &end), E_FAIL);
}

TEST_F(JeSentenceEndsTest, HasContextByTheMarkupSwitches) {
    const struct {
        const char16_t* html;
        const char16_t* sgml;
        LONG expected;
    } rows[] = {
        {u"0", u"0", 0}, {u"1", u"0", 1}, {u"0", u"1", 1}, {u"1", u"1", 1}, {u"", u"", 0}, {u"2", u"0", 1},
    };
    for (const auto& row : rows) {
        Put(u"HTML", row.html);
        Put(u"SGML", row.sgml);
        EXPECT_EQ(HasContext(), row.expected) << Narrow(row.html) << "/" << Narrow(row.sgml);
    }
}

TEST_F(JeSentenceEndsTest, TheContextHoldsTheOpenElementsFromPieceToPiece) {
    // Markup off: no context.
    Put(u"HTML", u"0");
    Put(u"SGML", u"0");
    EXPECT_FALSE(Build(nullptr, {u"<p>私は"}));

    Put(u"HTML", u"1");
    const std::u16string first = u"<html><body><p>私は<b>学生";
    const std::vector<std::u16string> open = {u"<html>", u"<body>", u"<p>", u"<b>"};
    const ComPtr<IDispatch> context = Build(nullptr, {first});
    ASSERT_TRUE(context);
    EXPECT_EQ(ContextStringsOf(context.Get()), open);
    EXPECT_EQ(ContextStringsOf(Build(nullptr, ChunksOf(first, 3)).Get()), open);
    ComPtr<ITranslationContext> marker;
    EXPECT_EQ(context->QueryInterface(IID_ITranslationContext, marker.AsOutVoid()), S_OK);

    // The next piece starts from it.
    const ComPtr<IDispatch> next = Build(context.Get(), {u"です。</b></p>\r\n<p>次"});
    ASSERT_TRUE(next);
    EXPECT_EQ(ContextStringsOf(next.Get()), (std::vector<std::u16string>{u"<html>", u"<body>", u"<p>"}));
    EXPECT_EQ(ContextStringsOf(context.Get()), open);  // the first is unchanged
    const ComPtr<IDispatch> closed = Build(next.Get(), {u"</p></body></html>"});
    ASSERT_TRUE(closed);
    EXPECT_EQ(ContextStringsOf(closed.Get()), std::vector<std::u16string>{});

    // SGML with the document type's scheme: its MARK is empty, so never
    // open; without the scheme it is an element like any other.
    CatalogTheNoteScheme();
    Put(u"HTML", u"0");
    Put(u"SGML", u"1");
    const Chunks piece = {u"<NOTE><MARK><P>私は"};
    const ComPtr<IDispatch> unknown = Build(nullptr, piece);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(ContextStringsOf(unknown.Get()), (std::vector<std::u16string>{u"<NOTE>", u"<MARK>", u"<P>"}));
    Put(u"SGMLPublicDocTypeID", kNoteDocType);
    const ComPtr<IDispatch> note = Build(nullptr, piece);
    ASSERT_TRUE(note);
    EXPECT_EQ(ContextStringsOf(note.Get()), (std::vector<std::u16string>{u"<NOTE>", u"<P>"}));
}

TEST_F(JeSentenceEndsTest, BuildContextArgumentsAndFailures) {
    Put(u"HTML", u"1");
    ASSERT_EQ(engine_->put_ErrorInterface(Errors()), S_OK);
    IDispatch* untouched = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(contexts_->BuildContext(nullptr, nullptr, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, reinterpret_cast<IDispatch*>(0x1));
    const auto source = Source({u"<p>"});
    EXPECT_EQ(contexts_->BuildContext(nullptr, static_cast<ITranslationSource*>(source.Get()), nullptr), E_POINTER);
    EXPECT_TRUE(errors_->logged.empty());

    // A failing read goes to the engine's error interface; the call fails.
    source->failure = E_ACCESSDENIED;
    ComPtr<IDispatch> made;
    EXPECT_EQ(contexts_->BuildContext(nullptr, static_cast<ITranslationSource*>(source.Get()), &made), E_FAIL);
    EXPECT_FALSE(made);
    ASSERT_EQ(errors_->logged.size(), 1u);
    EXPECT_EQ(errors_->logged[0].severity, 3);
    EXPECT_EQ(errors_->logged[0].code, 13);
}

}  // namespace
}  // namespace pennaro::je::testing
