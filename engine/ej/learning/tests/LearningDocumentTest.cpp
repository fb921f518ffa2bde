#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "engine/ej/learning/LearningDataExporter.h"
#include "engine/ej/learning/LearningDataImporter.h"
#include "engine/ej/learning/tests/LearningFixtures.h"
#include "platform/com/HResult.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

using test::ReadLearningDocument;

const std::u16string kHead =
    u"<?xml version=\"1.0\"?>\r\n<DictionaryUserWeightsData version=\"3.0\">\r\n";
const std::u16string kTail = u"</DictionaryUserWeightsData>\r\n";

std::u16string Document(const std::u16string& entries,
                        const std::u16string& rootStart =
                            u"<DictionaryUserWeightsData version=\"3.0\">",
                        const std::u16string& rootEnd = u"</DictionaryUserWeightsData>") {
    return u"<?xml version=\"1.0\"?>\r\n" + rootStart + u"\r\n" + entries + rootEnd + u"\r\n";
}

std::u16string Entry(const std::u16string& source, const std::u16string& features,
                     const std::u16string& translation, const std::u16string& weight) {
    return u"\t<Entry>\r\n\t\t<SourceText>" + source + u"</SourceText>\r\n\t\t<SourceFeatures>" +
           features + u"</SourceFeatures>\r\n\t\t<TranslationKey>" + translation +
           u"</TranslationKey>\r\n\t\t<LearningWeight>" + weight +
           u"</LearningWeight>\r\n\t</Entry>\r\n";
}

TEST(LearningDocument, AnEmptyStoreWritesExactlyThreeLines) {
    const LearningDocument document = WriteLearningDocument({});
    EXPECT_EQ(document.text, kHead + kTail);
    EXPECT_EQ(document.skippedKeys, 0u);
}

TEST(LearningDocument, EntriesAreWrittenInKeyOrderWithEscapedText) {
    LearnedValues values;
    values[{u"b<&>\"'", u"N/", u"2"}] = -1.0f;
    values[{u"a", u"N/x", u"10"}] = 0.50125f;
    const LearningDocument document = WriteLearningDocument(values);
    EXPECT_EQ(document.text, kHead + Entry(u"a", u"N/x", u"10", u"0.501250") +
                                 Entry(u"b&lt;&amp;&gt;&quot;&apos;", u"N/", u"2", u"-1.000000") +
                                 kTail);
}

TEST(LearningDocument, WeightsArePrintedAsPercentF) {
    const float values[] = {0.50125f, -1.0f, 0.0f, 1.0f, 4e-7f, -4e-7f, 0.1234565f, 123456.0f};
    for (float value : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(value));
        EXPECT_EQ(FormatLearningWeight(value),
                  std::u16string(expected, expected + std::char_traits<char>::length(expected)));
    }
    EXPECT_EQ(FormatLearningWeight(0.50125f), u"0.501250");
    EXPECT_EQ(FormatLearningWeight(-1.0f), u"-1.000000");
}

TEST(LearningDocument, ATinyValueReadsBackAsZero) {
    LearnedValues values;
    values[{u"a", u"N/", u"1"}] = 4e-7f;
    const LearnedValues read = ReadLearningDocument(WriteLearningDocument(values).text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->second, 0.0f);
}

TEST(LearningDocument, SpecialCharactersAndCarriageReturnsRoundTrip) {
    LearnedValues values;
    values[{u"a<b&c", u"N/>\"'", u"1"}] = 0.25f;
    values[{u"line\r\nend\rx", u"N/\t", u"2"}] = 0.5f;
    values[{u"line\nend\nx", u"N/\t", u"2"}] = 0.75f;  // differs from the one above
    const LearningDocument document = WriteLearningDocument(values);
    const LearnedValues read = ReadLearningDocument(document.text);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read.at({u"a<b&c", u"N/>\"'", u"1"}), 0.25f);
    EXPECT_EQ(read.at({u"line\r\nend\rx", u"N/\t", u"2"}), 0.5f);
    EXPECT_EQ(read.at({u"line\nend\nx", u"N/\t", u"2"}), 0.75f);
}

