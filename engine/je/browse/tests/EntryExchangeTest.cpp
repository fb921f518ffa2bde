// The exchange text of J-to-E entries through the manager over the built
// library: the writer's exact text, export then import into an empty user
// dictionary, the older layout and the E-to-J features read by the reader,
// cancels, and texts the reader refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/common/tests/CheckedCalls.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/je/browse/DictionaryBrowsingManager.h"
#include "engine/je/browse/EntryImporter.h"
#include "engine/je/browse/LookupResultEntries.h"
#include "engine/je/browse/tests/ForeignEntry.h"
#include "engine/je/browse/tests/JeBrowsingFixture.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::je::browse::testing {
namespace {

using ::pennaro::testing::MakeObject;
using ::pennaro::testing::RecordingErrorSink;
using ::pennaro::testing::RecordingProgress;
using Attributes = std::map<std::u16string, std::u16string>;

std::string Utf8(std::u16string_view text) {
    std::string out;
    EncodeUtf8(text, out);
    return out;
}

using ::pennaro::testing::Face;

// Lines of the text as written: each ends with CR LF.
std::u16string Lines(std::initializer_list<std::u16string_view> lines) {
    std::u16string text;
    for (std::u16string_view line : lines) text += std::u16string(line) + u"\r\n";
    return text;
}

struct EntrySpec {
    std::u16string headword, pos;
    Attributes source;
    std::vector<std::u16string> translations;
    std::map<LONG, Attributes> translationAttributes;
};

// What an entry object holds, read through its faces.
struct EntryView {
    std::u16string headword, pos;
    std::vector<std::u16string> translations;
    bool operator==(const EntryView&) const = default;
};

class JeExchange : public JeBrowsing {
  protected:
    void SetUp() override {
        JeBrowsing::SetUp();
        preferences_ = Preferences({kUserLocation, SystemLocation()});
        ASSERT_EQ(DictionaryBrowsingManager::Create(preferences_.Get(), &manager_), S_OK);
        editing_ = Face<IDictionaryBrowsing_UDEditing>(manager_.Get());
        exchange_ = Face<IDictionaryBrowsing_ExportImport>(manager_.Get());
        oneByOne_ = Face<IDictionaryBrowsing_ExportEntry>(manager_.Get());
        sink_ = MakeObject<RecordingErrorSink>();
    }
    void TearDown() override {
        editing_.Reset();
        exchange_.Reset();
        oneByOne_.Reset();
        manager_.Reset();
        JeBrowsing::TearDown();
    }
    IDispatch* Sink() { return static_cast<ITranslationError*>(sink_.Get()); }

    ComPtr<IDispatch> Entry(const EntrySpec& spec) {
        ComPtr<IDispatch> entry;
        EXPECT_EQ(editing_->NewEntry(&entry), S_OK);
        auto user = Face<IDictionaryLookupResultEntry_UDEntry>(entry.Get());
        auto vendor = Face<IDivedezDictionaryLookupResultEntry>(entry.Get());
        EXPECT_EQ(user->put_SourcePartOfSpeech(Bstr(spec.pos).Get()), S_OK);
        EXPECT_EQ(user->put_SourceInflection(Bstr(u"Base Form").Get(), Bstr(spec.headword).Get()), S_OK);
        for (const auto& [name, value] : spec.source)
            EXPECT_EQ(vendor->put_SourceAttribute(Bstr(name).Get(), Bstr(value).Get()), S_OK);
        for (std::size_t i = 0; i < spec.translations.size(); ++i)
            EXPECT_EQ(vendor->put_TranslationTranslation(static_cast<LONG>(i), Bstr(spec.translations[i]).Get()), S_OK);
        for (const auto& [index, attributes] : spec.translationAttributes)
            for (const auto& [name, value] : attributes)
                EXPECT_EQ(vendor->put_TranslationAttribute(index, Bstr(name).Get(), Bstr(value).Get()), S_OK);
        return entry;
    }

    // The entries as a VT_ARRAY | VT_DISPATCH value (null ones stay null).
    static Variant ArrayOf(const std::vector<IDispatch*>& entries) {
        Variant list;
        list.vt = VT_ARRAY | VT_DISPATCH;
        list.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(entries.size()));
        for (LONG i = 0; i < static_cast<LONG>(entries.size()); ++i)
            EXPECT_EQ(SafeArrayPutElement(list.parray, &i, entries[static_cast<std::size_t>(i)]), S_OK);
        return list;
    }

