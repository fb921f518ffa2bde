#include "platform/led/TextInteractor.h"

#include <algorithm>
#include <stdexcept>

#include "platform/led/CommandNames.h"
#include "platform/led/FlavorPackage.h"
#include "platform/text/WideCharClass.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowGeometry.h"

namespace pennaro::Led {

// Keeps the selection on the same text across every edit of the store,
// whoever makes it, and tells the interactor that the text changed.
class TextInteractor::SelectionOwner : public MarkerOwner {
public:
    explicit SelectionOwner(TextInteractor& interactor) : fInteractor(interactor) {}
    TextStore* PeekAtTextStore() const override { return fStore; }
    void DidUpdateText(const UpdateInfo& update) override {
        const std::size_t from = update.fReplaceFrom;
        const std::size_t to = update.fReplaceTo;
        const std::size_t inserted = update.InsertedLength();
        auto follow = [&](std::size_t p) {
            if (p <= from) return p;
            if (p >= to) return p - (to - from) + inserted;
            return from + inserted;
        };
        fInteractor.fSelStart = follow(fInteractor.fSelStart);
        fInteractor.fSelEnd = follow(fInteractor.fSelEnd);
        fInteractor.fActiveEnd = follow(fInteractor.fActiveEnd);
        fLastFrom = from;
        fLastInsertedEnd = from + inserted;
        fInteractor.NoteTextChanged();
    }

