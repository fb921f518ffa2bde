#pragma once
// Answers for the modal loops a test sets off, queued before it acts. Each
// loop, once idle, takes the first queued answer that matches it and acts
// on its own thread as a user would. A loop that finds none fails the test
// at once (naming the dialog and its text) and ends with cancel; an answer
// still queued when the script goes fails the test then.
//
// A script installs itself as the process's responder for its lifetime
// (the test driver holds one).
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/ui/ModalLoops.h"

namespace pennaro::ui_testing {

class ModalScript : public ModalResponder {
public:
    using DialogAction = std::function<void(HWND dialog)>;
    using MenuAction = std::function<void(HMENU menu)>;

    ModalScript();
    ~ModalScript() override;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // When the dialog made from template `name` ("900+0*10000", "#900"; empty:
    // any dialog) opens: press button `id`, or run `action` with its handle
    // (type into it, click, press a button: input is injected, the loop
    // handles it).
    ModalScript& PressOnDialog(std::u16string name, int id);
    ModalScript& OnDialog(std::u16string name, DialogAction action);
    // When a message box whose text contains `text` (empty: any) opens.
    ModalScript& AnswerMessageBox(std::u16string text, int answer);
    ModalScript& OnMessageBox(std::u16string text, DialogAction action);
    // When a popup menu is tracked: choose `command` (0: cancel the menu), or
    // drive it (keys injected through the driver).
    ModalScript& ChooseFromPopupMenu(UINT command);
    ModalScript& OnPopupMenu(MenuAction action);
    // When a common dialog of `kind` (OpenFile, SaveFile, Print, Font,
    // Folder) opens: run `action` with its handle (the common dialogs'
    // headers have helpers that fill them in and press OK).
    ModalScript& OnCommonDialog(ModalKind kind, DialogAction action);
    // When a file dialog (open or save) opens: give this path (a name is
    // taken from the dialog's initial folder) with the type `filterIndex`
    // (1 for the first; 0 leaves it), or cancel it.
    ModalScript& AnswerFileDialog(std::u16string path, DWORD filterIndex);
    // When the print dialog opens: all pages (0, 0) or a range, copies, and
    // whether to print to a file (the setup dialog is only confirmed).
    ModalScript& AnswerPrintDialog(WORD fromPage, WORD toPage, WORD copies, bool toFile = false);
    ModalScript& AnswerFontDialog(std::u16string face, int points, bool bold, bool italic);
    ModalScript& AnswerFolderDialog(std::u16string path);
    // Cancels the next common dialog of `kind` (OpenFile covers both file
    // dialogs).
    ModalScript& CancelCommonDialog(ModalKind kind);

    // When a drag and drop goes idle (DoDragDrop, or a drag waiting to
    // start): inject the input that goes on with it (moves, a release,
    // Esc).
    ModalScript& OnDragDrop(std::function<void()> action);

    // Answers still queued.
    std::size_t Pending() const;
    // Fails the test once for each answer still queued and forgets them.
    void ExpectAllUsed();

    bool Respond(const ModalRequest& request) override;

private:
    struct Answer {
        std::function<bool(const ModalRequest&)> matches;
        std::function<bool(const ModalRequest&)> act;
        std::string description;
    };
    void Queue(Answer answer);
    // The driver's own answers: queued first, and withdrawn when no loop
    // took them (false then).
    friend class UiDriver;
    void QueueFirst(Answer answer);
    bool Withdraw(const std::string& description);

    mutable std::mutex lock_;
    std::deque<Answer> answers_;
    ModalResponder* previous_ = nullptr;
};

// UTF-8 for failure messages.
std::string Utf8(std::u16string_view text);

}  // namespace pennaro::ui_testing
