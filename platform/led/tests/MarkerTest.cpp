// Markers: how they move with edits, who hears of an edit and when, vetoes,
// collections, and removals during a notification.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "platform/led/ChunkedArrayTextStore.h"
#include "platform/led/CommandHandler.h"
#include "platform/led/MarkerMovement.h"
#include "platform/led/UndoableTextEditor.h"

namespace pennaro::Led {
namespace {

struct MoveRow {
    const char* what;
    std::size_t start, length;  // the marker, on "0123456789"
    std::size_t from, to;       // replaced
    const char16_t* text;
    std::size_t wantStart, wantEnd;
};

const MoveRow kMoveRows[] = {
    {"insert before", 3, 3, 1, 1, u"ab", 5, 8},
    {"insert at the start goes into it", 3, 3, 3, 3, u"ab", 3, 8},
    {"insert inside", 3, 3, 4, 4, u"ab", 3, 8},
    {"insert at the end goes after it", 3, 3, 6, 6, u"ab", 3, 6},
    {"insert after", 3, 3, 8, 8, u"ab", 3, 6},
    {"replace covering it wholly collapses it", 3, 3, 2, 7, u"xy", 2, 2},
    {"replace of exactly its text collapses it", 3, 3, 3, 6, u"xy", 3, 3},
    {"text replacing its start goes into it", 3, 3, 1, 4, u"xyz", 1, 6},
    {"text replacing its end goes after it", 3, 3, 5, 8, u"x", 3, 5},
    {"replace inside it", 3, 3, 4, 5, u"xyz", 3, 8},
    {"delete inside it", 3, 3, 4, 5, u"", 3, 5},
    {"delete just before it", 3, 3, 0, 3, u"", 0, 3},
    {"delete just after it", 3, 3, 6, 8, u"", 3, 6},
    {"empty marker at the insertion point stays before", 4, 0, 4, 4, u"ab", 4, 4},
    {"empty marker after the insertion point moves", 4, 0, 2, 2, u"ab", 6, 6},
    {"empty marker inside deleted text", 4, 0, 2, 6, u"", 2, 2},
    {"empty marker at the start of deleted text", 4, 0, 4, 6, u"", 4, 4},
    {"empty marker at the end of replaced text goes before the new text", 4, 0, 2, 4, u"q", 2, 2},
    {"one past the end takes appended text", 8, 3, 10, 10, u"ab", 8, 13},
    {"only the end position takes appended text", 10, 1, 10, 10, u"ab", 10, 13},
    {"one past the end, deleting its last character", 8, 3, 9, 10, u"", 8, 10},
    {"one past the end, deleting everything before", 10, 1, 8, 10, u"", 8, 9},
};

class MarkerMoves : public ::testing::TestWithParam<MoveRow> {};

TEST_P(MarkerMoves, GiveTheExpectedRange) {
    const MoveRow& row = GetParam();
    ChunkedArrayTextStore store(3);
    store.Replace(0, 0, u"0123456789");
    Marker marker;
    store.AddMarker(&marker, row.start, row.length, nullptr);
    store.Replace(row.from, row.to, row.text);
    EXPECT_EQ(marker.GetStart(), row.wantStart) << row.what;
    EXPECT_EQ(marker.GetEnd(), row.wantEnd) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Table, MarkerMoves, ::testing::ValuesIn(kMoveRows));

// A marker and an owner that log what they hear.
struct Log {
    std::vector<std::string> lines;
};

class LoggingMarker : public Marker {
public:
    LoggingMarker(Log& log, std::string name) : fLog(log), fName(std::move(name)) {}
    void AboutToUpdateText(const UpdateInfo& u) override {
        fLog.lines.push_back("about " + fName + " " + std::to_string(u.fReplaceFrom) + "-" +
                             std::to_string(u.fReplaceTo) + "+" + std::to_string(u.InsertedLength()));
    }
    void DidUpdateText(const UpdateInfo&) override {
        fLog.lines.push_back("did " + fName + " " + std::to_string(GetStart()) + "-" + std::to_string(GetEnd()));
    }

private:
    Log& fLog;
    std::string fName;
};

class LoggingOwner : public MarkerOwner {
public:
    LoggingOwner(Log& log, std::string name) : fLog(log), fName(std::move(name)) {}
    void AboutToUpdateText(const UpdateInfo&) override {
        fLog.lines.push_back("about " + fName);
        if (fVeto) throw std::runtime_error("vetoed by " + fName);
    }
    void DidUpdateText(const UpdateInfo&) override { fLog.lines.push_back("did " + fName); }
    bool fVeto = false;

private:
    Log& fLog;
    std::string fName;
};

TEST(MarkerUpdates, OwnersThenAffectedMarkersHearBeforeAndAfterTheEdit) {
    ChunkedArrayTextStore store;
    store.Replace(0, 0, u"0123456789");
    Log log;
    LoggingOwner owner(log, "owner");
    store.AddMarkerOwner(&owner);
    LoggingMarker inside(log, "inside"), before(log, "before"), after(log, "after"), endsThere(log, "ends-there");
    store.AddMarker(&inside, 2, 4, &owner);
    store.AddMarker(&before, 0, 1, &owner);
    store.AddMarker(&after, 7, 2, &owner);
    store.AddMarker(&endsThere, 1, 2, &owner);  // [1,3): ends where the insertion is
    store.Replace(3, 3, u"xy");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"about owner", "about inside 3-3+2", "did inside 2-8", "did owner"}));
    EXPECT_EQ(after.GetStart(), 9u);  // shifted, without a word
}