    TextStore* fStore = nullptr;
    std::size_t fLastFrom = 0;
    std::size_t fLastInsertedEnd = 0;

private:
    TextInteractor& fInteractor;
};

namespace {

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A command that puts one span of text back: replace-all and other edits
// made of several replacements undo and redo in one step.
class SpanCommand : public Command {
public:
    SpanCommand(std::u16string name, TextStore& store, std::size_t from, std::u16string before, std::u16string after)
        : Command(std::move(name)), fStore(store), fFrom(from), fBefore(std::move(before)), fAfter(std::move(after)) {}
    void UnDo() override { Swap(fAfter, fBefore); }
    void ReDo() override { Swap(fBefore, fAfter); }

private:
    void Swap(const std::u16string& present, const std::u16string& wanted) {
        if (fStore.GetLength() < fFrom + present.size() || fStore.GetText(fFrom, fFrom + present.size()) != present)
            throw std::logic_error("the text changed since the command was recorded");
        fStore.Replace(fFrom, fFrom + present.size(), wanted);
    }
    TextStore& fStore;
    std::size_t fFrom;
    std::u16string fBefore;
    std::u16string fAfter;
};

}  // namespace

TextInteractor::TextInteractor(MultiRowTextImager& imager)
    : fImager(imager), fSelectionOwner(std::make_unique<SelectionOwner>(*this)) {}

TextInteractor::~TextInteractor() { DetachFromTextStore(); }

std::size_t TextInteractor::GetLength() const {
    return fImager.PeekAtTextStore() == nullptr ? 0 : fImager.GetTextStore().GetLength();
}

void TextInteractor::SetCommandHandler(CommandHandler* handler) {
    fCommandHandler = handler;
    if (fEditor) fEditor->SetCommandHandler(handler);
}

void TextInteractor::AttachToTextStore() {
    DetachFromTextStore();
    TextStore& store = fImager.GetTextStore();
    store.AddMarkerOwner(fSelectionOwner.get());
    fSelectionOwner->fStore = &store;
    fEditor = std::make_unique<UndoableTextEditor>(store, fCommandHandler);
    fSelStart = fSelEnd = fActiveEnd = 0;
    fInternalizer.reset();
}

void TextInteractor::DetachFromTextStore() {
    if (fSelectionOwner->fStore != nullptr) {
        fSelectionOwner->fStore->RemoveMarkerOwner(fSelectionOwner.get());
        fSelectionOwner->fStore = nullptr;
    }
    fInternalizer.reset();
    if (fEditor) fCommandHandler = fEditor->GetCommandHandler();
    fEditor.reset();
}

UndoableTextEditor& TextInteractor::Editor() {
    if (!fEditor) throw std::logic_error("the interactor has no text store");
    return *fEditor;
}

void TextInteractor::NoteTextChanged() {
    ++fTextChanges;
    HookTextChanged();
    if (fListener != nullptr) fListener->TextChanged();
}

// Selection.

void TextInteractor::GetSelection(std::size_t* start, std::size_t* end) const {
    *start = fSelStart;
    *end = fSelEnd;
}

void TextInteractor::SetSelection(std::size_t start, std::size_t end) {
    const std::size_t length = GetLength();
    start = std::min(start, length);
    end = std::min(end, length);
    const std::size_t active = end;
    if (end < start) std::swap(start, end);
    fActiveEnd = active;
    fGoalColumn = -1;
    if (start == fSelStart && end == fSelEnd) {
        PositionCaret();
        return;
    }
    fSelStart = start;
    fSelEnd = end;
    if (fSelectionShown) RefreshWindow();
    PositionCaret();
    SelectionChanged();
    if (fListener != nullptr) fListener->SelectionChanged();
}

void TextInteractor::ScrollToSelection(UpdateMode mode) {
    if (fImager.PeekAtTextStore() == nullptr) return;
    fImager.ScrollSoShowing(fActiveEnd, fActiveEnd, mode);
    UpdateScrollBars();
    PositionCaret();
}

std::u16string TextInteractor::GetSelectedText() const {
    if (fImager.PeekAtTextStore() == nullptr) return {};
    return GetTextStore().GetText(fSelStart, fSelEnd);
}

void TextInteractor::SetSelectionShown(bool shown) {
    if (shown == fSelectionShown) return;
    fSelectionShown = shown;
    if (fSelStart != fSelEnd) RefreshWindow();
}

void TextInteractor::SetCaretShown(bool shown) {
    if (shown == fCaretShown) return;
    fCaretShown = shown;
    if (!fWindow) return;
    if (shown) {
        const RECT caret = GetCaretRect();
        CreateCaret(fWindow, {}, 1, static_cast<int>(caret.bottom - caret.top));
        PositionCaret();
        ShowCaret(fWindow);
    } else if (CaretWindow() == fWindow) {
        DestroyCaret();
    }
}

void TextInteractor::SetHasFocus(bool focused) {
    fFocused = focused;
    SetSelectionShown(focused);
    SetCaretShown(focused);
}

RECT TextInteractor::GetCaretRect() {
    if (fImager.PeekAtTextStore() == nullptr) return RECT{};
    return fImager.CalculateCaretRect(fActiveEnd);
}

void TextInteractor::PositionCaret() {
    if (!fWindow || !fCaretShown || CaretWindow() != fWindow) return;
    const RECT caret = GetCaretRect();
    SetCaretPos(static_cast<int>(caret.left), static_cast<int>(caret.top));
}

void TextInteractor::RefreshWindow(UpdateMode mode) {
    mode = fImager.RealUpdateMode(mode);
    if (!fWindow || mode == eNoUpdate) return;
    InvalidateRect(fWindow, nullptr, FALSE);
    if (mode == eImmediateUpdate) UpdateWindow(fWindow);
}

// Editing.

std::u16string TextInteractor::FitToLimit(std::u16string_view text, std::size_t replacedLength) {
    std::u16string fitted(text);
    if (fSingleLine) {
        const std::size_t end = fitted.find_first_of(u"\r\n");
        if (end != std::u16string::npos) fitted.resize(end);
    }
    const std::size_t remaining = GetLength() - replacedLength;
    if (fMaxLength != static_cast<std::size_t>(-1) && remaining + fitted.size() > fMaxLength) {
        std::size_t room = fMaxLength > remaining ? fMaxLength - remaining : 0;
        if (room > 0 && room < fitted.size() && IsLowSurrogate(fitted[room])) --room;
        fitted.resize(room);
        HookTextLimitReached();
        if (fListener != nullptr) fListener->TextLimitReached();
    }
    return fitted;
}

void TextInteractor::Replace(std::size_t from, std::size_t to, std::u16string_view text,
                             std::u16string_view commandName) {
    Editor().Replace(from, to, text, commandName);
}

bool TextInteractor::ReplaceSelection(std::u16string_view text, std::u16string_view commandName) {
    const std::size_t from = fSelStart;
    const std::size_t to = fSelEnd;
    const std::u16string fitted = FitToLimit(text, to - from);
    if (fitted.empty() && !text.empty()) return false;
    if (commandName == GetCommandNames().fTypingCommandName) {
        Editor().Type(from, to, fitted);
    } else {
        Editor().Replace(from, to, fitted, commandName);
    }
    SetSelection(from + fitted.size(), from + fitted.size());
    ScrollToSelection();
    return true;
}

void TextInteractor::OnBadUserInput() { MessageBeep(0); }

void TextInteractor::OnTypedCharacter(char16_t theChar, bool, bool, bool, bool, bool) {
    if (fReadOnly) {
        OnBadUserInput();
        return;
    }
    const std::u16string typing = GetCommandNames().fTypingCommandName;
    if (theChar == u'\b') {
        if (fSelStart == fSelEnd) {
            if (fSelStart == 0) return;
            const std::size_t previous = fImager.FindPreviousCharacter(fSelStart);
            Editor().Type(previous, fSelStart, u"");
            SetSelection(previous, previous);
        } else {
            const std::size_t from = fSelStart;
            Editor().Type(fSelStart, fSelEnd, u"");
            SetSelection(from, from);
        }
        ScrollToSelection();
        return;
    }
    if (theChar == u'\r') theChar = u'\n';
    if (theChar == u'\t' && !fTabsInserted) {
        OnBadUserInput();
        return;
    }
    if ((theChar < 0x20 && theChar != u'\t' && theChar != u'\n') || (theChar == u'\n' && fSingleLine)) {
        OnBadUserInput();
        return;
    }
    if (!ReplaceSelection(std::u16string(1, theChar), typing)) OnBadUserInput();
}

// Clipboard.

std::shared_ptr<FlavorPackageInternalizer> TextInteractor::GetInternalizer() {
    if (!fInternalizer) fInternalizer = std::make_shared<FlavorPackageInternalizer>(Editor());
    return fInternalizer;
}

void TextInteractor::SetInternalizer(std::shared_ptr<FlavorPackageInternalizer> internalizer) {
    fInternalizer = std::move(internalizer);
}

std::shared_ptr<FlavorPackageExternalizer> TextInteractor::GetExternalizer() {
    if (!fExternalizer) fExternalizer = std::make_shared<FlavorPackageExternalizer>();
    return fExternalizer;
}

void TextInteractor::SetExternalizer(std::shared_ptr<FlavorPackageExternalizer> externalizer) {
    fExternalizer = std::move(externalizer);
}

bool TextInteractor::CanPaste() const {
    return !fReadOnly && (IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT) ||
                          IsClipboardFormatAvailable(CF_HDROP));
}