    std::u16string Export(const std::vector<IDispatch*>& entries, IDispatch* progress = nullptr) {
        Bstr text;
        EXPECT_EQ(exchange_->Export(ArrayOf(entries), progress, &text), S_OK);
        return std::u16string(text.View());
    }

    HRESULT Import(std::u16string_view text, IDispatch* progress = nullptr) {
        return exchange_->Import(Bstr(kUserLocation).Get(), Bstr(text).Get(), progress, Sink());
    }

    // The user dictionary's records, each written again one by one, sorted.
    std::vector<std::u16string> StoredBlocks() {
        std::vector<std::u16string> blocks;
        std::vector<DictionaryLookupResult> records;
        {
            VendorEngineLock lock(preferences_.Get());
            if (lock.BeginEntryEnumeration(kUserLocation))
                for (;;) {
                    DictionaryLookupResult r = lock.NextEntry(kUserLocation);
                    if (r.dictionary.empty()) break;
                    records.push_back(std::move(r));
                }
            lock.EndEntryEnumeration(kUserLocation);
        }
        for (const DictionaryLookupResult& r : records) {
            ComPtr<IDispatch> entry;
            EXPECT_EQ(CreateUDEntry(r, &entry), S_OK);
            Bstr text;
            EXPECT_EQ(oneByOne_->ExportOneEntry(entry.Get(), &text), S_OK);
            blocks.emplace_back(text.View());
        }
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }

    std::vector<LONG> Codes() const {
        std::vector<LONG> codes;
        for (const auto& e : sink_->logged) codes.push_back(e.code);
        return codes;
    }

    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> manager_;
    ComPtr<IDictionaryBrowsing_UDEditing> editing_;
    ComPtr<IDictionaryBrowsing_ExportImport> exchange_;
    ComPtr<IDictionaryBrowsing_ExportEntry> oneByOne_;
    ComPtr<RecordingErrorSink> sink_;
};

const EntrySpec kDesk{u"机", u"Noun", {{u"登録", u"マージ"}, {u"意味", u"物"}}, {u"desk"}, {}};
const EntrySpec kStudy{u"勉強する", u"Verb", {{u"登録", u"マージ"}, {u"種類", u"サ変"}}, {u"study"},
                       {{0, {{u"三単現", u"IES"}}}}};
const EntrySpec kQuiet{u"静かだ", u"Nominal Adjective", {{u"登録", u"独立"}}, {u"quiet", u"quietly"}, {}};

TEST_F(JeExchange, TheDeskEntryIsWrittenLineForLine) {
    const std::u16string expected = Lines({
        u"<?xml version=\"1.0\"?>",
        u"<DictEntryExportData version=\"1.1\">",
        u"\t<Entry>",
        u"\t\t<Language Name=\"Japanese\">",
        u"\t\t\t<POS Name=\"Noun\">",
        u"\t\t\t\t<Inflections>",
        u"\t\t\t\t\t<Base-Form>机</Base-Form>",
        u"\t\t\t\t</Inflections>",
        u"\t\t\t\t<Features>",
        u"\t\t\t\t\t<登録>マージ</登録>",
        u"\t\t\t\t\t<意味>物</意味>",
        u"\t\t\t\t\t<で前></で前>",
        u"\t\t\t\t\t<に前></に前>",
        u"\t\t\t\t</Features>",
        u"\t\t\t</POS>",
        u"\t\t</Language>",
        u"\t\t<Language Name=\"English\">",
        u"\t\t\t<POS Name=\"noun\">",
        u"\t\t\t\t<Inflections>",
        u"\t\t\t\t\t<Base-Form>desk</Base-Form>",
        u"\t\t\t\t</Inflections>",
        u"\t\t\t\t<Features>",
        u"\t\t\t\t\t<発音></発音>",
        u"\t\t\t\t\t<活用語></活用語>",
        u"\t\t\t\t\t<複数形></複数形>",
        u"\t\t\t\t\t<所有格></所有格>",
        u"\t\t\t\t\t<冠詞></冠詞>",
        u"\t\t\t\t</Features>",
        u"\t\t\t</POS>",
        u"\t\t</Language>",
        u"\t</Entry>",
        u"</DictEntryExportData>",
    });
    const auto desk = Entry(kDesk);
    EXPECT_EQ(Export({desk.Get()}), expected);
}

