// Multi-level undo: named commands, typing merged into one command, limits,
// the exact text and marker ranges back on undo and redo, clearing, and a
// detached handler.
#include <gtest/gtest.h>

#include <random>

#include "platform/led/ChunkedArrayTextStore.h"
#include "platform/led/CommandNames.h"
#include "platform/led/UndoableTextEditor.h"

namespace pennaro::Led {
namespace {

struct Fixture {
    ChunkedArrayTextStore store{4};
    MultiLevelUndoCommandHandler handler{10, 100};
    UndoableTextEditor editor{store, &handler};
};

TEST(Undo, TypingThenPastingGivesPasteThenTyping) {
    Fixture f;
    f.editor.Type(0, 0, u"a");
    f.editor.Type(1, 1, u"b");
    f.editor.Type(2, 2, u"c");
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"Typing");
    EXPECT_EQ(f.handler.GetUndoLevels(), 1u);  // three characters, one command
    f.editor.Replace(3, 3, u"XYZ", GetCommandNames().fPasteCommandName);
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"Paste");
    f.handler.DoUndo();
    EXPECT_EQ(f.store.GetAllText(), u"abc");
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"Typing");
    EXPECT_EQ(f.handler.GetRedoCmdName(), u"Paste");
    f.handler.DoUndo();
    EXPECT_EQ(f.store.GetAllText(), u"");
    EXPECT_FALSE(f.handler.CanUndo());
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"");
    EXPECT_EQ(f.handler.GetRedoCmdName(), u"Typing");
    f.handler.DoRedo();
    f.handler.DoRedo();
    EXPECT_EQ(f.store.GetAllText(), u"abcXYZ");
    EXPECT_FALSE(f.handler.CanRedo());
}

TEST(Undo, TypingMergesOnlyUntilSomethingElseHappens) {
    Fixture f;
    f.editor.Type(0, 0, u"ab");
    f.handler.BreakInGroupedCommands();  // a caret move, say
    f.editor.Type(2, 2, u"c");
    f.editor.Replace(0, 1, u"", GetCommandNames().fClearCommandName);
    f.editor.Type(0, 0, u"d");
    f.editor.Type(1, 1, u"e");
    EXPECT_EQ(f.handler.GetUndoLevels(), 4u);
    f.handler.DoUndo();
    EXPECT_EQ(f.store.GetAllText(), u"bc");
    f.handler.DoUndo();
    EXPECT_EQ(f.store.GetAllText(), u"abc");
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"Typing");
    // Typing after an undo starts a command of its own and clears redo.
    f.editor.Type(3, 3, u"f");
    EXPECT_FALSE(f.handler.CanRedo());
    f.handler.DoUndo();
    EXPECT_EQ(f.store.GetAllText(), u"abc");
}

TEST(Undo, KeepsOnlyItsLevelsAndCommands) {
    ChunkedArrayTextStore store;
    MultiLevelUndoCommandHandler handler(3, 100);
    UndoableTextEditor editor(store, &handler);
    for (int i = 0; i < 5; ++i) editor.Replace(store.GetLength(), store.GetLength(), u"p", u"Paste");
    EXPECT_EQ(handler.GetUndoLevels(), 3u);
    while (handler.CanUndo()) handler.DoUndo();
    EXPECT_EQ(store.GetAllText(), u"pp");

    ChunkedArrayTextStore store2;
    MultiLevelUndoCommandHandler small(10, 4);
    UndoableTextEditor editor2(store2, &small);
    editor2.Replace(0, 0, u"x", u"Paste");
    for (int i = 0; i < 6; ++i) editor2.Type(store2.GetLength(), store2.GetLength(), u"t");
    // The typing group closed at four commands; the oldest groups went to
    // keep four commands: the paste, then the first typing group.
    EXPECT_EQ(small.GetCommandCount(), 2u);
    EXPECT_EQ(small.GetUndoLevels(), 1u);
    small.DoUndo();
    EXPECT_EQ(store2.GetAllText(), u"xtttt");
    EXPECT_FALSE(small.CanUndo());
}

TEST(Undo, ClearingTheHistoryEmptiesBothLists) {
    Fixture f;
    f.editor.Replace(0, 0, u"one", u"Paste");
    f.editor.Replace(3, 3, u"two", u"Paste");
    f.handler.DoUndo();
    ASSERT_TRUE(f.handler.CanUndo());
    ASSERT_TRUE(f.handler.CanRedo());
    f.handler.Commit();
    EXPECT_FALSE(f.handler.CanUndo());
    EXPECT_FALSE(f.handler.CanRedo());
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"");
    EXPECT_EQ(f.handler.GetRedoCmdName(), u"");
    EXPECT_EQ(f.handler.GetCommandCount(), 0u);
    EXPECT_EQ(f.store.GetAllText(), u"one");
}

TEST(Undo, ADetachedHandlerRecordsNothing) {
    Fixture f;
    f.editor.Type(0, 0, u"ab");
    {
        TemporarilyDetachCommandHandler detached(f.editor.GetCommandHandlerSlot());
        EXPECT_EQ(f.editor.GetCommandHandler(), nullptr);
        f.editor.Replace(2, 2, u"!", u"Paste");
    }
    EXPECT_EQ(f.editor.GetCommandHandler(), &f.handler);
    EXPECT_EQ(f.handler.GetUndoLevels(), 1u);
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"Typing");
    // Typing after the detached edit is a command of its own.
    f.editor.Type(3, 3, u"c");
    EXPECT_EQ(f.handler.GetUndoLevels(), 2u);
    f.handler.DoUndo();
    EXPECT_EQ(f.store.GetAllText(), u"ab!");
    f.handler.DoUndo();
    EXPECT_EQ(f.store.GetAllText(), u"!");
    EXPECT_FALSE(f.handler.CanUndo());
}

