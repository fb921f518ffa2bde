#include <gtest/gtest.h>

#include "engine/ej/entry/CharacterOffsets.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

std::string Sjis(const std::u16string& text) { return ConvertWideToCp932String(text.c_str()); }

TEST(CharacterOffsetsTest, DoubleByteCharactersCountOnce) {
    const std::string source = Sjis(u"Tōkyō I read a book");  // ō has no single byte: best fit "o"
    const std::string target = Sjis(u"私は本を読んだ");
    AlignmentRecord book;
    book.targetStart = 4, book.targetLength = 4;  // 本を
    book.sourceStart = 15, book.sourceLength = 4;  // book
    book.dictionaryId = 7;
    AlignmentRecord past;
    past.targetStart = 12, past.targetLength = 40;
    const auto records = ToCharacterOffsets({book, past}, source, target);
    EXPECT_EQ(records[0].targetStart, 2);
    EXPECT_EQ(records[0].targetLength, 2);
    EXPECT_EQ(records[0].sourceStart, 15);
    EXPECT_EQ(records[0].sourceLength, 4);
    EXPECT_EQ(records[0].dictionaryId, 7);
    EXPECT_EQ(records[1].targetStart, 6);
    EXPECT_EQ(records[1].targetLength, 1);
}

TEST(CharacterOffsetsTest, JapaneseInTheSource) {
    const std::string source = Sjis(u"東京 is big");
    AlignmentRecord big;
    big.sourceStart = 8, big.sourceLength = 3;
    const auto records = ToCharacterOffsets({big}, source, "");
    EXPECT_EQ(records[0].sourceStart, 6);
    EXPECT_EQ(records[0].sourceLength, 3);
}

}  // namespace
}  // namespace pennaro