void TextInteractor::OnCopyCommand() {
    if (fSelStart == fSelEnd) return;
    WriterClipboardFlavorPackage package(fWindow);
    if (!package.IsOpen()) {
        OnBadUserInput();
        return;
    }
    GetExternalizer()->ExternalizeFlavors(package, GetSelectedText());
}

void TextInteractor::OnClearCommand() { DeleteSelection(GetCommandNames().fClearCommandName); }

void TextInteractor::DeleteSelection(const std::u16string& commandName) {
    if (!CanClear()) {
        if (fReadOnly) OnBadUserInput();
        return;
    }
    std::size_t from = fSelStart;
    std::size_t to = fSelEnd;
    if (fSmartCutAndPaste) {
        // A word cut out of a sentence takes one blank along.
        const std::u16string text = GetTextStore().GetAllText();
        const bool blankBefore = from > 0 && text[from - 1] == u' ';
        const bool blankAfter = to < text.size() && text[to] == u' ';
        const bool wordEdges = text[from] != u' ' && text[to - 1] != u' ';
        if (wordEdges && blankAfter && (blankBefore || from == 0)) {
            ++to;
        } else if (wordEdges && blankBefore && (to == text.size() || !IsWideAlpha(text[to]))) {
            --from;
        }
    }
    Editor().Replace(from, to, u"", commandName);
    SetSelection(from, from);
    ScrollToSelection();
}

void TextInteractor::OnCutCommand() {
    if (!CanCut()) {
        if (fReadOnly) OnBadUserInput();
        return;
    }
    OnCopyCommand();
    DeleteSelection(GetCommandNames().fCutCommandName);
}

bool TextInteractor::PasteOrDrop(ReaderFlavorPackage& package, std::size_t from, std::size_t to,
                                 bool smartCutAndPaste) {
    std::shared_ptr<FlavorPackageInternalizer> internalizer = GetInternalizer();  // held for the paste
    internalizer->SetCommandName(fInsertionCommandName.empty() ? GetCommandNames().fPasteCommandName
                                                               : fInsertionCommandName);
    const std::size_t replaced = to - from;
    internalizer->fFilter = [this, replaced, smartCutAndPaste](std::u16string_view text, std::size_t at,
                                                               std::size_t end) {
        std::u16string fitted = FitToLimit(text, replaced);
        if (smartCutAndPaste && !fitted.empty()) {
            // A word pasted against a word gets the blank between them.
            const std::u16string all = GetTextStore().GetAllText();
            if (at > 0 && IsWideAlpha(all[at - 1]) && IsWideAlpha(fitted.front())) fitted.insert(0, 1, u' ');
            if (end < all.size() && IsWideAlpha(all[end]) && IsWideAlpha(fitted.back())) fitted += u' ';
        }
        return fitted;
    };
    const bool done = internalizer->InternalizeBestFlavor(package, from, to);
    internalizer->fFilter = nullptr;
    if (done) {
        const std::size_t end = internalizer->GetInsertionEnd();
        SetSelection(end, end);
        ScrollToSelection();
    }
    return done;
}