TEST(LearningDocument, TheReaderTakesOnlyTheDocumentsItShould) {
    const std::u16string entry = Entry(u"a", u"N/", u"1", u"0.5");
    const struct {
        const char* name;
        std::u16string text;
        std::size_t count;
    } rows[] = {
        {"as written", Document(entry), 1},
        {"lower-case root",
         Document(entry, u"<dictionaryuserweightsdata version=\"3.0\">",
                  u"</dictionaryuserweightsdata>"),
         0},
        {"prefixed root",
         Document(entry, u"<x:DictionaryUserWeightsData xmlns:x='urn:x' version=\"3.0\">",
                  u"</x:DictionaryUserWeightsData>"),
         0},
        {"root without version",
         Document(entry, u"<DictionaryUserWeightsData>", u"</DictionaryUserWeightsData>"), 0},
        {"other version, no dictionary",
         Document(entry, u"<DictionaryUserWeightsData version=\"2.0\">",
                  u"</DictionaryUserWeightsData>"),
         1},
        {"entry nested deeper", Document(u"<Group>" + entry + u"</Group>"), 0},
        {"lower-case entry", Document(u"<entry><SourceText>a</SourceText></entry>" + entry), 1},
        {"entry without TranslationKey",
         Document(u"<Entry><SourceText>a</SourceText><SourceFeatures>N/</SourceFeatures>"
                  u"<LearningWeight>1</LearningWeight></Entry>"),
         0},
        {"entry with an empty SourceFeatures", Document(Entry(u"a", u"", u"1", u"0.5")), 0},
        {"comments and other elements between",
         Document(u"<!-- c --><Other/>" + entry + u"<?pi x?>"), 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ReadLearningDocument(row.text).size(), row.count) << row.name;
    }
}

TEST(LearningDocument, WeightsScanAsPercentF) {
    const struct {
        std::u16string text;
        float value;
    } rows[] = {
        {u"abc", 0.0f},     {u"0.501250", 0.50125f}, {u"-1.000000", -1.0f},
        {u"  0.25x", 0.25f}, {u"1e-1", 0.1f},         {u"", 0.0f},
        {u"+0.5", 0.5f},    {u"\uFF11", 0.0f},       {u".5", 0.5f},
    };
    for (const auto& row : rows) {
        const LearnedValues read =
            ReadLearningDocument(Document(Entry(u"a", u"N/", u"1", row.text)));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read.begin()->second, row.value) << ::testing::PrintToString(row.text);
    }
    // A weight that does not scan keeps that of an earlier LearningWeight.
    const LearnedValues kept = ReadLearningDocument(Document(
        u"<Entry><SourceText>a</SourceText><SourceFeatures>N/</SourceFeatures>"
        u"<TranslationKey>1</TranslationKey><LearningWeight>0.75</LearningWeight>"
        u"<LearningWeight>abc</LearningWeight></Entry>"));
    EXPECT_EQ(kept.begin()->second, 0.75f);
}

TEST(LearningDocument, TheLaterOfTwoEqualKeysAndOfTwoEqualChildrenWins) {
    const LearnedValues read = ReadLearningDocument(
        Document(Entry(u"a/b", u"c", u"1", u"0.25") + Entry(u"a", u"b/c", u"1", u"0.5") +
                 u"<Entry><SourceText>z</SourceText><SourceText>y</SourceText>"
                 u"<SourceFeatures>N/</SourceFeatures><TranslationKey>1</TranslationKey>"
                 u"<LearningWeight>0.125</LearningWeight></Entry>"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at({u"a", u"b/c", u"1"}), 0.5f);
    EXPECT_EQ(read.at({u"y", u"N/", u"1"}), 0.125f);
}

TEST(LearningDocument, OlderVersionsRederiveSourceFeaturesThroughTheDictionary) {
    const Dictionary_EX dictionary = test::MakeLearningFixtureDictionary();
    const std::u16string entries = Entry(u"bank", u"OLD", u"7", u"0.1") +    // N/Xa
                                   Entry(u"bank", u"OLD", u"8", u"0.2") +    // ADJ/Yb
                                   Entry(u"bank", u"OLD", u"99", u"0.3") +   // no such serial
                                   Entry(u"river", u"OLD", u"7", u"0.4") +   // serial elsewhere
                                   Entry(u"nothere", u"OLD", u"9", u"0.5");  // no such word
    const auto read = [&](const std::u16string& version, const Dictionary_EX& with) {
        LearnedValues values = ReadLearningDocument(
            Document(entries, u"<DictionaryUserWeightsData version=\"" + version + u"\">"),
            with);
        std::vector<std::u16string> features;
        for (const auto& [key, value] : values) features.push_back(key.sourceFeatures);
        return features;
    };
    // In key order: the re-derived ADJ and N keys of bank sort before bank/OLD/99.
    EXPECT_EQ(read(u"2.0", dictionary),
              (std::vector<std::u16string>{u"ADJ/Yb", u"N/Xa", u"OLD", u"OLD", u"OLD"}));
    EXPECT_EQ(read(u"3.0", dictionary),
              (std::vector<std::u16string>{u"OLD", u"OLD", u"OLD", u"OLD", u"OLD"}));
    EXPECT_EQ(read(u"2.0", Dictionary_EX()),
              (std::vector<std::u16string>{u"OLD", u"OLD", u"OLD", u"OLD", u"OLD"}));
}

TEST(LearningDocument, MalformedTextThrowsEFailAndStoresNothing) {
    int stored = 0;
    LearningDataImporter importer([&](const LearningKey&, float) { ++stored; });
    const std::u16string text = Document(Entry(u"a", u"N/", u"1", u"0.5")).substr(0, 120);
    try {
        importer.Parse(text);
        ADD_FAILURE() << "no exception";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_FAIL);
    }
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(importer.SizeLimit(), kLearningFileSizeLimit);
}