TEST_F(JeExchange, HeaderEntriesAndFooterMakeTheExport) {
    const auto desk = Entry(kDesk), study = Entry(kStudy), quiet = Entry(kQuiet);
    auto progress = MakeObject<RecordingProgress>();
    IDispatch* progressObject = static_cast<ISimpleTranslationProgress*>(progress.Get());
    const std::u16string whole = Export({desk.Get(), nullptr, study.Get(), quiet.Get()}, progressObject);
    Bstr header, footer;
    ASSERT_EQ(oneByOne_->GetExportHeader(&header), S_OK);
    ASSERT_EQ(oneByOne_->GetExportFooter(&footer), S_OK);
    std::u16string pieces(header.View());
    for (IDispatch* e : {desk.Get(), study.Get(), quiet.Get()}) {
        Bstr block;
        ASSERT_EQ(oneByOne_->ExportOneEntry(e, &block), S_OK);
        pieces += block.View();
    }
    pieces += footer.View();
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(progress->noted, (std::vector<INT>{1, 2, 3, 4})) << "entries counted, the null one too";
    EXPECT_EQ(progress->done, std::vector<LONG>{1});
    // Both translations of the nominal adjective, each under its own part
    // of speech; the verb's translation attribute.
    EXPECT_NE(whole.find(u"<POS Name=\"adverb\">"), std::u16string::npos);
    EXPECT_NE(whole.find(u"<Base-Form>quietly</Base-Form>"), std::u16string::npos);
    EXPECT_NE(whole.find(u"<三単現>IES</三単現>"), std::u16string::npos);
    Bstr none;
    ASSERT_EQ(oneByOne_->ExportOneEntry(nullptr, &none), S_OK);
    EXPECT_EQ(none.View(), u"");
}

TEST_F(JeExchange, AnEmptyArrayGivesThreeLinesAndNoProgress) {
    auto progress = MakeObject<RecordingProgress>();
    EXPECT_EQ(Export({}, static_cast<ISimpleTranslationProgress*>(progress.Get())),
              Lines({u"<?xml version=\"1.0\"?>", u"<DictEntryExportData version=\"1.1\">", u"</DictEntryExportData>"}));
    EXPECT_TRUE(progress->noted.empty());
    EXPECT_EQ(progress->done, std::vector<LONG>{1});
    Bstr text;
    Variant notAnArray(u"desk");
    EXPECT_EQ(exchange_->Export(notAnArray, nullptr, &text), E_INVALIDARG);
}

TEST_F(JeExchange, TextAndValuesAreEscaped) {
    const auto odd = Entry({u"<&>\"'", u"Noun", {{u"意味", u"a<b"}}, {u"desk"}, {}});
    const std::u16string text = Export({odd.Get()});
    EXPECT_NE(text.find(u"<Base-Form>&lt;&amp;&gt;&quot;&apos;</Base-Form>"), std::u16string::npos) << Utf8(text);
    EXPECT_NE(text.find(u"<意味>a&lt;b</意味>"), std::u16string::npos);
}

