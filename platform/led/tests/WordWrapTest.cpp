// Word wrapping with the fixed metrics: rows and heights worked out by hand
// (half-width characters 6 pixels, full-width 12, rows 15 high).
#include <gtest/gtest.h>

#include "ImagerTestSupport.h"

namespace pennaro::Led {
namespace {

using testing::WrappedText;

struct WrapRow {
    const char* what;
    const char16_t* text;
    Distance width;
    std::vector<std::u16string> rows;
    LONG em = 12;  // the font's em; rows are em + 3 high
};

const WrapRow kWrapRows[] = {
    // 16 half-width characters are 96 pixels; the 17th would end at 102.
    {"English, wide", u"The quick brown fox jumps", 100, {u"The quick brown ", u"fox jumps"}},
    // Ten characters fit exactly in 60 pixels.
    {"English, medium", u"The quick brown fox jumps", 60, {u"The quick ", u"brown fox ", u"jumps"}},
    // Six characters (36 pixels) fit in 40: breaks fall after the blanks.
    {"English, narrow", u"The quick brown fox jumps", 40, {u"The ", u"quick ", u"brown ", u"fox ", u"jumps"}},
    // "The quick" fills 54 pixels; the blank after it hangs past the margin.
    {"English, a blank hangs", u"The quick brown", 54, {u"The quick ", u"brown"}},
    // Five 12-pixel characters per 60-pixel row, broken anywhere.
    {"Japanese", u"日本語の文章を折り返します。", 60, {u"日本語の文", u"章を折り返", u"します。"}},
    // "Go to 東" ends at 48; 京 would end at 60 > 54: break between the two
    // Japanese characters; then "京タワー " fills 54 and "now" follows.
    {"mixed", u"Go to 東京タワー now", 54, {u"Go to 東", u"京タワー ", u"now"}},
    // "Tokyo" is 30 pixels; 東 would end at 42 > 36: an English word and a
    // Japanese one part without a blank.
    {"mixed, no blank", u"Tokyo東京", 36, {u"Tokyo", u"東京"}},
    // No break opportunity in six characters: the word is cut.
    {"a word longer than the row", u"Supercalifragilistic is long", 36,
     {u"Superc", u"alifra", u"gilist", u"ic is ", u"long"}},
    // A surrogate pair is never cut.
    {"a surrogate pair", u"abcde\U0001F600f", 36, {u"abcde", u"\U0001F600f"}},
    // Line feeds end rows; the empty line after the last one is a row too.
    {"line feeds", u"one\ntwo three\n", 36, {u"one\n", u"two ", u"three\n", u""}},
    // Em 16: 16-pixel Japanese characters, 8-pixel English ones, 19-pixel
    // rows. Three Japanese characters fill 48; "ab " is 24 and "cd" would
    // end at 40 > 32.
    {"Japanese at em 16", u"日本語の文章", 48, {u"日本語", u"の文章"}, 16},
    {"English at em 16", u"ab cd", 32, {u"ab ", u"cd"}, 16},
};

class Wrapping : public ::testing::TestWithParam<WrapRow> {};

TEST_P(Wrapping, BreaksRowsWhereWorkedOutByHand) {
    const WrapRow& row = GetParam();
    WrappedText t(row.text, row.width);
    IncrementalFontSpecification size;
    size.SetHeight(-row.em);
    t.imager.SetDefaultFont(size);
    const Distance rowHeight = row.em + 3;
    EXPECT_EQ(t.Rows(), row.rows) << row.what;
    for (std::size_t i = 0; i < row.rows.size(); ++i) EXPECT_EQ(t.imager.GetRowHeightOfRow(i), rowHeight);
    EXPECT_EQ(t.imager.GetHeightOfAllRows(), rowHeight * static_cast<Distance>(row.rows.size())) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Wrapping, ::testing::ValuesIn(kWrapRows));

TEST(Wrapping, BreakOpportunities) {
    using W = WordWrappedTextImager;
    EXPECT_TRUE(W::CanBreakBetween(u' ', u'a'));
    EXPECT_FALSE(W::CanBreakBetween(u'a', u' '));
    EXPECT_FALSE(W::CanBreakBetween(u'a', u'b'));
    EXPECT_TRUE(W::CanBreakBetween(u'日', u'本'));
    EXPECT_TRUE(W::CanBreakBetween(u'a', u'日'));
    EXPECT_TRUE(W::CanBreakBetween(u'。', u'a'));
    EXPECT_FALSE(W::CanBreakBetween(u'日', u'\u3000'));  // an ideographic blank hangs like any blank
    EXPECT_FALSE(W::CanBreakBetween(u'\xD83D', u'\xDE00'));
}

TEST(Wrapping, LaysOutAgainOnlyWhenTheWidthChanges) {
    WrappedText t(u"The quick brown fox jumps", 60);
    EXPECT_EQ(t.Rows().size(), 3u);
    t.imager.SetWindowRect(RECT{0, 0, 60, 300});  // taller only
    EXPECT_EQ(t.Rows().size(), 3u);
    t.imager.SetWindowRect(RECT{10, 0, 110, 300});  // 100 wide
    EXPECT_EQ(t.Rows(), (std::vector<std::u16string>{u"The quick brown ", u"fox jumps"}));
}

// Layout margins per row: an indented first row.
class IndentedImager : public WordWrappedTextImager {
public:
    void GetLayoutMargins(const RowReference& row, Distance* lhs, Distance* rhs) override {
        *lhs = row.subRow == 0 ? 24 : 0;
        *rhs = GetWindowRect().right - GetWindowRect().left;
    }
};

TEST(Wrapping, FollowsEachRowsLayoutMargins) {
    ChunkedArrayTextStore store;
    store.Replace(0, 0, u"aaa bbb ccc");
    IndentedImager imager;
    imager.SetDefaultFont(testing::TestFont());
    imager.SetWindowRect(RECT{0, 0, 48, 100});
    imager.SpecifyTextStore(&store);
    // First row: 24 pixels of room, "aaa " (the blank hangs); then 48.
    ASSERT_EQ(imager.GetRowCount(), 2u);
    EXPECT_EQ(imager.GetStartOfRow(imager.GetIthRowReference(1)), 4u);
    EXPECT_EQ(imager.GetCharWindowLocation(0).left, 24);
    EXPECT_EQ(imager.GetCharWindowLocation(4).left, 0);
    imager.SpecifyTextStore(nullptr);
}

}  // namespace
}  // namespace pennaro::Led
