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
#include "engine/ej/service/tests/RegistryFixture.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/sync/TickCount.h"

namespace pennaro::je::testing {
namespace {

using Ends = std::vector<UINT>;
using Chunks = std::vector<std::u16string>;
using pennaro::testing::RecordingErrorSink;

// Its chunks one per read, then "" for good; every read moves the tick
// clock on by msPerRead.
class PENNARO_MODULE_LOCAL ClockedSource : public CComObjectRootEx<CComMultiThreadModel>,
                                           public IDispatchImpl<ClockedSource, ITranslationSource> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<ClockedSource, ITranslationSource>(),
                                                 InterfaceEntryOf<ClockedSource, IDispatch, ITranslationSource>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT ReadCharacters(BSTR* data) override {
        if (clock != nullptr) clock->Advance(msPerRead);
        const std::u16string chunk = next < chunks.size() ? chunks[next++] : std::u16string();
        *data = SysAllocStringLen(chunk.data(), static_cast<UINT>(chunk.size()));
        return S_OK;
    }

    Chunks chunks;
    std::size_t next = 0;
    ManualTickClock* clock = nullptr;
    std::uint64_t msPerRead = 0;
};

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
        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(engine_->get_Preferences(&dispatch), S_OK);
        ComPtr<ITranslationPreferences2> prefs;
        ASSERT_EQ(dispatch.As(&prefs), S_OK);
        ASSERT_EQ(prefs->put_Preference(Bstr(tag).Get(), Bstr(value).Get()), S_OK);
    }

    static ComPtr<CComObjectNoLock<ChunkSource>> Source(const Chunks& chunks) {
        auto source = MakeCallerObject<ChunkSource>();
        source->chunks = chunks;
        return source;
    }
    IDispatch* Errors() { return static_cast<ITranslationError*>(errors_.Get()); }

    UINT Next(const Chunks& chunks, UINT startFrom) {
        const auto source = Source(chunks);
        UINT end = 0xDEAD;
        EXPECT_EQ(finder_->FindNextEnd(static_cast<ITranslationSource*>(source.Get()), startFrom, Errors(), &end),
                  S_OK);
        return end;
    }
    // The ends one call at a time, each from the end before.
    Ends EndByEnd(const Chunks& chunks, UINT startFrom = 0) {
        Ends ends;
        for (UINT at = startFrom;;) {
            const UINT end = Next(chunks, at);
            if (end == at || ends.size() > 100) return ends;
            ends.push_back(at = end);
        }
    }
    Ends Timed(IDispatch* source, UINT startFrom, UINT millisec) {
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(finder_->FindNextEndsTimed(source, startFrom, Errors(), millisec, &out), S_OK);
        EXPECT_EQ(out.vt, VT_ARRAY | VT_UI4);
        Ends ends;
        if (out.vt == (VT_ARRAY | VT_UI4)) {
            EXPECT_EQ(SafeArrayGetDim(out.parray), 1u);
            LONG lower = -1;
            EXPECT_EQ(SafeArrayGetLBound(out.parray, 1, &lower), S_OK);
            EXPECT_EQ(lower, 0);
            const ULONG count = SafeArrayElementCount(out.parray);
            for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
                UINT value = 0;
                EXPECT_EQ(SafeArrayGetElement(out.parray, &i, &value), S_OK);
                ends.push_back(value);
            }
        }
        VariantClear(&out);
        return ends;
    }
    Ends Timed(const Chunks& chunks, UINT startFrom = 0, UINT millisec = 100000) {
        const auto source = Source(chunks);
        return Timed(static_cast<ITranslationSource*>(source.Get()), startFrom, millisec);
    }

    ComPtr<IDispatch> Build(IDispatch* initial, const Chunks& chunks, HRESULT expected = S_OK) {
        const auto source = Source(chunks);
        ComPtr<IDispatch> made;
        EXPECT_EQ(contexts_->BuildContext(initial, static_cast<ITranslationSource*>(source.Get()), &made), expected);
        return made;
    }
    static std::vector<std::u16string> StringsOf(IDispatch* context) {
        std::vector<std::u16string> strings;
        ComPtr<IStringArrayTranslationContext> array;
        EXPECT_EQ(context->QueryInterface(IID_IStringArrayTranslationContext, array.AsOutVoid()), S_OK);
        if (!array) return strings;
        UINT count = 0;
        EXPECT_EQ(array->GetStringCount(&count), S_OK);
        for (UINT i = 0; i < count; ++i) {
            Bstr text;
            EXPECT_EQ(array->GetString(i, &text), S_OK);
            strings.emplace_back(BstrView(text.Get()));
        }
        Bstr past;
        EXPECT_EQ(array->GetString(count, &past), E_INVALIDARG);
        return strings;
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
    const Chunks chunks = {u"一です。", u"二です。", u"三です。", u"四です。", u"五です。", u"六です。"};
    const Ends all{4, 8, 12, 16, 20, 24};
    // Each read of the source takes 10 ms here.
    auto run = [&](std::uint64_t clockStart, UINT budget) {
        ManualTickClock clock(clockStart);
        const ScopedTickClock use(clock);
        auto source = MakeCallerObject<ClockedSource>();
        source->chunks = chunks;
        source->clock = &clock;
        source->msPerRead = 10;
        return Timed(static_cast<ITranslationSource*>(source.Get()), 0, budget);
    };
    EXPECT_EQ(run(1000, 100000), all);
    const Ends none = run(1000, 0);
    ASSERT_GE(none.size(), 1u);
    EXPECT_LT(none.size(), all.size());
    EXPECT_EQ(none, Ends(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(none.size())));
    const Ends some = run(1000, 35);
    EXPECT_GT(some.size(), none.size());
    EXPECT_LT(some.size(), all.size());
    // Just before the 32-bit count wraps, a budget means what it means
    // anywhere else: no stop at once, no running on.
    for (std::uint64_t nearWrap : {0xFFFFFFF0ull, 0xFFFFFFFFull, 0x1FFFFFFE0ull}) {
        EXPECT_EQ(run(nearWrap, 35), some) << nearWrap;
        EXPECT_EQ(run(nearWrap, 0), none) << nearWrap;
        EXPECT_EQ(run(nearWrap, 100000), all) << nearWrap;
    }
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
    EXPECT_EQ(StringsOf(context.Get()), open);
    EXPECT_EQ(StringsOf(Build(nullptr, ChunksOf(first, 3)).Get()), open);
    ComPtr<ITranslationContext> marker;
    EXPECT_EQ(context->QueryInterface(IID_ITranslationContext, marker.AsOutVoid()), S_OK);

    // The next piece starts from it.
    const ComPtr<IDispatch> next = Build(context.Get(), {u"です。</b></p>\r\n<p>次"});
    ASSERT_TRUE(next);
    EXPECT_EQ(StringsOf(next.Get()), (std::vector<std::u16string>{u"<html>", u"<body>", u"<p>"}));
    EXPECT_EQ(StringsOf(context.Get()), open);  // the first is unchanged
    const ComPtr<IDispatch> closed = Build(next.Get(), {u"</p></body></html>"});
    ASSERT_TRUE(closed);
    EXPECT_EQ(StringsOf(closed.Get()), std::vector<std::u16string>{});

    // SGML with the document type's scheme: its MARK is empty, so never
    // open; without the scheme it is an element like any other.
    CatalogTheNoteScheme();
    Put(u"HTML", u"0");
    Put(u"SGML", u"1");
    const Chunks piece = {u"<NOTE><MARK><P>私は"};
    const ComPtr<IDispatch> unknown = Build(nullptr, piece);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(StringsOf(unknown.Get()), (std::vector<std::u16string>{u"<NOTE>", u"<MARK>", u"<P>"}));
    Put(u"SGMLPublicDocTypeID", kNoteDocType);
    const ComPtr<IDispatch> note = Build(nullptr, piece);
    ASSERT_TRUE(note);
    EXPECT_EQ(StringsOf(note.Get()), (std::vector<std::u16string>{u"<NOTE>", u"<P>"}));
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
