/*
 * Tests the context that a lookup job carries: the archives to ask, in order, and the spans,
 * scores and status of what they found. Archives are registered by pointer, and in these tests
 * they outlive the contexts that use them. An archive writes its status and spans into the context
 * passed to it, while the matches come back through the caller's list or match. The double below
 * follows the same path with canned answers, so the tests see how the context combines, filters
 * and orders them.
 */
#include "engine/ej/archive/MemoryLookupContext.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace pennaro {
namespace {

// An archive double with canned answers per sentence. It holds no state
// that lookups change, so threads may share it.
class CannedArchive : public MemoryArchive {
public:
    // An entry without matches is still a miss, but one that reports its own status; a sentence
    // with no entry reports kNoMatch.
    struct Answer {
        std::vector<TBEMatch> matches;
        int32_t status = kNoMatch;
        MatchSpans spans;  // recorded with score 100 on a hit
    };
    // Filled before the lookups start; from then on it is only read.
    std::map<std::string, Answer> answers;

    // Gives the first canned match and leaves the caller's match alone on a miss. The kind and the
    // flag are ignored, so any choice by kind seen in the tests is made by the context.
    bool Lookup(const std::string& sentence, TBEMatch& match, int, bool,
                MemoryLookupContext& context) override {
        const Answer* answer = Find(sentence, context);
        if (!answer || answer->matches.empty()) return false;
        match = answer->matches.front();
        return true;
    }

