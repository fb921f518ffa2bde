// The entry exchange text: the writer over entries of tables, and export
// and import through the browsing manager over a user dictionary.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/DictionaryBrowsingSchema.h"
#include "engine/ej/browse/DictionaryBrowsingSingleEntry.h"
#include "engine/ej/browse/ManagerExporter.h"
#include "engine/ej/browse/LearningCounts.h"
#include "engine/ej/browse/ManagerImporter.h"
#include "engine/ej/browse/UDStandaloneEntry.h"
#include "engine/ej/browse/UserEntryFromGroup.h"
#include "engine/ej/browse/tests/BrowsingFixture.h"
#include "engine/common/tests/BrowsingTestObjects.h"
#include "engine/ej/browse/tests/EntryCalls.h"
#include "engine/ej/browse/tests/TableResultEntry.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "engine/ej/userdict/UserEntryPhrase.h"
#include "platform/com/Activation.h"
#include "platform/com/SafeArray.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::browse::testing {
namespace {

using U = IDictionaryLookupResultEntry_UDEntry_EJ;
using pennaro::testing::RecordingErrorSink;
using pennaro::testing::RecordingProgress;

std::u16string Utf16(std::string_view utf8) {
    std::u16string out;
    DecodeUtf8(utf8, out);
    return out;
}

using TableEntry = ComPtr<CComObject<TableResultEntry>>;

TableEntry Walk() {
    auto e = MakeTestObject<TableResultEntry>();
    e->texts = {{u"SourcePartOfSpeech", u"Verb"}, {u"TranslationPartOfSpeech", u"Verb"}};
    e->sourceForms = {{u"Infinitive", u"walk"}, {u"Past", u"walked"}, {u"Past Participle", u"walked"},
                      {u"3rd Person", u"walks"}, {u"Present Participle", u"walking"}};
    e->translationForms = {{u"Verb Base Form", u"歩く"}};
    return e;
}

class ExchangeWriter : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(CreateDictionaryBrowsingSchema(&schema_), S_OK); }
    std::u16string Export(const std::vector<ComPtr<IUnknown>>& entries) {
        return DictionaryEntriesExporter(schema_.Get()).ExportEntries(entries);
    }
    std::u16string One(const TableEntry& e) {
        return Export({ComPtr<IUnknown>(static_cast<IDictionaryLookupResultEntry*>(e.Get()))});
    }
    static bool Has(const std::u16string& text, std::u16string_view piece) {
        return text.find(piece) != std::u16string::npos;
    }
    ComPtr<IDispatch> schema_;
};

TEST_F(ExchangeWriter, TheVerbExampleByteForByte) {
    std::ifstream file(std::string(BROWSE_TEST_DATA) + "/WalkVerbExport.xml", std::ios::binary);
    std::stringstream expected;
    expected << file.rdbuf();
    ASSERT_FALSE(expected.str().empty());
    EXPECT_EQ(One(Walk()), Utf16(expected.str()));
}