TEST_F(JeExchange, EntriesWithoutTheLibraryFaceDeterminersAndNoHeadword) {
    // Without the library's face: the defaults of the part of speech, and one
    // translation block (the first candidate's) from the translation's base
    // form.
    DictionaryLookupResult record = UserRecord(u"勉強", u"サ変名詞", u"study");
    record.attributes = {{u"意味", u"行為"}};
    ComPtr<IDispatch> study;
    ASSERT_EQ(CreateUDEntry(record, &study), S_OK);
    const std::u16string foreign = Export({ForeignEntry::Over(study.Get()).Get()});
    EXPECT_NE(foreign.find(u"\t\t\t\t\t<登録>マージ</登録>\r\n\t\t\t\t\t<意味></意味>\r\n"),
              std::u16string::npos)
        << Utf8(foreign);
    EXPECT_NE(foreign.find(u"<POS Name=\"noun\">\r\n\t\t\t\t<Inflections>\r\n\t\t\t\t\t"
                           u"<Base-Form>study</Base-Form>"),
              std::u16string::npos);
    EXPECT_EQ(foreign.find(u"<POS Name=\"verb\">"), std::u16string::npos);
    // A determiner's blocks are named by each translation's English part of
    // speech, and carry that part of speech's attributes.
    const auto these =
        Entry({u"此の",
               u"Determiner",
               {},
               {u"this", u"these"},
               {{0, {{u"英品詞", u"det"}}}, {1, {{u"英品詞", u"adjective"}, {u"修飾", u"後置"}}}}});
    const std::u16string determiner = Export({these.Get()});
    const std::size_t det = determiner.find(
        u"<POS Name=\"det\">\r\n\t\t\t\t<Inflections>\r\n\t\t\t\t\t"
        u"<Base-Form>this</Base-Form>\r\n\t\t\t\t</Inflections>\r\n"
        u"\t\t\t\t<Features>\r\n\t\t\t\t</Features>");
    const std::size_t adjective = determiner.find(u"<POS Name=\"adjective\">");
    EXPECT_NE(det, std::u16string::npos) << Utf8(determiner);
    ASSERT_NE(adjective, std::u16string::npos);
    EXPECT_LT(det, adjective);
    EXPECT_NE(determiner.find(u"<修飾>後置</修飾>", adjective), std::u16string::npos);
    // ...which an entry without the library's face cannot give.
    Bstr refused;
    EXPECT_EQ(
        exchange_->Export(ArrayOf({ForeignEntry::Over(these.Get()).Get()}), nullptr, &refused),
        E_NOINTERFACE);
    // No headword: an empty base form.
    const auto nameless = Entry({u"", u"Noun", {}, {u"desk"}, {}});
    EXPECT_NE(Export({nameless.Get()})
                  .find(u"<POS Name=\"Noun\">\r\n\t\t\t\t<Inflections>\r\n"
                        u"\t\t\t\t\t<Base-Form></Base-Form>"),
              std::u16string::npos);
}

TEST_F(JeExchange, ExportedEntriesComeBackFromAnImport) {
    const auto desk = Entry(kDesk), study = Entry(kStudy), quiet = Entry(kQuiet);
    const std::u16string text = Export({desk.Get(), study.Get(), quiet.Get()});
    std::vector<std::u16string> written;
    for (IDispatch* e : {desk.Get(), study.Get(), quiet.Get()}) {
        Bstr block;
        ASSERT_EQ(oneByOne_->ExportOneEntry(e, &block), S_OK);
        written.emplace_back(block.View());
    }
    std::sort(written.begin(), written.end());

    auto progress = MakeObject<RecordingProgress>();
    IDispatch* progressObject = static_cast<ISimpleTranslationProgress*>(progress.Get());
    ASSERT_EQ(Import(text, progressObject), S_OK);
    EXPECT_TRUE(sink_->logged.empty()) << "first code " << (sink_->logged.empty() ? 0 : sink_->logged[0].code);
    EXPECT_EQ(StoredBlocks(), written);
    EXPECT_EQ(progress->done, std::vector<LONG>{1});
    ASSERT_FALSE(progress->noted.empty());
    EXPECT_LE(static_cast<std::size_t>(progress->noted.back()), text.size());

    // Again: every entry is already there.
    ASSERT_EQ(Import(text), S_OK);
    EXPECT_EQ(Codes(), (std::vector<LONG>{199, 199, 199}));
    EXPECT_EQ(StoredBlocks(), written);
}

TEST_F(JeExchange, ACancelKeepsTheEntriesStoredSoFar) {
    const auto desk = Entry(kDesk), study = Entry(kStudy), quiet = Entry(kQuiet);
    const std::u16string text = Export({desk.Get(), study.Get(), quiet.Get()});
    // The root's children: the line end before each Entry, then the Entry;
    // the fourth note comes after the second entry.
    class CancelOnFourth : public RecordingProgress {
      public:
        HRESULT NoteBytesProcessed(INT n) override {
            noted.push_back(n);
            return noted.size() == 4 ? E_ABORT : S_OK;
        }
    };
    auto progress = MakeObject<CancelOnFourth>();
    EXPECT_EQ(Import(text, static_cast<ISimpleTranslationProgress*>(progress.Get())), S_OK);
    EXPECT_EQ(progress->noted.size(), 4u);
    EXPECT_EQ(progress->done, std::vector<LONG>{0});
    EXPECT_EQ(StoredBlocks().size(), 2u);

    // A progress object without the progress face ends the import at its
    // first note.
    auto notProgress = MakeObject<RecordingErrorSink>();
    EXPECT_EQ(Import(text, static_cast<ITranslationError*>(notProgress.Get())), E_NOINTERFACE);
    // Only user dictionaries that may be written.
    EXPECT_EQ(exchange_->Import(Bstr(SystemLocation()).Get(), Bstr(text).Get(), nullptr, Sink()), E_INVALIDARG);
}