void TextInteractor::OnPasteCommand() {
    if (fReadOnly) {
        OnBadUserInput();
        return;
    }
    ReaderClipboardFlavorPackage clipboard;
    if (!PasteOrDrop(clipboard, fSelStart, fSelEnd, fSmartCutAndPaste)) OnBadUserInput();
}

bool TextInteractor::OnUndoCommand() {
    CommandHandler* handler = GetCommandHandler();
    if (handler == nullptr || !handler->CanUndo()) return false;
    handler->DoUndo();
    SetSelection(fSelectionOwner->fLastFrom, fSelectionOwner->fLastInsertedEnd);
    ScrollToSelection();
    return true;
}

bool TextInteractor::OnRedoCommand() {
    CommandHandler* handler = GetCommandHandler();
    if (handler == nullptr || !handler->CanRedo()) return false;
    handler->DoRedo();
    SetSelection(fSelectionOwner->fLastInsertedEnd, fSelectionOwner->fLastInsertedEnd);
    ScrollToSelection();
    return true;
}

// Searching.

void TextInteractor::FindWord(std::size_t position, std::size_t* wordStart, std::size_t* wordEnd) const {
    const std::u16string text = GetTextStore().GetAllText();
    position = std::min(position, text.size());
    std::size_t at = position;
    // At a word's end (or the text's end) the word is the one before.
    if (at == text.size() || (at > 0 && WordClassOf(text[at]) == WordClass::Space &&
                              WordClassOf(text[at - 1]) != WordClass::Space)) {
        if (at == 0) {
            *wordStart = *wordEnd = 0;
            return;
        }
        --at;
    }
    const WordClass cls = WordClassOf(text[at]);
    std::size_t start = at;
    std::size_t end = at + 1;
    if (cls != WordClass::Break) {
        while (start > 0 && WordClassOf(text[start - 1]) == cls) --start;
        while (end < text.size() && WordClassOf(text[end]) == cls) ++end;
    }
    *wordStart = start;
    *wordEnd = end;
}

namespace {

bool SameCharacter(char16_t a, char16_t b, bool caseSensitive) {
    return caseSensitive ? a == b : ToWideLower(a) == ToWideLower(b);
}

bool IsWordCharacter(char16_t c) {
    const WordClass cls = WordClassOf(c);
    return cls != WordClass::Space && cls != WordClass::Break && cls != WordClass::Punctuation;
}

}  // namespace

std::size_t TextInteractor::Find(const SearchParameters& params, std::size_t searchFrom, std::size_t searchTo) const {
    const std::u16string text = GetTextStore().GetAllText();
    const std::u16string& pattern = params.fMatchString;
    if (pattern.empty() || pattern.size() > text.size()) return kBadIndex;
    const std::size_t limit = std::min(searchTo, text.size());
    auto matchesAt = [&](std::size_t at) {
        if (at + pattern.size() > text.size()) return false;
        for (std::size_t i = 0; i < pattern.size(); ++i)
            if (!SameCharacter(text[at + i], pattern[i], params.fCaseSensitiveSearch)) return false;
        if (params.fWholeWordSearch) {
            if (at > 0 && IsWordCharacter(text[at - 1]) && IsWordCharacter(pattern.front())) return false;
            const std::size_t end = at + pattern.size();
            if (end < text.size() && IsWordCharacter(text[end]) && IsWordCharacter(pattern.back())) return false;
        }
        return true;
    };
    for (std::size_t at = std::min(searchFrom, text.size()); at + pattern.size() <= limit; ++at)
        if (matchesAt(at)) return at;
    if (params.fWrapSearch && searchTo == kBadIndex) {
        for (std::size_t at = 0; at < searchFrom && at + pattern.size() <= text.size(); ++at)
            if (matchesAt(at)) return at;
    }
    return kBadIndex;
}

bool TextInteractor::OnFindAgain(const SearchParameters& params) {
    const std::size_t at = Find(params, fSelEnd);
    if (at == kBadIndex) {
        OnBadUserInput();
        return false;
    }
    SetSelection(at, at + params.fMatchString.size());
    ScrollToSelection();
    return true;
}