TEST_F(ExchangeWriter, Lines) {
    EXPECT_EQ(Export({}), u"<?xml version=\"1.0\"?>\r\n<DictEntryExportData version=\"1.0\">\r\n</DictEntryExportData>\r\n");
    // Header, each entry and footer give the export.
    DictionaryEntriesExporter exporter(schema_.Get());
    auto a = Walk(), b = Walk();
    b->texts[u"SourcePartOfSpeech"] = u"Noun";
    const std::vector<ComPtr<IUnknown>> both = {static_cast<IDictionaryLookupResultEntry*>(a.Get()),
                                                static_cast<IDictionaryLookupResultEntry*>(b.Get())};
    EXPECT_EQ(exporter.ExportHeader() + exporter.ExportEntry(both[0].Get()) + exporter.ExportEntry(both[1].Get()) +
                  exporter.ExportFooter(),
              Export(both));

    auto empty = Walk();
    empty->texts[u"SourcePartOfSpeech"] = u"";
    EXPECT_TRUE(Has(One(empty), u"\t\t\t<POS></POS>\r\n\t\t\t<Inflections>\r\n\t\t\t</Inflections>\r\n"));

    const struct {
        const char16_t* property;
        const char16_t* value;
        const char16_t* line;  // null: no line
    } attributes[] = {
        {u"SourceSubPartOfSpeech", u"Unknown", nullptr},
        {u"SourceSubPartOfSpeech", u"", nullptr},
        {u"SourceSubPartOfSpeech", u"unknown", u"<SubPOS>unknown</SubPOS>"},
        {u"SourceInflectionPattern", u"Irregular", u"<InflectionPattern>Irregular</InflectionPattern>"},
        {u"SourceGender", u"Unknown", nullptr},
        {u"TranslationDialect", u"Kansai", u"<Dialect>Kansai</Dialect>"},
    };
    for (const auto& r : attributes) {
        auto e = Walk();
        e->texts[r.property] = r.value;
        const std::u16string text = One(e);
        if (r.line) {
            EXPECT_TRUE(Has(text, r.line)) << std::string(r.property, r.property + 5);
        } else {
            EXPECT_FALSE(Has(text, u"<SubPOS>") || Has(text, u"<Gender>"));
        }
    }

    auto special = Walk();
    special->sourceForms[u"Infinitive"] = u"a&b<c>\"d'e";
    EXPECT_TRUE(Has(One(special), u"<Infinitive>a&amp;b&lt;c&gt;&quot;d&apos;e</Infinitive>"));

    auto atoms = Walk();
    atoms->slots[u"1"] = {u"human", u"animate"};
    EXPECT_TRUE(Has(One(atoms), u"<Slot Name=\"1\">\r\n\t\t\t\t<I-0>human</I-0>\r\n\t\t\t\t<I-1>animate</I-1>\r\n\t\t\t</Slot>"));
    auto adverb = Walk();
    adverb->texts[u"SourcePartOfSpeech"] = u"Adverb";
    EXPECT_FALSE(Has(One(adverb), u"Semantics"));  // no slots for the part of speech

    // Counts only where they differ from their defaults, "%f" formatted.
    EXPECT_FALSE(Has(One(Walk()), u"LearningData"));
    auto learned = Walk();
    learned->counts[u"Past"] = 0.25f;
    learned->counts[u"3rd Person"] = 0.0f;  // its default
    EXPECT_TRUE(Has(One(learned), u"\t\t<LearningData>\r\n\t\t\t<Past>0.250000</Past>\r\n\t\t</LearningData>\r\n"));
    EXPECT_EQ(FormatLearningCount(-0.5f), u"-0.500000");
}

TEST_F(ExchangeWriter, ProgressCountsEveryObject) {
    auto progress = MakeTestObject<RecordingProgress>();
    progress->answer = E_FAIL;  // never stops an export
    auto entry = Walk();
    ComPtr<IDispatch> notAnEntry;
    ASSERT_EQ(CreateDictionaryBrowsingSchema(&notAnEntry), S_OK);
    MyExporter exporter(schema_.Get(), static_cast<ISimpleTranslationProgress*>(progress.Get()));
    const std::u16string text = exporter.ExportEntries(
        {static_cast<IDictionaryLookupResultEntry*>(entry.Get()), notAnEntry, static_cast<IDictionaryLookupResultEntry*>(entry.Get())});
    EXPECT_EQ(progress->noted, (std::vector<INT>{1, 2, 3}));
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 3 + 2 * 29 - 6);  // two entries
    EXPECT_FALSE(Has(text, u"PreferredPOS"));
    EXPECT_FALSE(Has(text, u"Postposition"));
}