TEST_F(JeExchange, TextsTheReaderRefuses) {
    const std::u16string entry =
        u"<Entry><Language Name=\"Japanese\"><POS Name=\"Noun\"><Inflections><Base-Form>机</Base-Form>"
        u"</Inflections></POS></Language><Language Name=\"English\"><POS Name=\"noun\"><Inflections>"
        u"<Base-Form>desk</Base-Form></Inflections></POS></Language></Entry>";
    const std::u16string refused[] = {
        u"<DictEntryExportData>" + entry,  // not well-formed
        u"<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><DictEntryExportData>" + entry +
            u"<Entry>&x;</Entry></DictEntryExportData>",
        u"<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        u"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        u"<DictEntryExportData>" + entry + u"<Entry>&d;</Entry></DictEntryExportData>",
        u"<!DOCTYPE DictEntryExportData><DictEntryExportData>" + entry + u"</DictEntryExportData>",
    };
    for (const std::u16string& text : refused) {
        sink_->logged.clear();
        auto progress = MakeObject<RecordingProgress>();
        EXPECT_EQ(Import(text, static_cast<ISimpleTranslationProgress*>(progress.Get())), E_FAIL);
        ASSERT_EQ(sink_->logged.size(), 1u);
        EXPECT_EQ(sink_->logged[0].summary.rfind(u"The import text is not a dictionary entry document (", 0), 0u)
            << Utf8(sink_->logged[0].summary);
        EXPECT_TRUE(progress->done.empty());
        EXPECT_TRUE(StoredBlocks().empty());
    }
    // The same entry in a plain document is stored.
    ASSERT_EQ(Import(u"<DictEntryExportData>" + entry + u"</DictEntryExportData>"), S_OK);
    EXPECT_EQ(StoredBlocks().size(), 1u);
    // Another root imports nothing and is no failure.
    EXPECT_EQ(Import(u"<Other>" + entry + u"</Other>"), S_OK);
}

// The reader with the entries it would store kept for reading.
class KeepingImporter : public MyImporter {
  public:
    using MyImporter::MyImporter;
    void CommitEntry(IDispatch* entry) override { kept.emplace_back(entry); }
    std::vector<ComPtr<IDispatch>> kept;
};

class JeExchangeReading : public JeExchange {
  protected:
    // The one entry the text holds.
    ComPtr<IDispatch> Read(std::u16string_view text) {
        KeepingImporter importer(manager_.Get(), kUserLocation, nullptr, nullptr);
        importer.ImportText(text);
        EXPECT_EQ(importer.kept.size(), 1u);
        return importer.kept.empty() ? ComPtr<IDispatch>() : importer.kept[0];
    }
    static std::u16string SourcePOS(IDispatch* e) {
        Bstr text;
        EXPECT_EQ(Face<IDictionaryLookupResultEntry_UDEntry>(e)->get_SourcePartOfSpeech(&text),
                  S_OK);
        return std::u16string(text.View());
    }
    static std::u16string Headword(IDispatch* e) {
        Bstr text;
        EXPECT_EQ(Face<IDictionaryLookupResultEntry_UDEntry>(e)->get_SourceInflection(
                      Bstr(u"Base Form").Get(), &text),
                  S_OK);
        return std::u16string(text.View());
    }
    static std::u16string SA(IDispatch* e, std::u16string_view name) {
        Bstr text;
        EXPECT_EQ(Face<IDivedezDictionaryLookupResultEntry>(e)->get_SourceAttribute(
                      Bstr(name).Get(), &text),
                  S_OK);
        return std::u16string(text.View());
    }
    static std::u16string TA(IDispatch* e, LONG index, std::u16string_view name) {
        Bstr text;
        EXPECT_EQ(Face<IDivedezDictionaryLookupResultEntry>(e)->get_TranslationAttribute(
                      index, Bstr(name).Get(), &text),
                  S_OK);
        return std::u16string(text.View());
    }
    static std::u16string TT(IDispatch* e, LONG index) {
        Bstr text;
        EXPECT_EQ(
            Face<IDivedezDictionaryLookupResultEntry>(e)->get_TranslationTranslation(index, &text),
            S_OK);
        return std::u16string(text.View());
    }
};

std::u16string Document(std::u16string_view version, std::u16string_view entryBody) {
    std::u16string root = u"<DictEntryExportData";
    if (!version.empty()) root += u" version=\"" + std::u16string(version) + u"\"";
    return root + u">\n  <Entry>\n" + std::u16string(entryBody) + u"\n  </Entry>\n</DictEntryExportData>";
}