std::size_t TextInteractor::InteractiveReplace(const SearchParameters& params, std::u16string_view replaceWith,
                                               bool replaceAll) {
    if (fReadOnly || params.fMatchString.empty()) return 0;
    TextStore& store = GetTextStore();
    std::vector<std::size_t> matches;
    if (replaceAll) {
        SearchParameters forward = params;
        forward.fWrapSearch = false;
        for (std::size_t at = Find(forward, 0); at != kBadIndex; at = Find(forward, at + forward.fMatchString.size()))
            matches.push_back(at);
    } else {
        SearchParameters here = params;
        here.fWrapSearch = false;
        std::size_t at = fSelEnd - fSelStart == params.fMatchString.size()
                             ? Find(here, fSelStart, fSelEnd)
                             : kBadIndex;
        if (at == kBadIndex) at = Find(params, fSelEnd);
        if (at != kBadIndex) matches.push_back(at);
    }
    if (matches.empty()) return 0;
    const std::size_t spanFrom = matches.front();
    const std::size_t spanTo = matches.back() + params.fMatchString.size();
    const std::u16string before = store.GetText(spanFrom, spanTo);
    {
        CommandHandler* handler = GetCommandHandler();
        CommandHandler*& slot = Editor().GetCommandHandlerSlot();
        TemporarilyDetachCommandHandler detach(slot);
        for (auto it = matches.rbegin(); it != matches.rend(); ++it)
            store.Replace(*it, *it + params.fMatchString.size(), replaceWith);
        (void)handler;
    }
    const std::size_t newTo = spanTo - matches.size() * params.fMatchString.size() + matches.size() * replaceWith.size();
    const std::u16string after = store.GetText(spanFrom, newTo);
    if (CommandHandler* handler = GetCommandHandler()) {
        handler->Post(std::make_unique<SpanCommand>(u"Replace", store, spanFrom, before, after));
        handler->BreakInGroupedCommands();
    }
    const std::size_t last = newTo;
    SetSelection(replaceAll ? last : newTo - replaceWith.size(), last);
    ScrollToSelection();
    return matches.size();
}

// The mouse.

bool TextInteractor::CanStartDrag(POINT where) const {
    if (fImager.PeekAtTextStore() == nullptr || fSelStart == fSelEnd) return false;
    const std::size_t at = fImager.GetCharAtWindowLocation(where);
    return at >= fSelStart && at < fSelEnd;
}

void TextInteractor::HandleMouseDown(POINT where, bool shift, UINT messageTime) {
    if (fImager.PeekAtTextStore() == nullptr) return;
    const bool near = std::abs(where.x - fLastClickAt.x) <= kDoubleClickDistance &&
                      std::abs(where.y - fLastClickAt.y) <= kDoubleClickDistance;
    if (fClickCount > 0 && near && messageTime - fLastClickTime <= kDoubleClickTimeMs) {
        ++fClickCount;
    } else {
        fClickCount = 1;
    }
    fLastClickTime = messageTime;
    fLastClickAt = where;
    const std::size_t at = fImager.GetCharAtWindowLocation(where);
    std::size_t start = at;
    std::size_t end = at;
    if (fClickCount == 2) {
        FindWord(at, &start, &end);
    } else if (fClickCount >= 3) {
        const auto row = fImager.GetRowReferenceContainingPosition(at);
        start = fImager.GetStartOfRow(row);
        end = fImager.GetEndOfRow(row);
    }
    if (shift && fClickCount == 1) {
        const std::size_t anchor = fActiveEnd == fSelEnd ? fSelStart : fSelEnd;
        fDragAnchorStart = fDragAnchorEnd = anchor;
        SetSelection(anchor, at);
    } else {
        fDragAnchorStart = start;
        fDragAnchorEnd = end;
        SetSelection(start, end);
    }
    fDragSelecting = true;
    fLastDragAt = where;
    if (fWindow) SetCapture(fWindow);
}

void TextInteractor::ExtendDragSelection(std::size_t position) {
    if (position < fDragAnchorStart) {
        std::size_t start = position;
        std::size_t end = position;
        if (fClickCount == 2) FindWord(position, &start, &end);
        SetSelection(fDragAnchorEnd, start);
    } else {
        std::size_t start = position;
        std::size_t end = position;
        if (fClickCount == 2 && position > fDragAnchorEnd) FindWord(position, &start, &end);
        SetSelection(fDragAnchorStart, std::max(end, fDragAnchorEnd));
    }
}

