#pragma once
// Interactors: the editing half of a text view. A TextInteractor works on
// an imager's store and layout and adds the selection, typing, clipboard
// commands with undo, searching and replacing, mouse selection (multiple
// clicks, dragging with auto-scroll), keyboard navigation, and the caret,
// selection display and scroll bar of the window it is shown in.
//
// The interactor does not own a window: the window that shows it
// (InteractorWindow.h, or the class framework's view bridge) gives it its
// handle and passes it the window's input. With no window the interactor
// still edits, which is what tests of the pure editing rules use.
//
// Positions are store positions (UTF-16 units). Line ends in the store are
// line feeds; a typed Return is one line feed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/led/CommandHandler.h"
#include "platform/led/MultiRowTextImager.h"
#include "platform/led/UndoableTextEditor.h"

namespace pennaro::Led {

class FlavorPackageInternalizer;
class FlavorPackageExternalizer;
class ReaderFlavorPackage;

inline constexpr std::size_t kBadIndex = static_cast<std::size_t>(-1);

struct SearchParameters {
    std::u16string fMatchString;
    bool fWrapSearch = true;
    bool fWholeWordSearch = false;
    bool fCaseSensitiveSearch = false;
};

// Hears what the interactor does, for the window that shows it (edit
// notifications to its parent).
class InteractorListener {
public:
    virtual ~InteractorListener() = default;
    virtual void TextChanged() {}
    virtual void SelectionChanged() {}
    virtual void TextLimitReached() {}
};

class TextInteractor {
public:
    enum ScrollBarType { eScrollBarNever, eScrollBarAsNeeded, eScrollBarAlways };
    enum CursorMovementUnit { eCursorByChar, eCursorByWord, eCursorByRow, eCursorByLine, eCursorByWindow,
                              eCursorByBuffer };
    enum CursorMovementDirection { eCursorBack, eCursorForward, eCursorToStart, eCursorToEnd };

    explicit TextInteractor(MultiRowTextImager& imager);
    virtual ~TextInteractor();
    TextInteractor(const TextInteractor&) = delete;
    TextInteractor& operator=(const TextInteractor&) = delete;

    MultiRowTextImager& GetImager() const { return fImager; }
    TextStore& GetTextStore() const { return fImager.GetTextStore(); }
    std::size_t GetLength() const;

    // The window the interactor is shown in (null: none).
    HWND GetHWND() const { return fWindow; }
    void SetHWND(HWND window) { fWindow = window; }

    // Undo: the handler the interactor's edits are posted to (not owned).
    CommandHandler* GetCommandHandler() const { return fEditor ? fEditor->GetCommandHandler() : fCommandHandler; }
    void SetCommandHandler(CommandHandler* handler);

    // Call after the imager got its store (and before it loses it).
    void AttachToTextStore();
    void DetachFromTextStore();

    // Selection. SetSelection clamps to the text and raises the hook when
    // the range changed.
    std::size_t GetSelectionStart() const { return fSelStart; }
    std::size_t GetSelectionEnd() const { return fSelEnd; }
    void GetSelection(std::size_t* start, std::size_t* end) const;
    void SetSelection(std::size_t start, std::size_t end);
    // The end the keyboard moves with Shift (the other end stays).
    std::size_t GetSelectionActiveEnd() const { return fActiveEnd; }
    void ScrollToSelection(UpdateMode mode = eDefaultUpdate);
    std::u16string GetSelectedText() const;

    // Display: whether the selection (inverted) and the caret are shown;
    // the window's focus turns both on and off.
    bool GetSelectionShown() const { return fSelectionShown; }
    void SetSelectionShown(bool shown);
    bool GetCaretShown() const { return fCaretShown; }
    void SetCaretShown(bool shown);
    bool GetHasFocus() const { return fFocused; }
    void SetHasFocus(bool focused);