TEST(JeOlderLayoutNames, PartsOfSpeechOfTheOtherEngine) {
    const struct {
        std::u16string_view name, source, translation, english;
    } rows[] = {
        // name; MapOldSourcePOS, MapOldTranslationPOS and
        // MapSourcePOSToEnglishPOS of it
        {u"Noun", u"Noun", u"noun", u"noun"},
        {u"Verb", u"Verb", u"verb", u"verb"},
        {u"Adjective", u"Adjective", u"adjective", u"adjective"},
        {u"Adjectival Verb", u"Nominal Adjective", u"adjective", u""},
        {u"Nominal Adjective", u"", u"", u"adjective"},
        {u"Determiner", u"Determiner", u"adjective", u"adjective"},
        {u"Adverb", u"Adverb", u"adverb", u"adverb"},
        {u"Conjunction", u"Special", u"", u""},
        {u"Prefix", u"Special", u"", u""},
        {u"Special", u"", u"", u""},
        {u"Suffix", u"Counting Suffix", u"quant", u""},
        {u"Counting Suffix", u"", u"", u"quant"},
        {u"noun", u"", u"", u""},
        {u"", u"", u"", u""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MapOldSourcePOS(row.name), row.source) << Utf8(row.name);
        EXPECT_EQ(MapOldTranslationPOS(row.name), row.translation) << Utf8(row.name);
        EXPECT_EQ(MapSourcePOSToEnglishPOS(row.name), row.english) << Utf8(row.name);
    }
}

TEST_F(JeExchangeReading, TheOlderLayoutOfTheOtherEngine) {
    const std::u16string japanese =
        u"<Language Name=\"Japanese\"><POS>Adjectival Verb</POS>"
        u"<Inflections><Base-Form>静かだ</Base-Form><Past>静かだった</Past></Inflections><SubPOS>x</SubPOS></Language>";
    const std::u16string english =
        u"<Language Name=\"English\"><POS>Conjunction</POS><Inflections><Base-Form>quiet</Base-Form></Inflections>"
        u"</Language>";
    const auto sourceFirst = Read(Document(u"1.0", japanese + english));
    ASSERT_TRUE(sourceFirst);
    EXPECT_EQ(SourcePOS(sourceFirst.Get()), u"Nominal Adjective");
    EXPECT_EQ(Headword(sourceFirst.Get()), u"静かだ");
    EXPECT_EQ(TA(sourceFirst.Get(), 0, u"英品詞"), u"adjective") << "taken from the source part of speech";
    EXPECT_EQ(TT(sourceFirst.Get(), 0), u"quiet");
    const auto englishFirst = Read(Document(u"1.0", english + japanese));
    ASSERT_TRUE(englishFirst);
    EXPECT_EQ(TA(englishFirst.Get(), 0, u"英品詞"), u"");
    EXPECT_EQ(SourcePOS(englishFirst.Get()), u"Nominal Adjective");
}