TEST(MarkerUpdates, AVetoLeavesTextMarkersAndUndoHistoryAsTheyWere) {
    for (bool vetoByMarker : {false, true}) {
        ChunkedArrayTextStore store(4);
        MultiLevelUndoCommandHandler handler(3, 100);
        UndoableTextEditor editor(store, &handler);
        editor.Replace(0, 0, u"one two three", u"Paste");
        Log log;
        LoggingOwner owner(log, "owner");
        store.AddMarkerOwner(&owner);
        Marker word, tail;
        store.AddMarker(&word, 4, 3, &owner);
        store.AddMarker(&tail, 8, 6, &owner);

        struct VetoMarker : Marker {
            void AboutToUpdateText(const UpdateInfo&) override { throw std::invalid_argument("refused"); }
        } veto;
        if (vetoByMarker) {
            store.AddMarker(&veto, 5, 1, nullptr);
        } else {
            owner.fVeto = true;
        }
        try {
            editor.Type(4, 7, u"2");
            FAIL() << "the veto did not reach the caller";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), vetoByMarker ? "refused" : "vetoed by owner");
        }
        EXPECT_EQ(store.GetAllText(), u"one two three");
        EXPECT_EQ(word.GetStart(), 4u);
        EXPECT_EQ(word.GetEnd(), 7u);
        EXPECT_EQ(tail.GetStart(), 8u);
        EXPECT_EQ(tail.GetEnd(), 14u);
        EXPECT_EQ(handler.GetUndoCmdName(), u"Paste");
        EXPECT_EQ(handler.GetUndoLevels(), 1u);
        EXPECT_FALSE(handler.CanRedo());
        // No "did": the edit never took place.
        for (const std::string& line : log.lines) EXPECT_EQ(line.rfind("did", 0), std::string::npos) << line;
        // The store takes edits again afterwards.
        owner.fVeto = false;
        if (vetoByMarker) store.RemoveMarker(&veto);
        editor.Type(4, 7, u"2");
        EXPECT_EQ(store.GetAllText(), u"one 2 three");
    }
}

struct OverlapRow {
    std::size_t start, end, from, to;
    bool overlaps;
};

TEST(MarkerCollection, OverlapFollowsTheTable) {
    const OverlapRow rows[] = {
        {3, 6, 0, 3, false}, {3, 6, 0, 4, true},  {3, 6, 5, 9, true},  {3, 6, 6, 9, false}, {3, 6, 4, 4, true},
        {3, 6, 6, 6, false}, {3, 6, 3, 3, true},  {4, 4, 4, 4, true},  {4, 4, 3, 5, true},  {4, 4, 4, 5, true},
        {4, 4, 0, 4, false}, {3, 6, 2, 8, true},  {0, 1, 0, 0, true},
    };
    ChunkedArrayTextStore store;
    store.Replace(0, 0, u"0123456789");
    for (const OverlapRow& row : rows) {
        Marker m;
        store.AddMarker(&m, row.start, row.end - row.start, nullptr);
        VectorMarkerSink sink;
        store.CollectAllMarkersInRangeInto(row.from, row.to, nullptr, sink);
        EXPECT_EQ(sink.fMarkers.size(), row.overlaps ? 1u : 0u)
            << "[" << row.start << "," << row.end << ") against [" << row.from << "," << row.to << ")";
    }
}

