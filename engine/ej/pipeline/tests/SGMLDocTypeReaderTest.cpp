// The document type reader over a caller's source: which declaration counts
// and what is read from it.
#include "engine/common/markup/SGMLDocTypeReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeTranslationSources.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/ProducerFromITranslationSource.h"

namespace pennaro {
namespace {

using testing::FakeCharacterSource;
using testing::MakeObject;

struct Read {
    std::u16string docType;
    bool exhausted;  // every chunk was read
};

Read DocTypeOf(const std::vector<std::u16string>& chunks) {
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks.assign(chunks.begin(), chunks.end());
    TokenIdAllocator allocator;
    ProducerFromITranslationSource producer(static_cast<ITranslationSource*>(source.Get()),
                                            &allocator, false);
    Read read;
    read.docType = ReadSGMLDocType(producer, allocator);
    read.exhausted = source->chunks.empty();
    return read;
}

TEST(SGMLDocTypeReaderTest, WhichDeclarationCountsAndWhatIsRead) {
    const struct {
        const char* what;
        std::vector<std::u16string> chunks;
        std::u16string expected;
    } rows[] = {
        {"public, double quotes", {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<HTML>"},
         u"-//W3C//DTD HTML 4.01//EN"},
        {"system, apostrophes", {u"<!DOCTYPE doc SYSTEM 'doc.dtd'><doc>x</doc>"}, u"doc.dtd"},
        // The keyword right after the name reads as the element's name.
        {"no element name", {u"<!DOCTYPE PUBLIC \"id\">"}, u""},
        {"any delimiter", {u"<!DOCTYPE a PUBLIC |x y|>"}, u"x y"},
        {"across chunks", {u"text <!DOC", u"TYPE book PUB", u"LIC \"-//Books//EN\">"},
         u"-//Books//EN"},
        {"lower case ends the scan", {u"<!doctype html public \"x\"><!DOCTYPE a PUBLIC \"y\">"},
         u""},
        {"a comment with a declaration",
         {u"<!-- <!DOCTYPE a PUBLIC \"c\"> --><!DOCTYPE b PUBLIC \"d\">"}, u"c"},
        {"a comment without one", {u"<!-- nothing here --><!DOCTYPE b PUBLIC \"d\">"}, u"d"},
        {"public without a literal", {u"<!DOCTYPE a PUBLIC><!DOCTYPE b PUBLIC \"d\">"}, u""},
        {"an open literal", {u"<!DOCTYPE a SYSTEM \"open>"}, u""},
        {"no declaration", {u"<P>Just text.</P>", u" More."}, u""},
        {"empty", {}, u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(DocTypeOf(row.chunks).docType, row.expected);
    }
}

TEST(SGMLDocTypeReaderTest, TheSourceIsReadOnlyAsFarAsTheDeclaration) {
    EXPECT_FALSE(DocTypeOf({u"<!DOCTYPE a PUBLIC \"p\">", u"<a>", u"text"}).exhausted);
    const Read none = DocTypeOf({u"<a>", u"text", u"</a>"});
    EXPECT_TRUE(none.exhausted);
    EXPECT_EQ(none.docType, u"");
}

TEST(SGMLDocTypeReaderTest, ParsingADeclaration) {
    const struct {
        std::u16string text;
        bool found;
        std::u16string identifier;
    } rows[] = {
        {u"<!DOCTYPE x PUBLIC \"a\" \"b\">", true, u"a"},
        {u"<!DOCTYPE x SYSTEM \"b\">", true, u"b"},
        {u"<!DOCTYPE\n\tx.y-z\r\nSYSTEM\f'' >", true, u""},
        {u"<!DOCTYPE x public \"a\">", false, u""},
        {u"<!doctype x PUBLIC \"a\">", false, u""},
        {u"<!DOCTYPE x PUBLIC", false, u""},
        {u"<!DOCTYPE x PUBLIC ", false, u""},
        {u"<!DOCTYPE x PUBLI", false, u""},
        {u"<!DOCTYPE x [ <!ENTITY a \"b\"> ]>", false, u""},
        {u"", false, u""},
    };
    for (const auto& row : rows) {
        std::u16string identifier = u"untouched";
        EXPECT_EQ(ParseDocTypeDeclaration(row.text, identifier), row.found)
            << std::string(row.text.begin(), row.text.end());
        if (row.found) EXPECT_EQ(identifier, row.identifier);
        else EXPECT_EQ(identifier, u"untouched");
    }
}

}  // namespace
}  // namespace pennaro