void TextInteractor::StartOrStopAutoScroll(POINT where) {
    if (!fWindow) return;
    const RECT& window = fImager.GetWindowRect();
    const bool outside = where.y < window.top || where.y >= window.bottom;
    if (outside && !fAutoScrolling) {
        fAutoScrolling = true;
        ::pennaro::SetTimer(fWindow, kAutoScrollTimerId, kAutoScrollIntervalMs, nullptr);
    } else if (!outside && fAutoScrolling) {
        fAutoScrolling = false;
        ::pennaro::KillTimer(fWindow, kAutoScrollTimerId);
    }
}

void TextInteractor::HandleMouseMove(POINT where) {
    if (!fDragSelecting) return;
    fLastDragAt = where;
    ExtendDragSelection(fImager.GetCharAtWindowLocation(where));
    StartOrStopAutoScroll(where);
}

void TextInteractor::HandleMouseUp(POINT where) {
    if (!fDragSelecting) return;
    HandleMouseMove(where);
    fDragSelecting = false;
    if (fAutoScrolling && fWindow) ::pennaro::KillTimer(fWindow, kAutoScrollTimerId);
    fAutoScrolling = false;
    if (fWindow && GetCapture() == fWindow) ReleaseCapture();
}

bool TextInteractor::HandleTimer(UINT_PTR id) {
    if (id != kAutoScrollTimerId) return false;
    if (!fDragSelecting) {
        if (fWindow) ::pennaro::KillTimer(fWindow, kAutoScrollTimerId);
        fAutoScrolling = false;
        return true;
    }
    const RECT& window = fImager.GetWindowRect();
    const std::size_t top = fImager.GetTopRowInWindow();
    if (fLastDragAt.y < window.top && top > 0) {
        fImager.SetTopRowInWindow(top - 1);
    } else if (fLastDragAt.y >= window.bottom && top + 1 < fImager.GetRowCount()) {
        fImager.SetTopRowInWindow(top + 1);
    }
    UpdateScrollBars();
    ExtendDragSelection(fImager.GetCharAtWindowLocation(fLastDragAt));
    return true;
}

// The keyboard.

std::size_t TextInteractor::NextWordStart(std::size_t from) const {
    const std::u16string text = GetTextStore().GetAllText();
    std::size_t at = from;
    if (at >= text.size()) return text.size();
    const WordClass start = WordClassOf(text[at]);
    if (start == WordClass::Break) return at + 1;
    if (start != WordClass::Space)
        while (at < text.size() && WordClassOf(text[at]) == start) ++at;
    while (at < text.size() && WordClassOf(text[at]) == WordClass::Space) ++at;
    return at;
}

std::size_t TextInteractor::PreviousWordStart(std::size_t from) const {
    const std::u16string text = GetTextStore().GetAllText();
    std::size_t at = std::min(from, text.size());
    while (at > 0 && WordClassOf(text[at - 1]) == WordClass::Space) --at;
    if (at == 0) return 0;
    const WordClass run = WordClassOf(text[at - 1]);
    if (run == WordClass::Break) return at - 1;
    while (at > 0 && WordClassOf(text[at - 1]) == run) --at;
    return at;
}

