#pragma once
// The messages of a window that shows an interactor: input, focus,
// painting, scrolling and the clipboard commands go to the interactor, and
// the edit-control messages other programs send to edit windows are
// answered the way the standard edit control answers them:
// WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH, EM_GETSEL/EM_SETSEL/
// EM_REPLACESEL, EM_SETREADONLY (the ES_READONLY style), the line calls,
// EM_LIMITTEXT, EM_GETMODIFY/EM_SETMODIFY, EM_CANUNDO/EM_UNDO/
// EM_EMPTYUNDOBUFFER, WM_GETFONT/WM_SETFONT, WM_GETDLGCODE.
//
// The store keeps line feeds; what those messages carry is the window
// form, where each line feed is CR LF, and every position they carry is a
// position in that form. Lines are the interactor's rows.
//
// The parent hears EN_UPDATE and EN_CHANGE after the text changed (by the
// user or by WM_SETTEXT/EM_REPLACESEL), EN_MAXTEXT when input went past the
// limit, EN_SETFOCUS/EN_KILLFOCUS; a derived helper may filter them.
#include <cstddef>
#include <string>

#include "platform/led/WordWrappedTextInteractor.h"

namespace pennaro::Led {

class InteractorWindowHelper : public InteractorListener {
public:
    // The limit an edit window starts with, and what a limit of 0 sets.
    static constexpr std::size_t kDefaultLimit = 30000;
    static constexpr std::size_t kMaximumLimit = 0x7FFFFFFE;

    explicit InteractorWindowHelper(WordWrappedTextInteractor& interactor);
    ~InteractorWindowHelper() override;

    WordWrappedTextInteractor& GetInteractor() const { return fInteractor; }

    // Handles `message` for `window`; false when it is not the kit's (the
    // window's default procedure takes it).
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Sets the interactor's window rectangle from the client area less its
    // margins.
    void LayoutFromClientArea(HWND window);
    // The text in the window form (CR LF line ends) and positions into it.
    std::u16string GetWindowText() const;
    std::size_t ToWindowPosition(std::size_t storePosition) const;
    std::size_t ToStorePosition(std::size_t windowPosition) const;
    // Replaces the whole text (window form), without undo.
    void SetWindowText(HWND window, std::u16string_view text);

    // Views take line ends whatever their style says (the edit styles
    // still make them read-only).
    void SetAlwaysMultiLine(bool on) { fAlwaysMultiLine = on; }

    bool GetModified() const { return fModified; }
    void SetModified(bool modified) { fModified = modified; }

protected:
    // Sends the parent WM_COMMAND with `code` (derived helpers filter).
    virtual void Notify(UINT code);
    // The typed character, after the edit keys (Ctrl+A, C, V, X, Z, Y) and
    // the window's refusals (read-only, disabled, Escape, a Return in a
    // single-line window) were handled.
    virtual void TypeCharacter(char16_t c);

    void TextChanged() override;
    void TextLimitReached() override;

    HWND fWindow;

private:
    bool IsMultiLine() const;
    void SyncStyleFlags();
    void FlushNotifications();

    WordWrappedTextInteractor& fInteractor;
    HFONT fFont;
    bool fModified = false;
    bool fAlwaysMultiLine = false;
    bool fChangePending = false;
    bool fLimitReached = false;
    int fDepth = 0;
};

}  // namespace pennaro::Led
