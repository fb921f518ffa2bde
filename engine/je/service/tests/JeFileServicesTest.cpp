#include <gtest/gtest.h>

#include "engine/je/service/TranslationEngine.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"

namespace pennaro::je::testing {
namespace {

class JeFileServicesTest : public WrapperTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        WrapperTest::SetUp();
        ASSERT_EQ(CreateTranslationEngine(&engine_), S_OK);
    }
    void TearDown() override {
        engine_.Reset();
        WrapperTest::TearDown();
        CoUninitialize();
    }
    ComPtr<ITranslationEngine3> engine_;
};

TEST_F(JeFileServicesTest, FeatureNames) {
    ComPtr<IFeaturesSupported> features;
    ASSERT_EQ(engine_.As(&features), S_OK);
    const struct {
        const char16_t* name;  // null: a null BSTR
        LONG supported;
    } cases[] = {{u"tmas", 1},
                 {u"UDS", 1},
                 {u"AddWordToUDCommand", 1},
                 {u"addsentencestotma", 1},
                 {u"InflectOtherWordFromAlternateWord", 1},
                 {u"SupportAlternateSentence", 0},
                 {u"TMA", 0},
                 {u"", 0},
                 {nullptr, 0}};
    for (const auto& c : cases) {
        LONG supported = -1;
        const Bstr name = c.name ? Bstr(c.name) : Bstr();
        ASSERT_EQ(features->FeatureSupported(name.Get(), &supported), S_OK);
        EXPECT_EQ(supported, c.supported)
            << (c.name ? std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) : "null");
    }
}

TEST_F(JeFileServicesTest, SGMLFilesByNameAndTheirDocumentType) {
    ComPtr<IQuillonFileAnalyzer> analyzer;
    ASSERT_EQ(engine_.As(&analyzer), S_OK);
    const struct {
        const char16_t* name;
        bool sgml;
    } rows[] = {{u"A.SGML", true}, {u"C:\\docs\\b.SGM", true}, {u"a.html", false}, {u"a", false},
                {u"b.htm", false}, {u"c.sgmlx", false},        {u"", false}};
    for (const auto& row : rows) {
        const auto source = MakeCallerObject<ChunkSource>();
        source->chunks = {u"<!DOCTYPE a PUBLIC \"p\">"};
        ComPtr<IDispatch> document;
        EXPECT_EQ(analyzer->AnalyzeFile(Bstr(row.name).Get(), static_cast<ITranslationSource*>(source.Get()),
                                        &document),
                  S_OK);
        EXPECT_EQ(static_cast<bool>(document), row.sgml);
        EXPECT_EQ(source->reads, 0) << "the name alone decides";
    }
    // The declaration's public identifier, the source read once.
    const auto source = MakeCallerObject<ChunkSource>();
    source->chunks = {u"<!DOCTYPE doc PUBLIC ", u"\"-//Books//DTD Book//EN\">", u"<doc>text</doc>"};
    ComPtr<IDispatch> object;
    ASSERT_EQ(analyzer->AnalyzeFile(Bstr(u"A.SGML").Get(), static_cast<ITranslationSource*>(source.Get()), &object),
              S_OK);
    ComPtr<IQuillonSGMLDocument> document;
    ASSERT_EQ(object->QueryInterface(IID_IQuillonSGMLDocument, document.AsOutVoid()), S_OK);
    Bstr first, second;
    ASSERT_EQ(document->GetDocType(&first), S_OK);
    const int reads = source->reads;
    ASSERT_EQ(document->GetDocType(&second), S_OK);
    EXPECT_EQ(source->reads, reads);
    EXPECT_EQ(first.View(), u"-//Books//DTD Book//EN");
    EXPECT_EQ(second.View(), first.View());
}

}  // namespace
}  // namespace pennaro::je::testing