std::size_t TextInteractor::ComputeRelativePosition(std::size_t from, CursorMovementDirection direction,
                                                    CursorMovementUnit unit) {
    const std::size_t length = GetLength();
    if (direction == eCursorToStart || direction == eCursorToEnd) {
        const bool toEnd = direction == eCursorToEnd;
        switch (unit) {
            case eCursorByBuffer:
                return toEnd ? length : 0;
            case eCursorByRow:
            case eCursorByLine: {
                const auto row = fImager.GetRowReferenceContainingPosition(from);
                if (!toEnd) return fImager.GetStartOfRow(row);
                std::size_t end = fImager.GetEndOfRow(row);
                const std::u16string last = end > 0 ? GetTextStore().GetText(end - 1, end) : u"";
                if (end < length || last == u"\n") {
                    // Before the row's line feed, or before the next row.
                    if (end > fImager.GetStartOfRow(row)) --end;
                }
                return end;
            }
            default:
                return from;
        }
    }
    const bool forward = direction == eCursorForward;
    switch (unit) {
        case eCursorByChar:
            return forward ? fImager.FindNextCharacter(from) : fImager.FindPreviousCharacter(from);
        case eCursorByWord:
            return forward ? NextWordStart(from) : PreviousWordStart(from);
        case eCursorByRow:
        case eCursorByLine: {
            const RECT here = fImager.GetCharWindowLocation(from);
            if (fGoalColumn < 0) fGoalColumn = here.left;
            const auto rowRef = fImager.GetRowReferenceContainingPosition(from);
            auto other = rowRef;
            const bool moved = forward ? fImager.GetNextRowReference(other) : fImager.GetPreviousRowReference(other);
            if (!moved) return forward ? length : 0;
            const RECT there = fImager.GetCharWindowLocation(fImager.GetStartOfRow(other));
            return fImager.GetCharAtWindowLocation(
                POINT{static_cast<LONG>(fGoalColumn), (there.top + there.bottom) / 2});
        }
        case eCursorByWindow: {
            const std::size_t rows = std::max<std::size_t>(fImager.GetRowsInWindow(), 2) - 1;
            const std::size_t row = fImager.GetRowContainingPosition(from);
            const std::size_t count = fImager.GetRowCount();
            const std::size_t target = forward ? std::min(row + rows, count - 1) : (row > rows ? row - rows : 0);
            if (target == row) return forward ? length : 0;
            const std::size_t top = fImager.GetTopRowInWindow();
            fImager.SetTopRowInWindow(forward ? std::min(top + rows, count - 1) : (top > rows ? top - rows : 0));
            const RECT here = fImager.GetCharWindowLocation(from);
            const auto targetRef = fImager.GetIthRowReference(target);
            const RECT there = fImager.GetCharWindowLocation(fImager.GetStartOfRow(targetRef));
            return fImager.GetCharAtWindowLocation(POINT{here.left, (there.top + there.bottom) / 2});
        }
        case eCursorByBuffer:
            return forward ? length : 0;
    }
    return from;
}

void TextInteractor::MoveSelectionTo(std::size_t position, bool extend) {
    const long goal = fGoalColumn;
    if (extend) {
        const std::size_t anchor = fActiveEnd == fSelEnd ? fSelStart : fSelEnd;
        SetSelection(anchor, position);
    } else {
        SetSelection(position, position);
    }
    ScrollToSelection();
    fGoalColumn = goal;
}

bool TextInteractor::HandleKeyDown(UINT virtualKey, bool shift, bool control) {
    if (fImager.PeekAtTextStore() == nullptr) return false;
    const bool collapsed = fSelStart == fSelEnd;
    auto rowMove = [&](CursorMovementDirection direction, CursorMovementUnit unit) {
        const long goal = fGoalColumn;
        const std::size_t from = fActiveEnd;
        fGoalColumn = goal;
        const std::size_t to = ComputeRelativePosition(from, direction, unit);
        const long kept = fGoalColumn;
        MoveSelectionTo(to, shift);
        fGoalColumn = kept;
    };
    switch (virtualKey) {
        case VK_LEFT:
        case VK_RIGHT: {
            const bool forward = virtualKey == VK_RIGHT;
            fGoalColumn = -1;
            if (!shift && !control && !collapsed) {
                MoveSelectionTo(forward ? fSelEnd : fSelStart, false);
                return true;
            }
            const std::size_t to = ComputeRelativePosition(fActiveEnd, forward ? eCursorForward : eCursorBack,
                                                           control ? eCursorByWord : eCursorByChar);
            MoveSelectionTo(to, shift);
            return true;
        }
        case VK_UP:
        case VK_DOWN:
            rowMove(virtualKey == VK_DOWN ? eCursorForward : eCursorBack, eCursorByRow);
            return true;
        case VK_PRIOR:
        case VK_NEXT:
            rowMove(virtualKey == VK_NEXT ? eCursorForward : eCursorBack, eCursorByWindow);
            return true;
        case VK_HOME:
        case VK_END:
            fGoalColumn = -1;
            MoveSelectionTo(ComputeRelativePosition(fActiveEnd, virtualKey == VK_END ? eCursorToEnd : eCursorToStart,
                                                    control ? eCursorByBuffer : eCursorByRow),
                            shift);
            return true;
        case VK_DELETE: {
            if (fReadOnly) {
                OnBadUserInput();
                return true;
            }
            if (shift) {
                OnCutCommand();
                return true;
            }
            if (collapsed) {
                if (fSelEnd >= GetLength()) return true;
                const std::size_t next = control ? NextWordStart(fSelStart) : fImager.FindNextCharacter(fSelStart);
                const std::size_t from = fSelStart;
                Editor().Type(from, next, u"");
                SetSelection(from, from);
            } else {
                const std::size_t from = fSelStart;
                Editor().Type(fSelStart, fSelEnd, u"");
                SetSelection(from, from);
            }
            ScrollToSelection();
            return true;
        }
        default:
            return false;
    }
}