// The exported count of an entry whose default is not 0 comes back as the
// same learned value, however often it travels: export writes
// shown(d + t(1 - d)), import reads y = x|x| and stores the t that gives y
// over d (kept as the file keeps it, value x 2048 rounded down).
TEST(ExchangeLearning, LearnedValuesTravelOverNonZeroDefaults) {
    const struct {
        float d, t;
    } rows[] = {{0.25f, 0.5f}, {0.25f, -0.5f}, {-0.3f, 0.4f}, {-0.3f, -0.9f}, {0.0f, 0.25f}};
    for (const auto& r : rows) {
        float t = std::floor(r.t * 2048) / 2048;
        const float start = t;
        for (int trip = 0; trip < 3; ++trip) {
            const std::u16string text = FormatLearningCount(ShownOfLinear(LinearWithLearned(r.d, t)));
            const float x = std::stof(std::string(text.begin(), text.end()));
            const float y = LinearOfExportedCount(x);
            t = static_cast<float>(std::lround(LearnedValueFor(r.d, y) * 2048)) / 2048;  // as the record keeps it
        }
        EXPECT_EQ(t, start) << r.d << " " << r.t;
    }
    // A default of 0 stores y itself, as the text gives it.
    EXPECT_FLOAT_EQ(LearnedValueFor(0.0f, 0.25f), 0.25f);
}

// ---------------------------------------------------------------- through the manager

class ExchangeThroughManager : public BrowsingFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        BrowsingFixture::SetUp();
        AddUserEntries(users_ + "/target.MQUEJ", {});
        PreferencesAccessor(prefs_.Get()).PutDictionaryList({kMainLocation, kUserLocation, kTarget});
        ASSERT_EQ(DictionaryBrowsingManager::Create(prefsDispatch_.Get(), &manager_), S_OK);
        sink_ = MakeTestObject<RecordingErrorSink>();
    }
    void TearDown() override {
        SetImportTestHook({});
        manager_ = nullptr;
        BrowsingFixture::TearDown();
        CoUninitialize();
    }
    static constexpr char16_t kTarget[] = u"file:///target.MQUEJ";
    ComPtr<IDictionaryBrowsing_ExportImport> Exchange() { return Face<IDictionaryBrowsing_ExportImport>(manager_.Get()); }
    HRESULT Import(std::u16string_view text, IDispatch* progress = nullptr, std::u16string_view name = kTarget) {
        sink_->logged.clear();
        return Exchange()->Import(Bstr(name).Get(), Bstr(text).Get(), progress,
                                  static_cast<ITranslationError*>(sink_.Get()));
    }
    std::vector<UDEntryInOSS_EX> Target() {
        std::vector<UDEntryInOSS_EX> entries;
        UDFile_EX_50 store(users_ + "/target.MQUEJ", false);
        for (auto at = store.Begin(); !at.AtEnd(); at.Advance()) entries.push_back(at.Current());
        return entries;
    }
    std::vector<LONG> Codes() const {
        std::vector<LONG> codes;
        for (const auto& e : sink_->logged) codes.push_back(e.code);
        return codes;
    }
    ComPtr<IDispatch> UserResult(const std::string& word) {
        const PreferencesHandle handle = Handle();
        const Dictionary_EX user = handle->Record()->options.dictionaries[1];
        const FinePOS_EX fp = FinePOSOf(user, word);
        return CreateLookupResultEntry(handle, fp, FirstParaphrase(fp), user).front();
    }
    std::u16string ExportOf(const std::vector<ComPtr<IDispatch>>& entries) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(entries.size()));
        for (LONG i = 0; i < static_cast<LONG>(entries.size()); ++i) SafeArrayPutElement(array, &i, entries[i].Get());
        Variant list;
        list.vt = VT_ARRAY | VT_DISPATCH;
        list.parray = array;
        Bstr text;
        EXPECT_EQ(Exchange()->Export(list, nullptr, &text), S_OK);
        return std::u16string(text.View());
    }
    static std::u16string Document(std::u16string_view entries) {
        return u"<?xml version=\"1.0\"?>\r\n<DictEntryExportData version=\"1.0\">" + std::u16string(entries) +
               u"</DictEntryExportData>";
    }
    static std::u16string NounEntry(std::u16string_view singular, std::u16string_view translation,
                                    std::u16string_view extra = u"") {
        return u"<Entry><Language Name=\"English\"><POS>Noun</POS><Inflections><Singular>" + std::u16string(singular) +
               u"</Singular></Inflections></Language><Language Name=\"Japanese\"><POS>Noun</POS><Inflections>"
               u"<Noun-Base-Form>" + std::u16string(translation) + u"</Noun-Base-Form></Inflections></Language>" +
               std::u16string(extra) + u"</Entry>";
    }

    ComPtr<IDispatch> manager_;
    ComPtr<RecordingErrorSink> sink_;
};