// Random code page 932 text: ASCII (the special characters included),
// half-width katakana and double-byte characters.
std::string RandomCp932(std::mt19937& random, int maxCharacters, bool lowerFirst = false) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(1, maxCharacters)(random);
    for (int i = 0; i < count; ++i) {
        if (i == 0 && lowerFirst) {
            text += static_cast<char>('a' + random() % 26);
            continue;
        }
        switch (random() % 3) {
        case 0:
            text += static_cast<char>(0x20 + random() % 0x5F);
            break;
        case 1:
            text += static_cast<char>(0xA1 + random() % 0x3F);
            break;
        default: {
            static const unsigned char leads[] = {0x82, 0x83, 0x88, 0x89, 0x8A, 0x93, 0x9F, 0xE0};
            text += static_cast<char>(leads[random() % std::size(leads)]);
            unsigned trail = 0x40 + random() % 0xBC;
            if (trail >= 0x7F) ++trail;
            text += static_cast<char>(trail);
        }
        }
    }
    return text;
}

TEST(LearningDocument, TenThousandRandomKeysRoundTrip) {
    std::mt19937 random(62);
    LearnedValues values;
    while (values.size() < 10000) {
        const std::string headword = RandomCp932(random, 8);
        const std::string feature0 = RandomCp932(random, 6, random() % 2 == 0);
        const std::string feature1 = RandomCp932(random, 4, true);
        LearningKey key;
        key.sourceText = ConvertCp932ToWideString((headword + feature1).c_str());
        key.sourceFeatures = ConvertCp932ToWideString(("N/" + feature0).c_str());
        const std::string serial = std::to_string(static_cast<int>(random() % 2000000) - 1000000);
        key.translationKey.assign(serial.begin(), serial.end());
        char weight[32];
        std::snprintf(weight, sizeof weight, "%.6f",
                      std::uniform_int_distribution<int>(-1000000, 1000000)(random) / 1e6);
        values[key] = std::strtof(weight, nullptr);
    }
    const LearningDocument document = WriteLearningDocument(values);
    EXPECT_EQ(document.skippedKeys, 0u);
    const LearnedValues read = ReadLearningDocument(document.text);
    ASSERT_EQ(read.size(), values.size());
    auto a = values.begin();
    for (auto b = read.begin(); b != read.end(); ++a, ++b) {
        ASSERT_EQ(a->first.sourceText, b->first.sourceText);
        ASSERT_EQ(a->first.sourceFeatures, b->first.sourceFeatures);
        ASSERT_EQ(a->first.translationKey, b->first.translationKey);
        ASSERT_EQ(a->second, b->second) << ::testing::PrintToString(a->first.JoinedText());
    }
}

TEST(LearningDocument, AKeyXmlCannotCarryIsSkippedAndCounted) {
    const std::u16string badTexts[] = {
        u"a\u0001", u"\uFFFE", u"\uFFFF", std::u16string(1, char16_t{0xD800}),
        std::u16string(1, u'\0'),
    };
    for (const std::u16string& bad : badTexts) {
        LearnedValues values;
        values[{u"good1", u"N/", u"1"}] = 0.25f;
        values[{bad, u"N/", u"2"}] = 0.5f;
        values[{u"good2", bad, u"3"}] = 0.5f;
        values[{u"good3", u"N/", u"4"}] = -1.0f;
        const LearningDocument document = WriteLearningDocument(values);
        EXPECT_EQ(document.skippedKeys, 2u);
        const LearnedValues read = ReadLearningDocument(document.text);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read.at({u"good1", u"N/", u"1"}), 0.25f);
        EXPECT_EQ(read.at({u"good3", u"N/", u"4"}), -1.0f);
    }
}

}  // namespace
}  // namespace pennaro