TEST(MarkerCollection, GivesExactlyTheOwnersOverlappingMarkers) {
    std::mt19937 random(99);
    ChunkedArrayTextStore store(5);
    store.Replace(0, 0, std::u16string(60, u'x'));
    MarkerOwner a, b;
    std::vector<std::unique_ptr<Marker>> markers;
    std::uniform_int_distribution<std::size_t> pos(0, 61), len(0, 6);
    for (int i = 0; i < 80; ++i) {
        auto m = std::make_unique<Marker>();
        const std::size_t start = std::min<std::size_t>(pos(random), 61);
        const std::size_t length = std::min(len(random), 61 - start);
        store.AddMarker(m.get(), start, length, i % 2 ? &a : &b);
        markers.push_back(std::move(m));
    }
    store.PreRemoveMarker(markers[0].get());  // announced to go: never collected
    for (int q = 0; q < 200; ++q) {
        std::size_t from = pos(random), to = pos(random);
        if (from > to) std::swap(from, to);
        to = std::min<std::size_t>(to, 60);
        from = std::min(from, to);
        VectorMarkerSink sink;
        store.CollectAllMarkersInRangeInto(from, to, &a, sink);
        std::vector<Marker*> expected;
        for (std::size_t i = 1; i < markers.size(); ++i) {
            const Marker& m = *markers[i];
            if (m.GetOwner() != &a) continue;
            const bool shares = m.GetStart() < to && m.GetEnd() > from;
            const bool emptyInside = m.GetLength() == 0 && from <= m.GetStart() && m.GetStart() < to;
            const bool atPoint = from == to && ((m.GetStart() <= from && from < m.GetEnd()) || (m.GetLength() == 0 && m.GetStart() == from));
            if (from == to ? atPoint : (shares || emptyInside)) expected.push_back(markers[i].get());
        }
        EXPECT_EQ(sink.fMarkers, expected) << from << "-" << to;
    }
}

struct Word : Marker {};
struct Bracket : Marker {};

TEST(MarkerCollection, ATypedSinkTakesOneClassAtAPosition) {
    ChunkedArrayTextStore store;
    store.Replace(0, 0, u"abcdefgh");
    MarkerOwner owner, other;
    Word w1, w2, w3;
    Bracket b1;
    store.AddMarker(&w1, 0, 3, &owner);
    store.AddMarker(&b1, 1, 4, &owner);
    store.AddMarker(&w2, 2, 2, &owner);
    store.AddMarker(&w3, 2, 2, &other);
    EXPECT_EQ(MarkersOfATypeAt<Word>(store, 2, &owner), (std::vector<Word*>{&w1, &w2}));
    EXPECT_EQ(MarkersOfATypeAt<Word>(store, 3, nullptr), (std::vector<Word*>{&w2, &w3}));
    EXPECT_EQ(MarkersOfATypeAt<Bracket>(store, 4, &owner), (std::vector<Bracket*>{&b1}));
    EXPECT_TRUE(MarkersOfATypeAt<Bracket>(store, 5, &owner).empty());
}

// Takes markers out while the store notifies, as a database's markers do
// when their text is deleted, and deletes them at once.
class SelfRemovingMarker : public Marker {
public:
    explicit SelfRemovingMarker(std::vector<std::size_t>& countsSeen) : fCountsSeen(countsSeen) {}
    void DidUpdateText(const UpdateInfo&) override {
        if (GetLength() != 0) return;
        TextStore* store = PeekAtTextStore();
        fCountsSeen.push_back(store->GetMarkerCount());
        store->RemoveMarker(this);
        fCountsSeen.push_back(store->GetMarkerCount());
        fRemoved = true;
    }
    bool fRemoved = false;

private:
    std::vector<std::size_t>& fCountsSeen;
};