    // Appends without clearing, so the matches of several archives build up in one list, in the
    // order the archives are asked.
    bool LookupAll(const std::string& sentence, MemoryMatchArray& matches, int, bool,
                   MemoryLookupContext& context) override {
        const Answer* answer = Find(sentence, context);
        if (!answer) return false;
        for (const TBEMatch& match : answer->matches) matches.Add(match);
        return !answer->matches.empty();
    }

private:
    const Answer* Find(const std::string& sentence, MemoryLookupContext& context) const {
        const auto it = answers.find(sentence);
        // The status is written on a miss too, so each archive asked overwrites the one before it.
        // Keeping the right status across archives is left to the context.
        context.SetLastStatus(it == answers.end() ? kNoMatch : it->second.status);
        if (it == answers.end()) return nullptr;
        // Only a hit with spans records anything, so an answer without spans leaves the scores and
        // spans as they were.
        if (!it->second.matches.empty() && !it->second.spans.empty()) context.RecordMatch(it->second.spans, 100);
        return &it->second;
    }
};

// The second and third translations are empty by default, which gives a match without text for
// those kinds.
TBEMatch Match(const char* source, const char* first, const char* second = "", const char* third = "") {
    TBEMatch match;
    match.SetSourceText(source);
    match.SetTranslation1(first);
    match.SetTranslation2(second);
    match.SetTranslation3(third);
    return match;
}

std::vector<std::string> Sources(const MemoryMatchArray& list) {
    std::vector<std::string> out;
    for (const TBEMatch& match : list) out.push_back(match.SourceText());
    return out;
}

TEST(MemoryLookupContextTest, StartsEmptyWithItsDefaults) {
    MemoryLookupContext context;
    EXPECT_EQ(context.Archives().Count(), 0u);
    EXPECT_TRUE(context.MemoryOptionA());
    EXPECT_FALSE(context.MemoryOptionB());
    EXPECT_EQ(context.SimilarityThreshold(), 60);
    EXPECT_EQ(context.LastStatus(), kNoMatch);
    EXPECT_EQ(context.BestScore(), 0);
    // The closing 0 must leave the threshold at the 70 set just before it.
    for (int value : {50, 85, 55, 70, 0}) context.ApplySimilarityPreference(value);
    EXPECT_EQ(context.SimilarityThreshold(), 70);
}

TEST(MemoryLookupContextTest, BestScoreGoesFirstAndTheRestKeepTheirOrder) {
    MemoryLookupContext context;
    // Traced by score: 50 stands alone, 100 goes to the front, and 70 is added at the end although
    // it beats 50. Only the first place is ordered by score; the rest stay as recorded.
    const MatchSpans a{{0, 1}}, b{{2, 3}}, c{{4, 5}};
    context.RecordMatch(a, 50);
    EXPECT_TRUE(context.NewBest());
    context.RecordMatch(b, 100);
    EXPECT_TRUE(context.NewBest());
    context.RecordMatch(c, 70);
    EXPECT_FALSE(context.NewBest());
    EXPECT_EQ(std::vector<int>(context.Scores().begin(), context.Scores().end()), (std::vector<int>{100, 50, 70}));
    EXPECT_EQ(context.Spans()[0], b);
    EXPECT_EQ(context.Spans()[1], a);
    EXPECT_EQ(context.Spans()[2], c);
    EXPECT_EQ(context.BestScore(), 100);

    // The best score must go back to 0 as well, or a weaker match in the next lookup would not
    // count as a new best.
    context.ClearMatches();
    EXPECT_EQ(context.Spans().Count(), 0u);
    EXPECT_EQ(context.Scores().Count(), 0u);
    EXPECT_EQ(context.BestScore(), 0);
}

TEST(MemoryLookupContextTest, EqualScoresKeepTheFirstRecordedFirst) {
    MemoryLookupContext context;
    const MatchSpans first{{0, 4}}, second{{5, 9}};
    context.RecordMatch(first, 80);
    // An equal score is no new best, so the second match goes behind the first.
    context.RecordMatch(second, 80);
    EXPECT_EQ(context.Spans()[0], first);
    EXPECT_EQ(context.Spans()[1], second);
}

TEST(MemoryLookupContextTest, CollectMatchesTakesTheStatusOfTheFirstArchiveThatFoundAny) {
    CannedArchive empty, rewriting, exact;
    // The archive asked first writes kNoMatch and the last one kExactMatch, so the expected
    // kRewrittenMatch can come only from the first archive with matches. The list still takes the
    // matches of all of them.
    empty.answers["S"] = {{}, kNoMatch, {}};
    rewriting.answers["S"] = {{Match("S1", "a"), Match("S2", "b")}, kRewrittenMatch, {}};
    exact.answers["S"] = {{Match("S3", "c")}, kExactMatch, {}};
    MemoryLookupContext context;
    for (MemoryArchive* archive : {static_cast<MemoryArchive*>(&empty), static_cast<MemoryArchive*>(&rewriting),
                                   static_cast<MemoryArchive*>(&exact)})
        context.RegisterArchive(archive);
    MemoryMatchArray list;
    EXPECT_TRUE(context.CollectMatches("S", list, 23, false));
    EXPECT_EQ(context.LastStatus(), kRewrittenMatch);
    EXPECT_EQ(Sources(list), (std::vector<std::string>{"S1", "S2", "S3"}));

    // No archive knows "T", so the status must return to kNoMatch after the kRewrittenMatch of the
    // call before.
    MemoryMatchArray none;
    EXPECT_FALSE(context.CollectMatches("T", none, 23, false));
    EXPECT_EQ(context.LastStatus(), kNoMatch);
}

TEST(MemoryLookupContextTest, FindMatchesKeepsMatchesWithTextForTheKind) {
    CannedArchive archive;
    // Kind 22 asks for a second translation, which only B has.
    archive.answers["S"] = {{Match("A", "a1", ""), Match("B", "b1", "b2"), Match("C", "c1", "")}, kExactMatch, {{0, 1}}};
    archive.answers["E"] = {{Match("D", "d1", ""), Match("F", "f1", "")}, kExactMatch, {}};
    MemoryLookupContext context;
    context.RegisterArchive(&archive);
    context.RecordMatch({{9, 9}}, 10);  // cleared by FindMatches

    MemoryMatchArray list;
    EXPECT_TRUE(context.FindMatches("S", list, 22, false));
    EXPECT_EQ(Sources(list), (std::vector<std::string>{"B"}));
    // One score is left: the 100 that the archive recorded for "S". The 10 recorded beforehand is
    // gone.
    EXPECT_EQ(context.Scores().Count(), 1u) << "earlier matches were not cleared";

    MemoryMatchArray dropped;
    EXPECT_FALSE(context.FindMatches("E", dropped, 22, false));
    EXPECT_TRUE(dropped.Empty());
    // With this option on, a list that the filter would leave empty keeps its first match, so D
    // comes back without a second translation.
    context.SetMemoryOptionB(true);
    MemoryMatchArray first;
    EXPECT_TRUE(context.FindMatches("E", first, 22, false));
    EXPECT_EQ(Sources(first), (std::vector<std::string>{"D"}));
}

TEST(MemoryLookupContextTest, LookupFirstSkipsHitsWithoutTextForTheKind) {
    CannedArchive noThird, withThird, later;
    noThird.answers["S"] = {{Match("A", "a1", "a2", "")}, kExactMatch, {}};
    withThird.answers["S"] = {{Match("B", "b1", "b2", "b3")}, kRewrittenMatch, {}};
    later.answers["S"] = {{Match("C", "c1", "c2", "c3")}, kExactMatch, {}};
    MemoryLookupContext context;
    context.RegisterArchive(&noThird);
    context.RegisterArchive(&withThird);
    context.RegisterArchive(&later);
    TBEMatch result;
    // Kind 21 needs a third translation. The first archive has a hit without one and is passed
    // over, the second gives B together with its status, and the third archive's C is not used.
    // Kind 23 needs only the first translation, so A is good enough there.
    EXPECT_TRUE(context.LookupFirst("S", result, 21, true));
    EXPECT_EQ(result.SourceText(), "B");
    EXPECT_EQ(context.LastStatus(), kRewrittenMatch);
    EXPECT_TRUE(context.LookupFirst("S", result, 23, true));
    EXPECT_EQ(result.SourceText(), "A");
    EXPECT_FALSE(context.LookupFirst("T", result, 23, true));
}

TEST(MemoryLookupContextTest, ArchiveListKeepsItsOrderAndFreesItsBufferWhenEmptied) {
    CannedArchive a, b, c, stranger;
    MemoryLookupContext context;
    context.RegisterArchive(&a);
    context.RegisterArchive(&b);
    context.RegisterArchive(&c);
    auto order = [&] {
        return std::vector<MemoryArchive*>(context.Archives().begin(), context.Archives().end());
    };
    // The position counts in the list without the moved archive: b, c with a put in at 1 gives b,
    // a, c.
    context.SetArchivePosition(&a, 1);
    EXPECT_EQ(order(), (std::vector<MemoryArchive*>{&b, &a, &c}));
    // A position of -1 lies beyond the end and means last.
    context.SetArchivePosition(&b, -1);
    EXPECT_EQ(order(), (std::vector<MemoryArchive*>{&a, &c, &b}));
    context.SetArchivePosition(&b, 0x10000);  // 0 as a 16-bit number
    EXPECT_EQ(order(), (std::vector<MemoryArchive*>{&b, &a, &c}));
    // Moving or removing an archive that was not registered must change nothing.
    context.SetArchivePosition(&stranger, 0);
    context.UnregisterArchive(&stranger);
    EXPECT_EQ(order(), (std::vector<MemoryArchive*>{&b, &a, &c}));

    // Resetting empties the list but keeps its buffer, while unregistering the last archive frees
    // it.
    context.ResetArchives();
    EXPECT_EQ(context.Archives().Count(), 0u);
    EXPECT_NE(context.Archives().Capacity(), 0u);
    context.RegisterArchive(&a);
    context.UnregisterArchive(&a);
    EXPECT_EQ(context.Archives().Capacity(), 0u);
}

// Two jobs at once, each with its own context over the same archives: each
// context ends up with exactly its own spans, scores and status.
TEST(MemoryLookupContextTest, JobsOnTwoThreadsKeepTheirResultsApart) {
    CannedArchive shared, other;
    shared.answers["ONE"] = {{Match("ONE", "1")}, kExactMatch, {{0, 3}}};
    // Both archives know "TWO", but the first one asked decides the status, so this job must end
    // with kRewrittenMatch.
    shared.answers["TWO"] = {{Match("TWO", "2"), Match("TWO B", "2b")}, kRewrittenMatch, {{4, 7}}};
    other.answers["TWO"] = {{Match("TWO C", "2c")}, kExactMatch, {}};
    constexpr int kRounds = 300;
    struct JobResult {
        bool ok = true;
        uint32_t spans = 0;
        int32_t status = 0;
    };
    // The canned spans for a sentence equal the job's own spans, so every entry in the context
    // must match them, and a single one from the other job would turn ok false. Clearing at the
    // start of each round keeps the final count to that of one round.
    auto job = [&](const std::string& sentence, const MatchSpans& ownSpans, int32_t ownStatus, JobResult& out) {
        MemoryLookupContext context;
        context.RegisterArchive(&shared);
        context.RegisterArchive(&other);
        for (int round = 0; round < kRounds; ++round) {
            context.ClearMatches();
            MemoryMatchArray list;
            context.CollectMatches(sentence, list, 23, false);
            TBEMatch first;
            context.LookupFirst(sentence, first, 23, true);
            // With score 50 this goes behind the entries of 100 that the archives recorded.
            context.RecordMatch(ownSpans, 50);
            out.ok = out.ok && context.Spans()[0] == ownSpans && first.SourceText() == sentence &&
                     context.LastStatus() == ownStatus;
            for (const MatchSpans& spans : context.Spans()) out.ok = out.ok && spans == ownSpans;
        }
        out.spans = context.Spans().Count();
        out.status = context.LastStatus();
    };
    JobResult one, two;
    // std::thread copies its arguments, so the result needs std::ref to reach the caller's
    // variable.
    std::thread first(job, "ONE", MatchSpans{{0, 3}}, kExactMatch, std::ref(one));
    std::thread second(job, "TWO", MatchSpans{{4, 7}}, kRewrittenMatch, std::ref(two));
    // Each thread writes only its own result, and these are read after both joins, so they need no
    // lock.
    first.join();
    second.join();
    EXPECT_TRUE(one.ok);
    EXPECT_TRUE(two.ok);
    EXPECT_EQ(one.spans, 3u);  // collect, lookup, own record
    EXPECT_EQ(two.spans, 3u);
    EXPECT_EQ(one.status, kExactMatch);
    EXPECT_EQ(two.status, kRewrittenMatch);
}

}  // namespace
}  // namespace pennaro