TEST_F(JeExchangeReading, LanguagesPositionsAndComments) {
    const std::u16string japanese =
        u"<Language Name=\"Japanese\"><POS Name=\"Noun\"><Inflections><Base-Form>机</Base-Form></Inflections>"
        u"<Features><意味>物</意味></Features></POS></Language>";
    // Lower-case japanese is another language.
    const auto ignored = Read(Document(u"1.1", japanese + u"<Language Name=\"japanese\"><POS Name=\"Verb\"/></Language>"));
    ASSERT_TRUE(ignored);
    EXPECT_EQ(SourcePOS(ignored.Get()), u"Noun");
    EXPECT_EQ(SA(ignored.Get(), u"意味"), u"物");
    // White space between elements numbers nothing; a comment does.
    const std::u16string translations =
        u"<Language Name=\"English\">\n\t<POS Name=\"noun\">\n\t\t<Inflections>\n\t\t\t<Base-Form>desk</Base-Form>\n"
        u"\t\t</Inflections>\n\t\t<Features>\n\t\t\t<複数形>S</複数形>\n\t\t</Features>\n\t</POS>\n"
        u"\t<POS Name=\"verb\"><Inflections><Base-Form>file</Base-Form></Inflections></POS>\n</Language>";
    const auto spaced = Read(Document(u"", japanese + translations));
    ASSERT_TRUE(spaced);
    EXPECT_EQ(TT(spaced.Get(), 0), u"desk");
    EXPECT_EQ(TA(spaced.Get(), 0, u"複数形"), u"S");
    EXPECT_EQ(TA(spaced.Get(), 0, u"#text"), u"") << "indentation is not an attribute";
    EXPECT_EQ(TA(spaced.Get(), 1, u"英品詞"), u"verb");
    EXPECT_EQ(TT(spaced.Get(), 1), u"file");
    const auto commented = Read(Document(
        u"1.1", japanese + u"<Language Name=\"English\"><!-- first --><POS Name=\"noun\"><Inflections>"
                           u"<Base-Form>desk</Base-Form></Inflections></POS></Language>"));
    ASSERT_TRUE(commented);
    EXPECT_EQ(TT(commented.Get(), 0), u"");
    EXPECT_EQ(TT(commented.Get(), 1), u"desk");
    // Text beside the attribute elements is an attribute of the text node's name.
    const auto beside = Read(Document(u"1.1",
                                      u"<Language Name=\"Japanese\"><POS "
                                      u"Name=\"Noun\"><Features>x<意味>物</意味></Features></POS>"
                                      u"</Language>"));
    ASSERT_TRUE(beside);
    EXPECT_EQ(SA(beside.Get(), u"#text"), u"x");
    EXPECT_EQ(SA(beside.Get(), u"意味"), u"物");
    // Word features before the English Language element are cleared by it;
    // after it they stay.
    const std::u16string english =
        u"<Language Name=\"English\"><POS "
        u"Name=\"noun\"><Inflections><Base-Form>desk</Base-Form></Inflections>"
        u"</POS></Language>";
    const std::u16string article =
        u"<WordFeatures><Noun-Article-Tag>1</Noun-Article-Tag></WordFeatures>";
    const auto before = Read(Document(u"1.1", article + english));
    const auto after = Read(Document(u"1.1", english + article));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(TA(before.Get(), 0, u"冠詞"), u"");
    EXPECT_EQ(TA(after.Get(), 0, u"冠詞"), u"THE");
    EXPECT_EQ(TT(after.Get(), 0), u"desk");
    // A later Japanese Language element clears what the features set.
    const auto cleared = Read(Document(u"1.1", u"<WordFeatures><Verb-J-inf-type>10</Verb-J-inf-type></WordFeatures>" +
                                                   japanese + u"<LearningData><Base-Form>1.0</Base-Form></LearningData>"));
    ASSERT_TRUE(cleared);
    EXPECT_EQ(SA(cleared.Get(), u"種類"), u"");
}