TEST(MarkerRemoval, DuringANotificationTakesEffectAfterIt) {
    ChunkedArrayTextStore store;
    store.Replace(0, 0, u"one two three");
    std::vector<std::size_t> counts;
    auto doomed = std::make_unique<SelfRemovingMarker>(counts);
    SelfRemovingMarker survivor(counts);
    Log log;
    LoggingMarker listener(log, "listener");
    store.AddMarker(doomed.get(), 4, 3, nullptr);
    store.AddMarker(&survivor, 0, 13, nullptr);
    store.AddMarker(&listener, 5, 1, nullptr);

    // An owner that removes the listener (and forgets it) while notified.
    struct Remover : MarkerOwner {
        Marker* victim = nullptr;
        TextStore* storeSeen = nullptr;
        void AboutToUpdateText(const UpdateInfo&) override {
            if (victim == nullptr) return;
            victim->PeekAtTextStore()->RemoveMarker(victim);
            storeSeen = victim->PeekAtTextStore();
            victim = nullptr;
        }
    } remover;
    remover.victim = &listener;
    store.AddMarkerOwner(&remover);

    store.Replace(4, 7, u"");
    EXPECT_EQ(remover.storeSeen, nullptr);  // gone for its clients at once
    EXPECT_TRUE(log.lines.empty());        // and heard nothing of the edit
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 3}));  // still in the table while notifying
    EXPECT_TRUE(doomed->fRemoved);
    doomed.reset();  // deleted right after its removal: the store never touches it again
    EXPECT_EQ(store.GetMarkerCount(), 1u);
    EXPECT_EQ(survivor.GetEnd(), 10u);
    store.Replace(0, 0, u"x");
    EXPECT_EQ(survivor.GetEnd(), 11u);
    EXPECT_EQ(listener.PeekAtTextStore(), nullptr);
}

// The pending-removal pattern: markers whose text is deleted announce
// their removal and join a list; their owner removes the list in one call
// after the edit and deletes them.
class PendingOwner : public MarkerOwner {
public:
    explicit PendingOwner(TextStore& store) : fStore(store) { store.AddMarkerOwner(this); }
    ~PendingOwner() override { fStore.RemoveMarkerOwner(this); }
    void TakeOut(Marker* marker) {
        if (std::find(fPending.begin(), fPending.end(), marker) != fPending.end()) return;
        fStore.PreRemoveMarker(marker);
        fPending.push_back(marker);
    }
    void DidUpdateText(const UpdateInfo&) override {
        if (fPending.empty()) return;
        fStore.RemoveMarkers(fPending);
        for (Marker* m : fPending) delete m;
        fFlushed += fPending.size();
        fPending.clear();
    }
    TextStore& fStore;
    std::vector<Marker*> fPending;
    std::size_t fFlushed = 0;
};

class WordMarker : public Marker {
public:
    explicit WordMarker(int& heard) : fHeard(heard) {}
    void DidUpdateText(const UpdateInfo&) override {
        ++fHeard;
        if (GetLength() == 0) static_cast<PendingOwner*>(GetOwner())->TakeOut(this);
    }

private:
    int& fHeard;
};

TEST(MarkerRemoval, PreRemovedMarkersLeaveInOneBatchAfterTheEdit) {
    ChunkedArrayTextStore store;
    store.Replace(0, 0, u"red green blue");
    PendingOwner owner(store);
    int heard = 0;
    auto* red = new WordMarker(heard);
    auto* green = new WordMarker(heard);
    auto* blue = new WordMarker(heard);
    store.AddMarker(red, 0, 3, &owner);
    store.AddMarker(green, 4, 5, &owner);
    store.AddMarker(blue, 10, 4, &owner);
    store.Replace(0, 10, u"");  // red and green lose all their text
    EXPECT_EQ(owner.fFlushed, 2u);
    EXPECT_EQ(store.GetMarkerCount(), 1u);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(blue->GetStart(), 0u);
    EXPECT_EQ(blue->GetEnd(), 4u);
    // A pre-removed marker hears nothing and is not collected, though it
    // still moves with the text until it goes.
    owner.TakeOut(blue);
    store.Replace(0, 0, u"x");
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(store.GetMarkerCount(), 0u);
    EXPECT_EQ(owner.fFlushed, 3u);
}

TEST(MarkerRemoval, EditsDuringANotificationAreRefused) {
    ChunkedArrayTextStore store;
    store.Replace(0, 0, u"abc");
    struct Editor : MarkerOwner {
        TextStore* store = nullptr;
        void DidUpdateText(const UpdateInfo&) override { store->Replace(0, 0, u"again"); }
    } editor;
    editor.store = &store;
    store.AddMarkerOwner(&editor);
    EXPECT_THROW(store.Replace(0, 0, u"x"), std::logic_error);
    store.RemoveMarkerOwner(&editor);
    store.Replace(0, 0, u"y");
    EXPECT_EQ(store.GetAllText(), u"yxabc");
}