    // Typing. A typed character replaces the selection (Backspace deletes
    // it, or the character before the caret); control characters other than
    // tab and line feed are refused. The edit may throw (a marker owner
    // vetoing it): the exception reaches the caller, nothing changed.
    virtual void OnTypedCharacter(char16_t theChar, bool optionPressed, bool shiftPressed, bool commandPressed,
                                  bool controlPressed, bool altKeyPressed);
    // The answer to input that cannot be taken: a beep.
    virtual void OnBadUserInput();
    // Whether a typed tab is inserted (else refused: a dialog moves focus).
    bool GetTabsInserted() const { return fTabsInserted; }
    void SetTabsInserted(bool inserted) { fTabsInserted = inserted; }
    // Smart cut and paste: cutting a word takes one of the blanks around it
    // along; pasting a word between words adds the blank that separates it.
    bool GetSmartCutAndPasteMode() const { return fSmartCutAndPaste; }
    void SetSmartCutAndPasteMode(bool on) { fSmartCutAndPaste = on; }
    // Single-line: line feeds are refused and pasted text stops at its
    // first line end.
    bool GetSingleLine() const { return fSingleLine; }
    void SetSingleLine(bool on) { fSingleLine = on; }
    bool GetReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool on) { fReadOnly = on; }
    // The longest text the interactor's own edits may make (characters);
    // what goes past it is cut at a character boundary and
    // HookTextLimitReached runs.
    std::size_t GetMaxLength() const { return fMaxLength; }
    void SetMaxLength(std::size_t length) { fMaxLength = length; }

    // Replaces the selection as one undoable command named `commandName`
    // (the typing name merges with the typing before) and leaves the caret
    // after the text. False when nothing could be inserted.
    bool ReplaceSelection(std::u16string_view text, std::u16string_view commandName);
    // Replaces [from, to) as one command.
    void Replace(std::size_t from, std::size_t to, std::u16string_view text, std::u16string_view commandName);

    // Clipboard commands, each an undoable command with its name ("Cut",
    // "Paste", "Clear"). Copy writes through the externalizer.
    void OnCutCommand();
    void OnCopyCommand();
    void OnPasteCommand();
    void OnClearCommand();
    void OnSelectAllCommand() { SetSelection(0, GetLength()); }
    bool OnUndoCommand();
    bool OnRedoCommand();
    bool CanCut() const { return !fReadOnly && fSelStart != fSelEnd; }
    bool CanCopy() const { return fSelStart != fSelEnd; }
    bool CanClear() const { return CanCut(); }
    // Text or a file list on the clipboard.
    bool CanPaste() const;
    // Inserts a package's best flavour over [from, to) through the current
    // internalizer, as one "Paste" command (or the name given by
    // SetInsertionCommandName, as a drop does).
    virtual bool PasteOrDrop(ReaderFlavorPackage& package, std::size_t from, std::size_t to, bool smartCutAndPaste);
    // The name of the command PasteOrDrop makes; empty: the paste name.
    void SetInsertionCommandName(std::u16string name) { fInsertionCommandName = std::move(name); }

    // The internalizer pastes go through; a view may swap it before each
    // paste (the previous one lives on while anything still holds it).
    std::shared_ptr<FlavorPackageInternalizer> GetInternalizer();
    void SetInternalizer(std::shared_ptr<FlavorPackageInternalizer> internalizer);
    std::shared_ptr<FlavorPackageExternalizer> GetExternalizer();
    void SetExternalizer(std::shared_ptr<FlavorPackageExternalizer> externalizer);

    // Searching. FindWord: the word (by word class) around `position`.
    void FindWord(std::size_t position, std::size_t* wordStart, std::size_t* wordEnd) const;
    // The first match of the parameters at or after `searchFrom` (before
    // `searchTo` when given), wrapping to the start when asked; kBadIndex
    // when there is none.
    std::size_t Find(const SearchParameters& params, std::size_t searchFrom, std::size_t searchTo = kBadIndex) const;
    // Selects the next match after the selection; false when there is none.
    bool OnFindAgain(const SearchParameters& params);
    // Replaces the selection when it matches, else the next match (or,
    // with `replaceAll`, every match) by `replaceWith`, as one undoable
    // command; the count of replacements.
    std::size_t InteractiveReplace(const SearchParameters& params, std::u16string_view replaceWith, bool replaceAll);

    // The mouse, in window coordinates. A press within the double-click
    // time and distance of the last one counts as its next click: two
    // select a word, three a row.
    void HandleMouseDown(POINT where, bool shift, UINT messageTime);
    void HandleMouseMove(POINT where);
    void HandleMouseUp(POINT where);
    int GetClickCount() const { return fClickCount; }
    bool IsDragSelecting() const { return fDragSelecting; }
    // Auto-scroll while a drag is outside the window rectangle: a timer of
    // the window (kAutoScrollTimerId) each interval; answers true when it
    // handled the timer.
    bool HandleTimer(UINT_PTR id);
    static constexpr UINT_PTR kAutoScrollTimerId = 0x4C45;
    static constexpr UINT kAutoScrollIntervalMs = 50;
    // A press at `where` may start a drag of the selected text: the
    // selection is not empty and the point lies within it.
    virtual bool CanStartDrag(POINT where) const;