TEST_F(ExchangeThroughManager, EntriesTravelBetweenDictionaries) {
    const auto glimp = UserResult("glimp");
    const auto mouse = UserResult("mouse");
    const std::u16string text = ExportOf({glimp, mouse});
    ASSERT_EQ(Import(text), S_OK) << Codes().size();
    const auto target = Target();
    ASSERT_EQ(target.size(), 2u);
    UDFile_EX_50 source(userPath_, false);
    for (const auto& entry : target) EXPECT_TRUE(source.ContainsEqualEntry(entry));
    // Again: both are equal to stored entries, reported and skipped.
    ASSERT_EQ(Import(text), S_OK);
    EXPECT_EQ(Codes(), (std::vector<LONG>{152, 152}));
    EXPECT_EQ(Target().size(), 2u);
    Bstr suffix;
    ASSERT_EQ(Exchange()->get_FileSuffix(&suffix), S_OK);
    EXPECT_EQ(suffix.View(), u".xml");
    Variant single;
    single.vt = VT_DISPATCH;
    single.pdispVal = glimp.Get();
    glimp->AddRef();
    Bstr none;
    EXPECT_EQ(Exchange()->Export(single, nullptr, &none), E_INVALIDARG);
}

TEST_F(ExchangeThroughManager, WhatTheReaderRecognises) {
    const struct {
        const char* what;
        std::u16string text;
        HRESULT answer;
        std::size_t entries;
    } rows[] = {
        {"empty", u"", E_FAIL, 0},
        {"not XML", u"<Entry>", E_FAIL, 0},
        {"root in another case", u"<dictentryexportdata>" + NounEntry(u"cat", u"猫") + u"</dictentryexportdata>", S_OK, 0},
        {"root with a prefix", u"<x:DictEntryExportData xmlns:x=\"urn:x\">" + NounEntry(u"cat", u"猫") +
                                   u"</x:DictEntryExportData>", S_OK, 0},
        {"plain", Document(NounEntry(u"cat", u"猫")), S_OK, 1},
        {"comments and white space", Document(u"\r\n\t<!-- a comment -->\r\n" + NounEntry(u"cat", u"猫") + u"\r\n"), S_OK, 1},
        {"a document type", u"<!DOCTYPE DictEntryExportData>" + Document(NounEntry(u"cat", u"猫")), E_FAIL, 0},
        {"an external DTD", u"<!DOCTYPE DictEntryExportData SYSTEM \"/etc/passwd\">" + Document(NounEntry(u"cat", u"猫")),
         E_FAIL, 0},
        {"an entity", u"<!DOCTYPE d [<!ENTITY e \"cat\">]>" + Document(NounEntry(u"&e;", u"猫")), E_FAIL, 0},
        {"an external entity", u"<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + Document(NounEntry(u"&e;", u"猫")),
         E_FAIL, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Import(r.text), r.answer) << r.what;
        EXPECT_EQ(Target().size(), r.entries) << r.what;
        if (r.answer == S_OK && r.entries == 0) {
            EXPECT_TRUE(sink_->logged.empty()) << r.what;
        }
        if (r.entries != 0) {  // the next row starts empty again
            ComPtr<IDispatch> editing = manager_;
            auto e = Face<IDictionaryBrowsing_UDEditing>(editing.Get());
            ComPtr<IDispatch> cat;
            ASSERT_EQ(e->NewEntry(&cat), S_OK);
            UDEntryEJPtr c(cat.Get());
            c.SetSourcePartOfSpeech(u"Noun");
            c.SetSourceInflection(u"Singular", u"cat");
            c.SetTranslationInflection(u"Noun Base Form", u"猫");
            c.SetTranslationPartOfSpeech(u"Noun");
            ASSERT_EQ(e->UpdateEntry(Bstr(kTarget).Get(), cat.Get(), nullptr, nullptr), S_OK) << r.what;
        }
    }
}