TEST(MarkerRemoval, ManyAtOnceAndOnDestruction) {
    ChunkedArrayTextStore store;
    store.Replace(0, 0, u"abcdef");
    Marker a, b, c;
    store.AddMarker(&a, 0, 1, nullptr);
    store.AddMarker(&b, 1, 1, nullptr);
    store.AddMarker(&c, 2, 1, nullptr);
    store.RemoveMarkers({&a, &c});
    EXPECT_EQ(store.GetMarkerCount(), 1u);
    EXPECT_EQ(a.PeekAtTextStore(), nullptr);
    EXPECT_THROW(store.RemoveMarker(&a), std::logic_error);
    {
        Marker temporary;
        store.AddMarker(&temporary, 0, 6, nullptr);
        EXPECT_EQ(store.GetMarkerCount(), 2u);
    }
    EXPECT_EQ(store.GetMarkerCount(), 1u);
    store.SetMarkerRange(&b, 2, 7);  // one past the end is allowed
    EXPECT_THROW(store.SetMarkerRange(&b, 2, 8), std::out_of_range);
    store.SetMarkerStart(&b, 0);
    EXPECT_EQ(b.GetEnd(), 5u);
}

// Abutting markers covering the text and its end position (sentences,
// partition elements) keep covering it without gaps under random edits.
TEST(MarkerUpdates, AbuttingMarkersStayAbuttingUnderRandomEdits) {
    std::mt19937 random(7);
    ChunkedArrayTextStore store(8);
    store.Replace(0, 0, std::u16string(u"aaaa\0bbbb\0cccc\0dd", 17));
    std::vector<std::unique_ptr<Marker>> ranges;
    const std::size_t cuts[] = {0, 5, 10, 15, 18};
    for (int i = 0; i < 4; ++i) {
        ranges.push_back(std::make_unique<Marker>());
        store.AddMarker(ranges.back().get(), cuts[i], cuts[i + 1] - cuts[i], nullptr);
    }
    for (int step = 0; step < 2000; ++step) {
        std::uniform_int_distribution<std::size_t> at(0, store.GetLength());
        std::size_t from = at(random), to = at(random);
        if (from > to) std::swap(from, to);
        if (step % 3 == 0) to = from;
        std::uniform_int_distribution<int> len(0, 4);
        store.Replace(from, to, std::u16string(static_cast<std::size_t>(len(random)), u'z'));
        ASSERT_EQ(ranges.front()->GetStart(), 0u);
        for (std::size_t i = 1; i < ranges.size(); ++i) ASSERT_EQ(ranges[i]->GetStart(), ranges[i - 1]->GetEnd());
        ASSERT_EQ(ranges.back()->GetEnd(), store.GetLength() + 1) << "step " << step;
    }
}

TEST(MarkerMovement, AffectedAreTheMarkersThatLoseOrGetText) {
    struct Row {
        MarkerRange marker;
        std::size_t from, to, inserted;
        bool affected;
    };
    const Row rows[] = {
        {{3, 6}, 6, 6, 2, false},  // insertion at its end
        {{3, 6}, 3, 3, 2, true},   // at its start
        {{3, 6}, 3, 3, 0, false},  // nothing replaced by nothing
        {{3, 6}, 1, 3, 0, false},  // deletion before it: moves only
        {{3, 6}, 1, 3, 2, true},   // replacement just before it: the text goes into it
        {{3, 6}, 3, 6, 0, true},   // its text deleted
        {{3, 6}, 5, 8, 1, true},   // its end replaced
        {{4, 4}, 4, 4, 1, false},  // empty, at the insertion point
        {{4, 4}, 2, 6, 0, true},   // empty, inside deleted text
        {{4, 4}, 4, 6, 0, false},  // empty, at the start of deleted text
        {{9, 9}, 2, 6, 1, false},  // after the edit
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IsAffectedByEdit(r.marker, r.from, r.to, r.inserted), r.affected)
            << "[" << r.marker.start << "," << r.marker.end << ") by " << r.from << "-" << r.to << "+" << r.inserted;
    }
}

}  // namespace
}  // namespace pennaro::Led