TEST_F(JeExchangeReading, WordFeaturesOfTheOtherEngine) {
    const struct {
        std::u16string features;  // children of WordFeatures
        bool source;              // the source attribute, else translation 0's
        std::u16string name, value;
    } rows[] = {
        {u"<Verb-past>went</Verb-past><Verb-past-participle>gone</Verb-past-participle>", false, u"過過分",
         u"/went/gone"},
        {u"<Verb-past-participle>gone</Verb-past-participle><Verb-past>went</Verb-past>", false, u"過過分", u"/went"},
        {u"<Verb-past>went</Verb-past><Verb-past-pp>1</Verb-past-pp>", false, u"過過分", u"Z"},
        {u"<Verb-J-inf-type>10</Verb-J-inf-type>", true, u"種類", u"一段"},
        {u"<Verb-J-inf-type>11</Verb-J-inf-type>", true, u"種類", u""},
        {u"<Verb-J-inf-type>abc</Verb-J-inf-type>", true, u"種類", u""},
        {u"<Verb-J-inf-type> 3</Verb-J-inf-type>", true, u"種類", u"五段"},
        {u"<Verb-J-inf-type>20</Verb-J-inf-type>", true, u"種類", u"サ変"},
        {u"<Verb-J-inf-type>12</Verb-J-inf-type>", true, u"種類", u"カ変"},
        {u"<Verb-E-adv>up</Verb-E-adv>", false, u"副詞辞", u"up"},
        {u"<Verb-E-adv>Up</Verb-E-adv>", false, u"副詞補", u"Up"},
        {u"<Verb-E-adv>upward</Verb-E-adv>", false, u"副詞補", u"upward"},
        {u"<Noun-Article-Tag>3</Noun-Article-Tag>", false, u"冠詞", u"無"},
        {u"<Noun-Article-Tag>1</Noun-Article-Tag><Noun-Article-Tag>5</Noun-Article-Tag>", false, u"冠詞", u"THE"},
        {u"<Verb-head-pronunciation></Verb-head-pronunciation>", false, u"発音", u"C"},
        {u"<Noun-HeadPronunciation-Tag>1</Noun-HeadPronunciation-Tag>", false, u"発音", u"V"},
        {u"<Verb-ing-form>1</Verb-ing-form>", false, u"現在分", u"Z"},
        {u"<Noun-Plural-Tag>children</Noun-Plural-Tag>", false, u"複数形", u"/children"},
        {u"<Noun-Plural-Tag>mice</Noun-Plural-Tag><Noun-eNumberType-Tag>2</Noun-eNumberType-Tag>", false, u"複数形",
         u"P"},
        {u"<Adjective-comparative-Tag>better</Adjective-comparative-Tag>"
         u"<Adjective-superlative-Tag>best</Adjective-superlative-Tag>",
         false, u"比較", u"/better/best"},
        {u"<Adverb-inflection-Tag>2</Adverb-inflection-Tag>", false, u"比較", u"M"},
        {u"<Adverb-inflection-Tag>3</Adverb-inflection-Tag>", false, u"比較", u""},
        {u"<Verb-HeadPosition>2</Verb-HeadPosition>", false, u"活用語", u"2"},
        {u"<Noun-HeadPosition-Tag>2</Noun-HeadPosition-Tag>", false, u"活用語", u"2"},
        {u"<Suffix-e-article-Tag>1</Suffix-e-article-Tag><Unknown-Tag>1</Unknown-Tag>", false, u"冠詞", u""},
    };
    for (const auto& row : rows) {
        const auto entry = Read(Document(u"1.1", u"<WordFeatures>" + row.features + u"</WordFeatures>"));
        ASSERT_TRUE(entry);
        EXPECT_EQ(row.source ? SA(entry.Get(), row.name) : TA(entry.Get(), 0, row.name), row.value)
            << "row " << (&row - rows);
    }
    const auto adverb =
        Read(Document(u"1.1", u"<WordFeatures><Adjective-e-adv-lex-Tag>quickly</Adjective-e-adv-lex-Tag></WordFeatures>"));
    ASSERT_TRUE(adverb);
    EXPECT_EQ(TT(adverb.Get(), 1), u"quickly");
    EXPECT_EQ(TA(adverb.Get(), 1, u"英品詞"), u"adverb");
}

TEST_F(JeExchangeReading, SemanticClassesOfTheFirstSlot) {
    const auto timeThenPlace = Read(Document(
        u"1.1", u"<Semantics><Slot Name=\"0\"><a>Food</a></Slot><Slot Name=\"1\"><a>Time</a><a>Place name</a></Slot>"
                u"<Slot><a>Tools</a></Slot></Semantics>"));
    ASSERT_TRUE(timeThenPlace);
    EXPECT_EQ(SA(timeThenPlace.Get(), u"意味"), u"時間");
    EXPECT_EQ(SA(timeThenPlace.Get(), u"種類"), u"地名");
    EXPECT_EQ(SourcePOS(timeThenPlace.Get()), u"ProperNoun");
    const auto placeThenTime =
        Read(Document(u"1.1", u"<Semantics><Slot Name=\"1\"><a>Place name</a><a>Time</a></Slot></Semantics>"));
    ASSERT_TRUE(placeThenTime);
    EXPECT_EQ(SA(placeThenTime.Get(), u"意味"), u"") << "種類 is set: later atoms do nothing";
    const auto classFirst = Read(Document(u"1.1", u"<WordFeatures><Verb-J-inf-type>1</Verb-J-inf-type></WordFeatures>"
                                                  u"<Semantics><Slot Name=\"1\"><a>Time</a></Slot></Semantics>"));
    ASSERT_TRUE(classFirst);
    EXPECT_EQ(SA(classFirst.Get(), u"意味"), u"");
    EXPECT_EQ(SA(classFirst.Get(), u"種類"), u"五段");
    const auto food = Read(Document(u"1.1", u"<Semantics><Slot Name=\"1\"><a>Tools</a><a>Food</a></Slot></Semantics>"));
    ASSERT_TRUE(food);
    EXPECT_EQ(SA(food.Get(), u"意味"), u"") << "Food has no Japanese class";
}

}  // namespace
}  // namespace pennaro::je::browse::testing
