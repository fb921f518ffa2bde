// Interactors without a window: typing, searching and replacing, the
// internalizer's flavours, and a vetoed edit.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImagerTestSupport.h"
#include "platform/led/FlavorPackage.h"
#include "platform/led/WordWrappedTextInteractor.h"
#include "platform/testsupport/TestHome.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Sounds.h"

namespace pennaro::Led {
namespace {

struct Editing {
    ChunkedArrayTextStore store{16};
    MultiLevelUndoCommandHandler handler{10, 100};
    WordWrappedTextInteractor interactor;

    explicit Editing(std::u16string_view text) {
        store.Replace(0, 0, text);
        interactor.SetDefaultFont(testing::TestFont());
        interactor.SetWindowRect(RECT{0, 0, 120, 300});
        interactor.SpecifyTextStore(&store);
        interactor.SetCommandHandler(&handler);
    }
    ~Editing() { interactor.SpecifyTextStore(nullptr); }
    std::u16string Text() const { return store.GetAllText(); }
    void Type(std::u16string_view text) {
        for (char16_t c : text) interactor.OnTypedCharacter(c, false, false, false, false, false);
    }
};

TEST(Interactor, TypingReplacesTheSelectionAndMergesIntoOneUndo) {
    Editing e(u"hello world");
    e.interactor.SetSelection(6, 11);
    e.Type(u"there");
    EXPECT_EQ(e.Text(), u"hello there");
    EXPECT_EQ(e.interactor.GetSelectionStart(), 11u);
    e.Type(u"\b\b");
    EXPECT_EQ(e.Text(), u"hello the");
    EXPECT_EQ(e.handler.GetUndoCmdName(), u"Typing");
    EXPECT_EQ(e.handler.GetUndoLevels(), 1u);
    ASSERT_TRUE(e.interactor.OnUndoCommand());
    EXPECT_EQ(e.Text(), u"hello world");
    // A surrogate pair is one character for Backspace.
    Editing pair(u"a\U00020BB7");
    pair.interactor.SetSelection(3, 3);
    pair.Type(u"\b");
    EXPECT_EQ(pair.Text(), u"a");
    // Single-line: a Return is refused with a beep.
    const int beeps = MessageBeepCount();
    pair.interactor.SetSingleLine(true);
    pair.Type(u"\r");
    EXPECT_EQ(pair.Text(), u"a");
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
}

// Refuses every edit that would insert an "x".
class NoX : public MarkerOwner {
public:
    explicit NoX(TextStore& store) : fStore(store) { store.AddMarkerOwner(this); }
    ~NoX() override { fStore.RemoveMarkerOwner(this); }
    TextStore* PeekAtTextStore() const override { return &fStore; }
    void AboutToUpdateText(const UpdateInfo& update) override {
        if (update.fTextInserted.find(u'x') != std::u16string_view::npos) throw std::runtime_error("no x here");
    }

private:
    TextStore& fStore;
};

TEST(Interactor, AVetoedCharacterLeavesTextSelectionAndHistoryAsTheyWere) {
    Editing e(u"abc");
    NoX veto(e.store);
    e.interactor.SetSelection(1, 2);
    EXPECT_THROW(e.Type(u"x"), std::runtime_error);
    EXPECT_EQ(e.Text(), u"abc");
    EXPECT_EQ(e.interactor.GetSelectionStart(), 1u);
    EXPECT_EQ(e.interactor.GetSelectionEnd(), 2u);
    EXPECT_FALSE(e.handler.CanUndo());
}

struct SearchRow {
    const char* name;
    SearchParameters params;
    std::size_t from;
    std::size_t expected;
};

TEST(Interactor, SearchTable) {
    Editing e(u"The cat sat. Cats scatter; the CAT.");
    //         0         1         2         3
    //         0123456789012345678901234567890123
    const SearchRow rows[] = {
        {"forward, any case", {u"cat", true, false, false}, 0, 4},
        {"from past the first", {u"cat", true, false, false}, 5, 13},
        {"case matters", {u"cat", true, false, true}, 5, 19},
        {"whole words skip Cats and scatter", {u"cat", true, true, false}, 5, 31},
        {"whole words and case", {u"CAT", true, true, true}, 0, 31},
        {"wraps to the start", {u"the", true, false, true}, 30, 27},
        {"wraps past the end", {u"The", true, false, true}, 30, 0},
        {"no wrap: none after", {u"The", false, false, true}, 30, kBadIndex},
        {"not there", {u"dog", true, false, false}, 0, kBadIndex},
        {"empty pattern", {u"", true, false, false}, 0, kBadIndex},
    };
    for (const SearchRow& row : rows) {
        EXPECT_EQ(e.interactor.Find(row.params, row.from), row.expected) << row.name;
    }
    // Japanese words end where the character class changes.
    Editing j(u"日本語のテキストです");
    std::size_t start = 0, end = 0;
    j.interactor.FindWord(5, &start, &end);
    EXPECT_EQ(j.store.GetText(start, end), u"テキスト");
    j.interactor.FindWord(1, &start, &end);
    EXPECT_EQ(j.store.GetText(start, end), u"日本語");
}

TEST(Interactor, ReplaceAllIsOneCommandUndoneInOneStep) {
    Editing e(u"one cat, two cats, a cat");
    e.Type(u"");  // nothing typed: no command
    SearchParameters params{u"cat", true, true, false};
    EXPECT_EQ(e.interactor.InteractiveReplace(params, u"dog", true), 2u);
    EXPECT_EQ(e.Text(), u"one dog, two cats, a dog");
    EXPECT_EQ(e.handler.GetUndoLevels(), 1u);
    EXPECT_EQ(e.handler.GetUndoCmdName(), u"Replace");
    ASSERT_TRUE(e.interactor.OnUndoCommand());
    EXPECT_EQ(e.Text(), u"one cat, two cats, a cat");
    ASSERT_TRUE(e.interactor.OnRedoCommand());
    EXPECT_EQ(e.Text(), u"one dog, two cats, a dog");
    // One at a time: the selection when it matches, else the next match.
    e.interactor.SetSelection(0, 0);
    SearchParameters cats{u"cats", true, false, false};
    EXPECT_EQ(e.interactor.InteractiveReplace(cats, u"birds", false), 1u);
    EXPECT_EQ(e.Text(), u"one dog, two birds, a dog");
    EXPECT_EQ(e.interactor.GetSelectedText(), u"birds");
}

TEST(Interactor, TheInternalizerPrefersFilesThenUnicodeThenNarrowText) {
    const std::filesystem::path folder = ::pennaro::testing::MakeTestFolder("paste");
    const auto file = folder / "pasted.txt";
    ::pennaro::testing::WriteTestFile(file.string(), "\xEF\xBB\xBF" "from the file\r\n");
    Editing e(u"[]");
    MemoryFlavorPackage package;
    const std::string narrow = "\x93\xfa\x96\x7b";  // 日本 in code page 932
    package.AddFlavorData(CF_TEXT, std::vector<std::uint8_t>(narrow.begin(), narrow.end()));
    e.interactor.SetSelection(1, 1);
    ASSERT_TRUE(e.interactor.PasteOrDrop(package, 1, 1, false));
    EXPECT_EQ(e.Text(), u"[日本]");
    EXPECT_EQ(e.handler.GetUndoCmdName(), u"Paste");

    const std::u16string wide = u"wide";
    std::vector<std::uint8_t> units;
    for (char16_t c : wide + u'\0') {
        units.push_back(static_cast<std::uint8_t>(c));
        units.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    package.AddFlavorData(CF_UNICODETEXT, units);
    e.interactor.SetSelection(1, 3);
    ASSERT_TRUE(e.interactor.PasteOrDrop(package, 1, 3, false));
    EXPECT_EQ(e.Text(), u"[wide]");

    package.AddFlavorData(CF_HDROP, MakeDropFiles({file}));
    ASSERT_TRUE(e.interactor.PasteOrDrop(package, 1, 5, false));
    EXPECT_EQ(e.Text(), u"[from the file\n]");
    EXPECT_EQ(e.interactor.GetSelectionStart(), 15u);
    // A file list naming nothing readable falls back to the text.
    MemoryFlavorPackage broken;
    broken.AddFlavorData(CF_HDROP, MakeDropFiles({folder / "missing.txt"}));
    broken.AddFlavorData(CF_UNICODETEXT, units);
    ASSERT_TRUE(e.interactor.PasteOrDrop(broken, 0, 0, false));
    EXPECT_EQ(e.Text().substr(0, 5), u"wide[");
    EXPECT_TRUE(ReadDropFiles({1, 2, 3}).empty());
}

TEST(Interactor, SmartCutTakesABlankAndSmartPasteAddsOne) {
    Editing e(u"one two three");
    e.interactor.SetSelection(4, 7);
    e.interactor.OnClearCommand();
    EXPECT_EQ(e.Text(), u"one three");
    EXPECT_EQ(e.handler.GetUndoCmdName(), u"Clear");
    MemoryFlavorPackage package;
    package.AddFlavorData(CF_UNICODETEXT, {'t', 0, 'w', 0, 'o', 0, 0, 0});
    ASSERT_TRUE(e.interactor.PasteOrDrop(package, 3, 3, true));
    EXPECT_EQ(e.Text(), u"one two three");
    e.interactor.SetSmartCutAndPasteMode(false);
    e.interactor.SetSelection(4, 7);
    e.interactor.OnClearCommand();
    EXPECT_EQ(e.Text(), u"one  three");
}

}  // namespace
}  // namespace pennaro::Led