    // Keyboard navigation: arrows by characters and rows, with Control by
    // words (where the word class changes), Home/End by rows (with Control
    // the whole text), Page keys by the window's rows; Shift extends.
    // Delete removes the selection or the character after the caret.
    // Answers true when it handled the key.
    bool HandleKeyDown(UINT virtualKey, bool shift, bool control);
    std::size_t ComputeRelativePosition(std::size_t from, CursorMovementDirection direction,
                                        CursorMovementUnit unit);

    // Scroll bars: the vertical one (eScrollBarAlways shows it even when
    // all rows fit).
    ScrollBarType GetScrollBarType() const { return fVScrollBar; }
    void SetScrollBarType(ScrollBarType type);
    void UpdateScrollBars();
    void ScrollVertically(UINT code);
    void ScrollByWheel(int delta);

    // Drawing the window: the pre-draw hook, the imager's rows, then the
    // selection (inverted) while it is shown; the caret follows.
    void Draw(HDC dc, const RECT& subsetToDraw);
    virtual void PreDrawHook(HDC dc, const RECT& subsetToDraw);
    // Where the caret goes now (window coordinates).
    RECT GetCaretRect();
    // Puts the window's caret where the selection's active end is.
    void PositionCaret();

    // The store's text changed through one of the interactor's commands or
    // anyone else's edit.
    virtual void HookTextChanged() {}
    // The selection-changed hook.
    virtual void SelectionChanged() {}
    virtual void HookTextLimitReached() {}
    void SetListener(InteractorListener* listener) { fListener = listener; }
    // Counts the store's edits since the interactor was made.
    std::uint64_t GetTextChangeCount() const { return fTextChanges; }

    // Invalidates (or repaints) the window.
    void RefreshWindow(UpdateMode mode = eDefaultUpdate);

    // The editor the interactor's own edits go through (recorded as
    // commands when a handler is attached); internalizers insert with it.
    UndoableTextEditor& Editor();

protected:
    // Cut to the limit; HookTextLimitReached when it cut.
    std::u16string FitToLimit(std::u16string_view text, std::size_t replacedLength);
    // The word-class step used by Control+arrows.
    std::size_t NextWordStart(std::size_t from) const;
    std::size_t PreviousWordStart(std::size_t from) const;

private:
    class SelectionOwner;
    void MoveSelectionTo(std::size_t position, bool extend);
    // Deletes the selection (smart cut and paste: with a blank beside it).
    void DeleteSelection(const std::u16string& commandName);
    void ExtendDragSelection(std::size_t position);
    void StartOrStopAutoScroll(POINT where);
    void NoteTextChanged();

    MultiRowTextImager& fImager;
    HWND fWindow;
    std::unique_ptr<SelectionOwner> fSelectionOwner;
    std::unique_ptr<UndoableTextEditor> fEditor;
    CommandHandler* fCommandHandler = nullptr;
    std::shared_ptr<FlavorPackageInternalizer> fInternalizer;
    std::shared_ptr<FlavorPackageExternalizer> fExternalizer;
    std::u16string fInsertionCommandName;

    std::size_t fSelStart = 0;
    std::size_t fSelEnd = 0;
    std::size_t fActiveEnd = 0;
    bool fSelectionShown = false;
    bool fCaretShown = false;
    bool fFocused = false;
    bool fTabsInserted = true;
    bool fSmartCutAndPaste = true;
    bool fSingleLine = false;
    bool fReadOnly = false;
    std::size_t fMaxLength = static_cast<std::size_t>(-1);
    ScrollBarType fVScrollBar = eScrollBarAsNeeded;
    InteractorListener* fListener = nullptr;
    bool fUpdatingScrollBars = false;
    std::uint64_t fTextChanges = 0;

    // Mouse.
    int fClickCount = 0;
    UINT fLastClickTime = 0;
    POINT fLastClickAt;
    bool fDragSelecting = false;
    std::size_t fDragAnchorStart = 0;
    std::size_t fDragAnchorEnd = 0;
    POINT fLastDragAt;
    bool fAutoScrolling = false;
    // Row movement keeps its column across rows of other widths.
    long fGoalColumn = -1;
};

// The double-click time (ms) and distance (pixels) clicks are counted by.
inline constexpr UINT kDoubleClickTimeMs = 500;
inline constexpr LONG kDoubleClickDistance = 4;

}  // namespace pennaro::Led