TEST(Undo, RefusesToUndoOverTextThatNoLongerMatches) {
    Fixture f;
    f.editor.Type(0, 0, u"ab");
    {
        TemporarilyDetachCommandHandler detached(f.editor.GetCommandHandlerSlot());
        f.editor.Replace(0, 2, u"XYZ", u"Paste");  // moves text under the history
    }
    EXPECT_THROW(f.handler.DoUndo(), std::logic_error);
    EXPECT_EQ(f.store.GetAllText(), u"XYZ");
    EXPECT_TRUE(f.handler.CanUndo());
    f.handler.Commit();  // what a caller does after such an edit
    EXPECT_FALSE(f.handler.CanUndo());
}

TEST(Undo, CommandNamesAreProcessWideAndFollowTheLanguage) {
    const CommandNames english = GetCommandNames();
    CommandNames japanese;
    japanese.fTypingCommandName = u"入力";
    japanese.fPasteCommandName = u"貼り付け";
    SetCommandNames(japanese);
    Fixture f;
    f.editor.Type(0, 0, u"a");
    f.editor.Type(1, 1, u"b");
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"入力");
    EXPECT_EQ(f.handler.GetUndoLevels(), 1u);
    SetCommandNames(english);
    EXPECT_EQ(GetCommandNames().fTypingCommandName, u"Typing");
    EXPECT_EQ(GetCommandNames().fUndoDragNDropCommandName, u"Drag and Drop");
}

TEST(Undo, AnUndoVetoedByAnOwnerChangesNothing) {
    Fixture f;
    f.editor.Type(0, 0, u"abc");
    f.editor.Replace(1, 2, u"XY", u"Paste");
    struct Lock : MarkerOwner {
        bool locked = false;
        void AboutToUpdateText(const UpdateInfo&) override {
            if (locked) throw std::runtime_error("locked");
        }
    } lock;
    f.store.AddMarkerOwner(&lock);
    lock.locked = true;
    EXPECT_THROW(f.handler.DoUndo(), std::runtime_error);
    EXPECT_EQ(f.store.GetAllText(), u"aXYc");
    EXPECT_EQ(f.handler.GetUndoCmdName(), u"Paste");
    EXPECT_FALSE(f.handler.CanRedo());
    lock.locked = false;
    f.handler.DoUndo();
    EXPECT_EQ(f.store.GetAllText(), u"abc");
    f.store.RemoveMarkerOwner(&lock);
}

// The state a model keeps: text and the ranges of a fixed set of markers.
struct State {
    std::u16string text;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    friend bool operator==(const State&, const State&) = default;
};

State Capture(const TextStore& store, const std::vector<std::unique_ptr<Marker>>& markers) {
    State s{store.GetAllText(), {}};
    for (const auto& m : markers) s.ranges.emplace_back(m->GetStart(), m->GetEnd());
    return s;
}

TEST(Undo, UndoAndRedoRestoreTheExactTextAndMarkerRangesUnderRandomEdits) {
    std::mt19937 random(4242);
    for (int round = 0; round < 30; ++round) {
        ChunkedArrayTextStore store(5);
        MultiLevelUndoCommandHandler handler(1000, 100000);
        UndoableTextEditor editor(store, &handler);
        store.Replace(0, 0, std::u16string(u"The quick\0brown fox\0jumps", 25));
        std::vector<std::unique_ptr<Marker>> markers;
        std::uniform_int_distribution<std::size_t> pos(0, store.GetLength());
        for (int i = 0; i < 12; ++i) {
            std::size_t a = pos(random), b = pos(random);
            if (a > b) std::swap(a, b);
            markers.push_back(std::make_unique<Marker>());
            store.AddMarker(markers.back().get(), a, b - a + (i % 4 == 0 ? 1 : 0), nullptr);
        }
        std::vector<State> history{Capture(store, markers)};  // history[k]: after k commands
        std::size_t current = 0;
        for (int step = 0; step < 60; ++step) {
            std::uniform_int_distribution<int> action(0, 5);
            const int what = action(random);
            if (what == 0 && current > 0) {
                handler.DoUndo();
                --current;
            } else if (what == 1 && current + 1 < history.size()) {
                handler.DoRedo();
                ++current;
            } else {
                std::uniform_int_distribution<std::size_t> at(0, store.GetLength());
                std::size_t from = at(random), to = at(random);
                if (from > to) std::swap(from, to);
                std::uniform_int_distribution<int> len(0, 3);
                editor.Replace(from, to, std::u16string(static_cast<std::size_t>(len(random)), u'#'), u"Paste");
                history.resize(current + 1);
                history.push_back(Capture(store, markers));
                ++current;
            }
            ASSERT_EQ(Capture(store, markers), history[current]) << "round " << round << " step " << step;
        }
        while (current > 0) {
            handler.DoUndo();
            --current;
            ASSERT_EQ(Capture(store, markers), history[current]);
        }
        while (current + 1 < history.size()) {
            handler.DoRedo();
            ++current;
            ASSERT_EQ(Capture(store, markers), history[current]);
        }
    }
}

}  // namespace
}  // namespace pennaro::Led
