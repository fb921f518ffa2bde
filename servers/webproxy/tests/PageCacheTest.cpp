#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "servers/webproxy/PageCache.h"

namespace pennaro {
namespace {

constexpr std::size_t kGuidChars = 36;

// GUIDs 00000001-..., 00000002-... in turn, so names are known in advance.
PageCache::GuidSource CountingGuids(std::uint32_t first = 1) {
    return [next = first]() mutable {
        GUID g = MakeGuid("{00000000-ABCD-4EF0-8123-456789ABCDEF}");
        g.Data1 = next++;
        return g;
    };
}

std::u16string Text(std::size_t length, char16_t fill = u'x') { return std::u16string(length, fill); }

std::string Printable(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(PageCache, NamesCarryTheGuidInLowerCaseAndTheUrlWithoutItsScheme) {
    const struct {
        std::u16string url;
        std::u16string_view tail;
    } rows[] = {
        {u"HTTP://Site/Doc", u"Site/Doc"},
        {u"http://site/a?b=c", u"site/a?b=c"},
        {u"HttpS://secure/x", u"secure/x"},
        {u"file:///home/a.html", u"/home/a.html"},
        {u"http://https://twice", u"https://twice"},
        {u"ftp://other/x", u"ftp://other/x"},
        {u"http:/one-slash", u"http:/one-slash"},
        {u"", u""},
    };
    for (const auto& row : rows) {
        PageCache cache(CountingGuids(0xABCDEF01));
        const std::u16string name = cache.SetPage(u"<p>text</p>", u"utf-8", row.url);
        EXPECT_EQ(name, u"P6WebTrans|abcdef01-abcd-4ef0-8123-456789abcdef|" + std::u16string(row.tail))
            << Printable(row.url);
        StoredPage page;
        ASSERT_TRUE(cache.GetPage(name, page)) << Printable(row.url);
        EXPECT_EQ(page.url, row.url);
        EXPECT_EQ(page.text, u"<p>text</p>");
        EXPECT_EQ(page.charset, u"utf-8");
    }
}

TEST(PageCache, PageNameFromUrlTakesTheTextAfterTheFirstMarkUpToABar) {
    const struct {
        std::u16string_view text;
        std::u16string_view name;
    } rows[] = {
        {u"http://localhost:8080/P6WebTrans|0a1b|site/doc", u"0a1b"},
        {u"P6WebTrans|guid-only", u"guid-only"},
        {u"P6WebTrans|", u""},
        {u"P6WebTrans||site", u""},
        {u"P6WebTrans|a|P6WebTrans|b|c", u"a"},
        {u"xxP6WebTrans|first|P6WebTrans|second", u"first"},
        {u"p6webtrans|lower|case", u""},
        {u"P6WebTrans-no-bar", u""},
        {u"http://site/plain", u""},
        {u"", u""},
    };
    for (const auto& row : rows) EXPECT_EQ(PageNameFromUrl(row.text), row.name) << Printable(row.text);
}

TEST(PageCache, ThePageIsFoundByItsGuidByItsFullNameAndByARequestThatCarriesIt) {
    PageCache cache(CountingGuids(7));
    const std::u16string name = cache.SetPage(u"body", u"shift_jis", u"http://Site/Doc");
    const std::u16string guid = PageNameFromUrl(name);
    EXPECT_EQ(guid, u"00000007-abcd-4ef0-8123-456789abcdef");

    // The full name that SetPage returned finds the page too, as the automation
    // GetPage is documented to; looking it up as given would find nothing.
    for (const std::u16string& asked : {guid, name, u"http://127.0.0.1:8080/" + name}) {
        StoredPage page;
        ASSERT_TRUE(cache.GetPage(asked, page)) << Printable(asked);
        EXPECT_EQ(page.text, u"body");
        EXPECT_EQ(page.charset, u"shift_jis");
        EXPECT_EQ(page.url, u"http://Site/Doc");
    }
    for (const std::u16string& missing :
         {std::u16string(u"00000008-abcd-4ef0-8123-456789abcdef"), std::u16string(u"P6WebTrans|nothing|Site/Doc"),
          std::u16string(u""), std::u16string(u"Site/Doc"), guid.substr(1)}) {
        StoredPage page{u"left", u"as", u"is"};
        EXPECT_FALSE(cache.GetPage(missing, page)) << Printable(missing);
        EXPECT_EQ(page.text, u"left");
        EXPECT_EQ(page.charset, u"as");
        EXPECT_EQ(page.url, u"is");
    }
}

TEST(PageCache, TheSizeCountsKeyTextCharsetAndUrl) {
    PageCache cache(CountingGuids());
    EXPECT_EQ(cache.TotalSize(), 0u);
    cache.SetPage(Text(100), u"utf-8", u"http://a/b");
    EXPECT_EQ(cache.TotalSize(), kGuidChars + 100 + 5 + 10);
    cache.SetPage(u"", u"", u"");
    EXPECT_EQ(cache.TotalSize(), 2 * kGuidChars + 100 + 5 + 10);
    EXPECT_EQ(cache.PageCount(), 2u);
}

TEST(PageCache, ThreeLargePagesDropTheFirst) {
    PageCache cache(CountingGuids());
    const std::u16string first = cache.SetPage(Text(200000, u'1'), u"utf-8", u"http://a/1");
    const std::u16string second = cache.SetPage(Text(200000, u'2'), u"utf-8", u"http://a/2");
    EXPECT_EQ(cache.PageCount(), 2u);
    const std::u16string third = cache.SetPage(Text(200000, u'3'), u"utf-8", u"http://a/3");
    StoredPage page;
    EXPECT_FALSE(cache.GetPage(first, page));
    ASSERT_TRUE(cache.GetPage(second, page));
    EXPECT_EQ(page.text, Text(200000, u'2'));
    ASSERT_TRUE(cache.GetPage(third, page));
    EXPECT_EQ(page.text, Text(200000, u'3'));
    EXPECT_EQ(cache.PageCount(), 2u);
    EXPECT_EQ(cache.TotalSize(), 2 * (kGuidChars + 200000 + 5 + 10));
}

TEST(PageCache, APageJustReadOutlivesPagesStoredBeforeIt) {
    PageCache cache(CountingGuids());
    const std::size_t quarter = 120000;
    const std::u16string a = cache.SetPage(Text(quarter), u"", u"a");
    const std::u16string b = cache.SetPage(Text(quarter), u"", u"b");
    const std::u16string c = cache.SetPage(Text(quarter), u"", u"c");
    const std::u16string d = cache.SetPage(Text(quarter), u"", u"d");
    StoredPage page;
    ASSERT_TRUE(cache.GetPage(a, page));  // a becomes the most recent: b is now the oldest

    cache.SetPage(Text(quarter), u"", u"e");
    EXPECT_FALSE(cache.GetPage(b, page));
    EXPECT_TRUE(cache.GetPage(a, page));  // a read again: c is the oldest
    cache.SetPage(Text(quarter), u"", u"f");
    EXPECT_FALSE(cache.GetPage(c, page));
    EXPECT_TRUE(cache.GetPage(d, page));
    EXPECT_TRUE(cache.GetPage(a, page));
    EXPECT_LE(cache.TotalSize(), PageCache::kSizeLimit);
}

TEST(PageCache, TheLimitIsInclusive) {
    PageCache cache(CountingGuids());
    // Two pages that fill the cache exactly stay together; one more character goes over.
    const std::size_t half = PageCache::kSizeLimit / 2 - kGuidChars;
    const std::u16string a = cache.SetPage(Text(half), u"", u"");
    const std::u16string b = cache.SetPage(Text(half), u"", u"");
    EXPECT_EQ(cache.TotalSize(), PageCache::kSizeLimit);
    EXPECT_EQ(cache.PageCount(), 2u);
    const std::u16string c = cache.SetPage(u"", u"", u"x");
    StoredPage page;
    EXPECT_FALSE(cache.GetPage(a, page));
    EXPECT_TRUE(cache.GetPage(b, page));
    EXPECT_TRUE(cache.GetPage(c, page));
    EXPECT_EQ(cache.TotalSize(), half + 2 * kGuidChars + 1);
}

TEST(PageCache, AnOversizedPageEmptiesTheCacheAndGoesFirstNextTime) {
    PageCache cache(CountingGuids());
    const std::u16string small1 = cache.SetPage(Text(10), u"utf-8", u"http://a/1");
    const std::u16string small2 = cache.SetPage(Text(10), u"utf-8", u"http://a/2");
    const std::u16string big = cache.SetPage(Text(PageCache::kSizeLimit + 1), u"utf-8", u"http://a/big");
    StoredPage page;
    EXPECT_FALSE(cache.GetPage(small1, page));
    EXPECT_FALSE(cache.GetPage(small2, page));
    ASSERT_TRUE(cache.GetPage(big, page));
    EXPECT_EQ(page.text.size(), PageCache::kSizeLimit + 1);
    EXPECT_EQ(cache.PageCount(), 1u);
    EXPECT_GT(cache.TotalSize(), PageCache::kSizeLimit);

    const std::u16string next = cache.SetPage(Text(10), u"utf-8", u"http://a/next");
    EXPECT_FALSE(cache.GetPage(big, page));
    EXPECT_TRUE(cache.GetPage(next, page));
    EXPECT_EQ(cache.TotalSize(), kGuidChars + 10 + 5 + 13);
}

TEST(PageCache, WithoutAGuidNothingIsStoredAndTheNameIsEmpty) {
    PageCache cache([] { return GUID_NULL; });
    EXPECT_EQ(cache.SetPage(u"one", u"utf-8", u"http://a/1"), u"");
    EXPECT_EQ(cache.SetPage(u"two", u"utf-8", u"http://a/2"), u"");
    EXPECT_EQ(cache.PageCount(), 0u);
    EXPECT_EQ(cache.TotalSize(), 0u);
    StoredPage page;
    EXPECT_FALSE(cache.GetPage(u"", page));
    EXPECT_EQ(MakePageName(GUID_NULL, u"a/1"), u"");
}

TEST(PageCache, AGuidMetTwiceReplacesItsPageAndIsCountedOnce) {
    PageCache cache([] { return MakeGuid("{11111111-2222-4333-8444-555555555555}"); });
    const std::u16string first = cache.SetPage(Text(50, u'a'), u"utf-8", u"http://a/1");
    const std::u16string second = cache.SetPage(Text(60, u'b'), u"euc-jp", u"http://a/2");
    EXPECT_EQ(PageNameFromUrl(first), PageNameFromUrl(second));
    EXPECT_EQ(cache.PageCount(), 1u);
    EXPECT_EQ(cache.TotalSize(), kGuidChars + 60 + 6 + 10);
    StoredPage page;
    ASSERT_TRUE(cache.GetPage(first, page));
    EXPECT_EQ(page.text, Text(60, u'b'));
    EXPECT_EQ(page.charset, u"euc-jp");
}

TEST(PageCache, TheDefaultSourceGivesDistinctRandomNames) {
    PageCache cache;
    std::set<std::u16string> guids;
    for (int i = 0; i < 50; ++i) {
        const std::u16string name = cache.SetPage(u"t", u"c", u"http://h/p");
        const std::u16string guid = PageNameFromUrl(name);
        ASSERT_EQ(guid.size(), kGuidChars) << Printable(name);
        for (std::size_t k = 0; k < guid.size(); ++k) {
            const bool dash = k == 8 || k == 13 || k == 18 || k == 23;
            const char16_t c = guid[k];
            EXPECT_TRUE(dash ? c == u'-' : ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
                << Printable(guid);
        }
        EXPECT_TRUE(guids.insert(guid).second);
    }
    EXPECT_EQ(cache.PageCount(), 50u);
}

TEST(PageCache, ThreadsStoringAndReadingAtOnceKeepTheCountsRight) {
    PageCache cache;
    constexpr int kThreads = 4;
    constexpr int kPages = 200;
    std::vector<std::vector<std::u16string>> names(kThreads);
    std::vector<int> misses(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPages; ++i) {
                const std::u16string text = Text(static_cast<std::size_t>(i % 7 + 1), static_cast<char16_t>(u'a' + t));
                names[t].push_back(cache.SetPage(text, u"utf-8", u"http://h/p"));
                StoredPage page;
                if (!cache.GetPage(names[t].back(), page) || page.text != text) ++misses[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::size_t expected = 0;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(misses[t], 0);
        for (int i = 0; i < kPages; ++i) expected += kGuidChars + static_cast<std::size_t>(i % 7 + 1) + 5 + 10;
    }
    EXPECT_EQ(cache.PageCount(), static_cast<std::size_t>(kThreads * kPages));
    EXPECT_EQ(cache.TotalSize(), expected);
}

}  // namespace
}  // namespace pennaro