// Scroll bars.

void TextInteractor::SetScrollBarType(ScrollBarType type) {
    fVScrollBar = type;
    UpdateScrollBars();
}

void TextInteractor::UpdateScrollBars() {
    // Showing or hiding the bar resizes the client area, which lays the
    // text out again and comes back here: that inner call does nothing.
    if (!fWindow || fImager.PeekAtTextStore() == nullptr || fUpdatingScrollBars) return;
    fUpdatingScrollBars = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{fUpdatingScrollBars};
    const std::size_t rows = fImager.GetRowCount();
    const std::size_t inWindow = fImager.GetRowsInWindow();
    const bool needed = fImager.GetHeightOfAllRows() > fImager.GetWindowRect().bottom - fImager.GetWindowRect().top ||
                        fImager.GetTopRowInWindow() > 0;
    if (fVScrollBar == eScrollBarNever) {
        ShowScrollBar(fWindow, SB_VERT, FALSE);
        return;
    }
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (fVScrollBar == eScrollBarAlways ? SIF_DISABLENOSCROLL : 0);
    info.nMin = 0;
    info.nMax = static_cast<int>(rows > 0 ? rows - 1 : 0);
    info.nPage = static_cast<UINT>(inWindow);
    info.nPos = static_cast<int>(fImager.GetTopRowInWindow());
    if (fVScrollBar == eScrollBarAlways || needed) {
        ShowScrollBar(fWindow, SB_VERT, TRUE);
        SetScrollInfo(fWindow, SB_VERT, &info, TRUE);
    } else {
        ShowScrollBar(fWindow, SB_VERT, FALSE);
    }
}

void TextInteractor::ScrollVertically(UINT code) {
    if (fImager.PeekAtTextStore() == nullptr) return;
    const std::size_t top = fImager.GetTopRowInWindow();
    const std::size_t rows = fImager.GetRowCount();
    const std::size_t page = std::max<std::size_t>(fImager.GetRowsInWindow(), 2) - 1;
    std::size_t target = top;
    switch (code) {
        case SB_LINEUP: target = top > 0 ? top - 1 : 0; break;
        case SB_LINEDOWN: target = top + 1; break;
        case SB_PAGEUP: target = top > page ? top - page : 0; break;
        case SB_PAGEDOWN: target = top + page; break;
        case SB_TOP: target = 0; break;
        case SB_BOTTOM: target = rows; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            if (fWindow && GetScrollInfo(fWindow, SB_VERT, &info)) target = static_cast<std::size_t>(std::max(0, info.nTrackPos));
            break;
        }
        default: return;
    }
    target = std::min(target, rows > 0 ? rows - 1 : 0);
    fImager.SetTopRowInWindow(target);
    UpdateScrollBars();
    PositionCaret();
}

void TextInteractor::ScrollByWheel(int delta) {
    const int steps = delta / 120 * 3;
    for (int i = 0; i < std::abs(steps); ++i) ScrollVertically(steps > 0 ? SB_LINEUP : SB_LINEDOWN);
}

// Drawing.

void TextInteractor::PreDrawHook(HDC, const RECT&) {}

void TextInteractor::Draw(HDC dc, const RECT& subsetToDraw) {
    if (fImager.PeekAtTextStore() == nullptr) return;
    PreDrawHook(dc, subsetToDraw);
    fImager.Draw(dc);
    if (fSelectionShown && fSelStart != fSelEnd) {
        // One rectangle per row the selection touches.
        const RECT& window = fImager.GetWindowRect();
        auto row = fImager.GetRowReferenceContainingPosition(fSelStart);
        for (;;) {
            const std::size_t rowStart = fImager.GetStartOfRow(row);
            const std::size_t rowEnd = fImager.GetEndOfRow(row);
            const std::size_t from = std::max(fSelStart, rowStart);
            const std::size_t to = std::min(fSelEnd, rowEnd);
            if (from < to) {
                RECT r = fImager.GetTextWindowBoundingRect(from, to);
                r.top = std::max(r.top, window.top);
                r.bottom = std::min(r.bottom, window.bottom);
                if (r.top < r.bottom && r.left < r.right) InvertRect(dc, &r);
            }
            if (fSelEnd <= rowEnd || !fImager.GetNextRowReference(row)) break;
            if (fImager.GetCharWindowLocation(fImager.GetStartOfRow(row)).top >= window.bottom) break;
        }
    }
    PositionCaret();
}

}  // namespace pennaro::Led