TEST_F(ExchangeThroughManager, NamesAndOrderInsideAnEntry) {
    const std::u16string verb =
        u"<Entry><Language Name=\"English\"><Inflections><Infinitive>lost</Infinitive></Inflections>"  // before POS
        u"<POS>Verb</POS><SubPOS>Transitive</SubPOS><Inflections><Infinitive>glide</Infinitive>"
        u"<Infinitive>second</Infinitive><Xrd-Person>glides</Xrd-Person></Inflections></Language>"
        u"<Language Name=\"Spanish\"><POS>Noun</POS></Language>"
        u"<Language Name=\"Japanese\"><POS>Verb</POS><Inflections><Verb-Base-Form>滑る</Verb-Base-Form></Inflections>"
        u"</Language><PreferredPOSX/><Postposition1>を</Postposition1><Postposition3>に</Postposition3></Entry>";
    ASSERT_EQ(Import(Document(verb)), S_OK);
    const auto target = Target();
    ASSERT_EQ(target.size(), 1u) << (sink_->logged.empty() ? 0 : sink_->logged[0].code);
    const UDEntryInOSS_EX& e = target[0];
    EXPECT_EQ(e.GrossPOS(), 4);
    EXPECT_EQ(e.SourceForm(0), u"glide");  // the first of two, and not the one before the POS
    EXPECT_EQ(e.SourceForm(3), u"glides");
    EXPECT_EQ(e.AlwaysUse(), 1u);
    EXPECT_EQ(e.Postposition(0), u"を");
    EXPECT_EQ(e.Postposition(1), u"");
    EXPECT_TRUE(sink_->logged.empty());
}

TEST_F(ExchangeThroughManager, FaultsOfSingleEntries) {
    UserEntryCategory transitive;
    transitive.partOfSpeech = UserEntryPOS::Verb;
    transitive.verbSubtype = 1;
    const std::u16string first = ConvertCp932ToWideString(GetKanaPostpositionMenu(transitive).front().c_str());
    auto verb = [](std::u16string_view infinitive, std::u16string_view sub) {
        return u"<Entry><Language Name=\"English\"><POS>Verb</POS><SubPOS>" + std::u16string(sub) +
               u"</SubPOS><Inflections><Infinitive>" + std::u16string(infinitive) +
               u"</Infinitive></Inflections></Language><Language Name=\"Japanese\"><POS>Verb</POS><Inflections>"
               u"<Verb-Base-Form>見る</Verb-Base-Form></Inflections></Language></Entry>";
    };
    ASSERT_EQ(Import(Document(verb(u"regard", u"Transitive"))), S_OK);
    ASSERT_EQ(Target().size(), 1u);
    EXPECT_EQ(Target()[0].Postposition(0), first);
    EXPECT_EQ(Codes(), std::vector<LONG>{151});
    EXPECT_EQ(sink_->logged[0].severity, 2);

    ASSERT_EQ(Import(Document(verb(u"behold", u"Sideways"))), S_OK);
    EXPECT_EQ(Codes(), (std::vector<LONG>{124, 153}));
    const std::u16string special =
        u"<Entry><Language Name=\"English\"><POS>Special</POS></Language></Entry><Entry/>";
    ASSERT_EQ(Import(Document(special)), S_OK);
    ASSERT_FALSE(sink_->logged.empty());
    EXPECT_EQ(sink_->logged[0].code, 154);
    EXPECT_EQ(sink_->logged[0].severity, 3);
    EXPECT_EQ(Target().size(), 1u);
    EXPECT_EQ(Import(Document(NounEntry(u"cat", u"猫")), nullptr, u"file:///nowhere.MQUEJ"), E_INVALIDARG);
    EXPECT_EQ(Import(Document(NounEntry(u"cat", u"猫")), nullptr, kMainLocation), E_INVALIDARG);
}

