#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "ArchiveTestSupport.h"
#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/MemoryLookupContext.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {
namespace {

using namespace pennaro::testing;

// The reference measure, written from the definition alone: words split at
// spaces and the punctuation bytes (these texts are single-byte), a plain
// longest-common-subsequence table of ints.
bool ReferenceSimilar(const std::string& a, const std::string& b, int threshold) {
    auto split = [](const std::string& text) {
        static const std::string separators = " .,?\"'<>{}()*&#`|[]\\/$@~-_=+^%";
        std::vector<std::string> words;
        std::string word;
        for (char c : text) {
            if (separators.find(c) != std::string::npos) {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) words.push_back(word);
        return words;
    };
    const auto x = split(a);
    const auto y = split(b);
    const int u = static_cast<int>(x.size());
    const int v = static_cast<int>(y.size());
    if (u == 0 || v == 0 || u * 100 / v < threshold || v * 100 / u < threshold) return false;
    std::vector<std::vector<int>> lcs(u + 1, std::vector<int>(v + 1, 0));
    for (int i = 1; i <= u; ++i)
        for (int j = 1; j <= v; ++j)
            lcs[i][j] = x[i - 1] == y[j - 1] ? lcs[i - 1][j - 1] + 1 : std::max(lcs[i - 1][j], lcs[i][j - 1]);
    const double m = lcs[u][v];
    return static_cast<int>(m * m / (u * v) * 100.0) >= threshold;
}

std::vector<FixtureSentence> RandomSentences(size_t count, std::mt19937& random) {
    static const char* const kWords[] = {"the", "price", "of", "tea", "is", "was", "high", "low", "in",
                                         "May", "today", "we", "sell", "buy", "coffee", "cheap"};
    std::set<std::string> keys;
    std::vector<FixtureSentence> sentences;
    while (sentences.size() < count) {
        std::string text;
        const size_t words = 3 + random() % 6;
        for (size_t w = 0; w < words; ++w) text += (w ? " " : "") + std::string(kWords[random() % 16]);
        text += ".";
        if (keys.insert(UpperKey(text)).second) sentences.push_back(Sentence(text));
    }
    return sentences;
}

// Which records the search must find: the first similar one among the
// record the trie reaches and its neighbours (nine each way, nearest first,
// the earlier side first), then every similar one within ten of it.
std::set<uint32_t> ReferenceSearch(const std::vector<std::string>& ordered, const std::vector<uint32_t>& nodes,
                                   size_t reached, const std::string& sentence, int threshold) {
    const auto n = static_cast<long>(ordered.size());
    long found = -1;
    for (long round = 0; round < 10 && found < 0; ++round) {
        for (long index : {static_cast<long>(reached) - round, static_cast<long>(reached) + round}) {
            index = std::clamp(index, 0L, n - 1);
            if (ReferenceSimilar(sentence, ordered[index], threshold)) {
                found = index;
                break;
            }
        }
    }
    std::set<uint32_t> result;
    if (found < 0) return result;
    for (long index = std::max(0L, found - 10); index <= std::min(n - 1, found + 10); ++index)
        if (ReferenceSimilar(sentence, ordered[index], threshold)) result.insert(nodes[index]);
    return result;
}

TEST(TBESimilarSearchTest, AgreesWithABruteForceReferenceOver2000Sentences) {
    std::mt19937 random(68);
    const auto sentences = RandomSentences(2000, random);
    const auto fixture = BuildArchiveFixture(sentences);
    const std::string path = WriteArchiveFile("similar.tma", fixture.bytes);
    TBE_File archive;
    archive.Open(path, false, 0);

    // Keys in forward order with their forward nodes.
    std::vector<std::pair<std::string, uint32_t>> order;
    for (size_t i = 0; i < sentences.size(); ++i)
        order.push_back({UpperKey(sentences[i].source), fixture.forwardNodes[i]});
    std::sort(order.begin(), order.end());
    std::vector<std::string> ordered;
    std::vector<uint32_t> nodes;
    for (auto& [key, node] : order) {
        ordered.push_back(key);
        nodes.push_back(node);
    }

    size_t searchesWithMatches = 0;
    size_t matchesSeen = 0;
    for (int query = 0; query < 200; ++query) {
        // A stored sentence with one word changed, dropped or added.
        std::string text = sentences[random() % sentences.size()].source;
        const size_t space = text.find(' ', random() % text.size());
        if (space != std::string::npos) text.insert(space, query % 3 == 0 ? " cheap" : " dear");
        if (query % 4 == 1) text = "today " + text;
        for (int threshold : {0, 50, 60, 70}) {
            for (bool forward : {true, false}) {
                SCOPED_TRACE(text + " at " + std::to_string(threshold) + (forward ? " forward" : " backward"));
                std::string key = text;
                TBEMatch reached;
                archive.FindExact(key, reached, forward);
                const size_t reachedIndex =
                    std::find(nodes.begin(), nodes.end(), reached.ForwardNode()) - nodes.begin();
                ASSERT_LT(reachedIndex, nodes.size());
                const auto expected = ReferenceSearch(ordered, nodes, reachedIndex, UpperKey(text), threshold);

                MemoryLookupContext context;
                MemoryMatchArray matches;
                IntArray tried;
                std::string sentence = text;
                const bool found = archive.FindSimilar(sentence, matches, tried, threshold, forward, context);
                std::set<uint32_t> got;
                for (const TBEMatch& match : matches) {
                    EXPECT_TRUE(got.insert(match.ForwardNode()).second) << "a record listed twice";
                    EXPECT_TRUE(ReferenceSimilar(UpperKey(text), UpperKey(match.SourceText()), threshold));
                }
                EXPECT_EQ(found, !expected.empty());
                EXPECT_EQ(got, expected);
                EXPECT_EQ(context.Spans().Count(), matches.Count());
                // No record is tested twice in one lookup.
                std::set<int32_t> distinct(tried.begin(), tried.end());
                EXPECT_EQ(distinct.size(), tried.Count());
                EXPECT_LE(tried.Count(), 19u + 20u);
                searchesWithMatches += found;
                matchesSeen += matches.Count();
            }
        }
    }
    // The fixture must exercise both outcomes and lists of several matches.
    EXPECT_GT(searchesWithMatches, 400u);
    EXPECT_LT(searchesWithMatches, 1600u);
    EXPECT_GT(matchesSeen, searchesWithMatches * 2);
}

// An archive written from the sentences and open for reading, with what one
// similar search needs: a lookup context, the matches and the tried list.
struct SimilarSearch {
    SimilarSearch(const std::string& name, const std::vector<FixtureSentence>& sentences) {
        archive.Open(WriteArchiveFile(name, BuildArchiveFixture(sentences).bytes), false, 0);
    }
    bool Find(std::string& sentence, int threshold) {
        return archive.FindSimilar(sentence, matches, tried, threshold, true, context);
    }

    TBE_File archive;
    MemoryLookupContext context;
    MemoryMatchArray matches;
    IntArray tried;
};

TEST(TBESimilarSearchTest, TriedRecordsAreNotTestedAgainAndRoundsAreBounded) {
    // Every stored sentence is similar at threshold 0; the query reaches the
    // middle of 60 records in key order.
    std::vector<FixtureSentence> sentences;
    for (int i = 10; i < 70; ++i) sentences.push_back(Sentence("WORD " + std::to_string(i)));
    SimilarSearch search("rounds.tma", sentences);
    const MemoryMatchArray& matches = search.matches;
    const IntArray& tried = search.tried;
    std::string sentence = "WORD 40";
    ASSERT_TRUE(search.Find(sentence, 0));
    // The record reached (WORD 40) and ten on each side, no more.
    ASSERT_EQ(matches.Count(), 21u);
    EXPECT_EQ(matches[0].SourceText(), "WORD 40");
    std::set<std::string> sources;
    for (const TBEMatch& match : matches) sources.insert(match.SourceText());
    EXPECT_EQ(*sources.begin(), "WORD 30");
    EXPECT_EQ(*sources.rbegin(), "WORD 50");
    EXPECT_EQ(tried.Count(), 21u);

    // A second search with the same tried list tests nothing again and
    // finds nothing new around the same place.
    MemoryMatchArray again;
    sentence = "WORD 40";
    EXPECT_FALSE(
        search.archive.FindSimilar(sentence, again, search.tried, 0, true, search.context));
    EXPECT_TRUE(again.Empty());
    // The first search tested 21 records; the second tested at most the
    // nine untried neighbours on each side beyond them (31..39, 41..49 are
    // tried, so it went nowhere new).
    EXPECT_EQ(tried.Count(), 21u);
}

TEST(TBESimilarSearchTest, MatchesGoToTheFrontWhenTheContextSaysSo) {
    SimilarSearch search("front.tma", {Sentence("A B C"), Sentence("A B D")});
    search.context.SetAddMatchesAtFront(true);
    MemoryMatchArray& matches = search.matches;
    TBEMatch earlier;
    earlier.SetSourceText("FROM ANOTHER ARCHIVE");
    matches.Add(earlier);
    std::string sentence = "a b c";
    // Two of three words shared: 4 / 9 = 44 %.
    ASSERT_TRUE(search.Find(sentence, 40));
    ASSERT_EQ(matches.Count(), 3u);
    EXPECT_EQ(matches[2].SourceText(), "FROM ANOTHER ARCHIVE");
    EXPECT_EQ(matches[1].SourceText(), "A B C");
    EXPECT_EQ(matches[0].SourceText(), "A B D");
    EXPECT_EQ(sentence, "A B C");
}

TEST(TBESimilarSearchTest, EmptySentencesAndArchivesFindNothing) {
    SimilarSearch search("one.tma", {Sentence("A B C")});
    std::string blank = "  \x81\x40 ";
    EXPECT_FALSE(search.Find(blank, 0));
    const std::string emptyPath = WriteArchiveFile("empty.tma", "");
    TBE_File empty;
    empty.Open(emptyPath, true, 0);
    std::string sentence = "A B C";
    EXPECT_FALSE(
        empty.FindSimilar(sentence, search.matches, search.tried, 0, true, search.context));
    EXPECT_TRUE(search.matches.Empty());
    EXPECT_TRUE(search.tried.Empty());
}

}  // namespace
}  // namespace pennaro