TEST_F(ExchangeThroughManager, LearningCountsOnImport) {
    const struct {
        const char16_t* value;
        HRESULT answer;
        bool stored;
        float learned;
    } rows[] = {
        {u"0.500000", S_OK, true, 0.25f},  {u"-0.500000", S_OK, true, -0.25f}, {u"0.000000", S_OK, true, 0.0f},
        {u"abc", S_OK, true, 0.0f},        {u"1.500000", E_INVALIDARG, false, 0.0f},
    };
    int word = 0;
    for (const auto& r : rows) {
        const std::u16string singular = u"thing" + std::u16string(1, static_cast<char16_t>(u'a' + word++));
        const std::u16string learning = u"<LearningData><Singular>" + std::u16string(r.value) + u"</Singular></LearningData>";
        EXPECT_EQ(Import(Document(NounEntry(singular, u"物", learning))), r.answer) << std::string(r.value, r.value + 3);
        bool found = false;
        for (const auto& e : Target()) {
            if (e.SourceForm(0) != singular) continue;
            found = true;
            EXPECT_FLOAT_EQ(UserEntryLearnedValue(e.LearningCount(0), e.LearningFlags(0)), r.learned);
        }
        EXPECT_EQ(found, r.stored);
    }
    // Before the Language element there are no names to match yet.
    const std::u16string early = u"<Entry><LearningData><Singular>0.500000</Singular></LearningData>"
                                 u"<Language Name=\"English\"><POS>Noun</POS><Inflections><Singular>early</Singular>"
                                 u"</Inflections></Language><Language Name=\"Japanese\"><POS>Noun</POS><Inflections>"
                                 u"<Noun-Base-Form>早</Noun-Base-Form></Inflections></Language></Entry>";
    ASSERT_EQ(Import(Document(early)), S_OK);
    for (const auto& e : Target()) {
        if (e.SourceForm(0) == u"early") {
            EXPECT_EQ(UserEntryLearnedValue(e.LearningCount(0), e.LearningFlags(0)), 0.0f);
        }
    }
}

TEST_F(ExchangeThroughManager, ExportedLearningComesBack) {
    // Learned in the source dictionary, exported, imported, exported again.
    const PreferencesHandle handle = Handle();
    const Dictionary_EX user = handle->Record()->options.dictionaries[1];
    const FinePOS_EX third = FinePOSOf(user, "glimps");
    user.GetLearningInterface(true)->SetLearned(third, FirstParaphrase(third), 0.5f);
    const std::u16string first = ExportOf({UserResult("glimp")});
    EXPECT_NE(first.find(u"<Xrd-Person>0.707107</Xrd-Person>"), std::u16string::npos);
    ASSERT_EQ(Import(first), S_OK);
    const auto target = Target();
    ASSERT_EQ(target.size(), 1u);
    EXPECT_NEAR(UserEntryLearnedValue(target[0].LearningCount(3), target[0].LearningFlags(3)), 0.5f, 1.0f / 2048);
}

TEST_F(ExchangeThroughManager, ProgressAndCancel) {
    auto progress = MakeTestObject<RecordingProgress>();
    progress->answer = E_ABORT;
    IDispatch* p = static_cast<ISimpleTranslationProgress*>(progress.Get());
    const std::u16string text = Document(NounEntry(u"cat", u"猫") + NounEntry(u"dog", u"犬"));
    EXPECT_EQ(Import(text, p), S_OK);
    ASSERT_EQ(Target().size(), 1u);  // the first is kept
    EXPECT_EQ(Target()[0].SourceForm(0), u"cat");
    EXPECT_EQ(progress->done, std::vector<LONG>{0});
    EXPECT_EQ(progress->noted.size(), 1u);
    EXPECT_LE(static_cast<std::size_t>(progress->noted[0]), text.size());

    // An export's progress object cannot stop it, and hears Done(1).
    auto exporting = MakeTestObject<RecordingProgress>();
    exporting->answer = E_FAIL;
    Variant list;
    list.vt = VT_ARRAY | VT_DISPATCH;
    list.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 0);
    Bstr out;
    EXPECT_EQ(Exchange()->Export(list, static_cast<ISimpleTranslationProgress*>(exporting.Get()), &out), S_OK);
    EXPECT_EQ(exporting->done, std::vector<LONG>{1});
}

}  // namespace
}  // namespace pennaro::browse::testing
