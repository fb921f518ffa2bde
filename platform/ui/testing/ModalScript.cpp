/*
 * Pairs each modal loop that opens with an answer queued beforehand. The public methods build an
 * answer from a matcher, an action and a description, append it to the queue and return the
 * script, so calls can be chained. Respond() later searches the queue, removes the first match and
 * runs its action. One mutex guards the queue, but neither actions nor failure reports about
 * leftovers run under it. The description serves failure messages and is also the key by which
 * Withdraw() finds an answer.
 */
#include "platform/ui/testing/ModalScript.h"

#include <gtest/gtest.h>

#include "platform/text/CodePage.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PopupMenus.h"

namespace pennaro::ui_testing {
namespace {

const char* KindName(ModalKind kind) {
    switch (kind) {
        case ModalKind::Dialog: return "dialog";
        case ModalKind::MessageBox: return "message box";
        case ModalKind::PopupMenu: return "popup menu";
        case ModalKind::OpenFile: return "open file dialog";
        case ModalKind::SaveFile: return "save file dialog";
        case ModalKind::Print: return "print dialog";
        case ModalKind::Font: return "font dialog";
        case ModalKind::Folder: return "folder dialog";
        case ModalKind::DragDrop: return "drag and drop";
    }
    return "modal loop";
}

// A dialog made from template `name` (empty: any), or a message box whose
// text holds `text`.
std::function<bool(const ModalRequest&)> Matching(ModalKind kind, std::u16string match) {
    return [kind, match = std::move(match)](const ModalRequest& request) {
        const bool fileDialog = request.kind == ModalKind::OpenFile || request.kind == ModalKind::SaveFile;
        // An answer for OpenFile takes save dialogs too, and this comes before the name is
        // compared, so a name given with it would be ignored. The reverse does not hold: an answer
        // for SaveFile falls to the next line and is refused by an open dialog.
        if (kind == ModalKind::OpenFile && fileDialog) return true;
        if (kind != request.kind) return false;
        if (match.empty()) return true;
        // A message box matches on part of its text, while the other kinds need the whole template
        // name: "Save" matches the text "Save changes?", but "#90" does not match the template
        // "#900".
        if (kind == ModalKind::MessageBox) return request.text.find(match) != std::u16string::npos;
        return request.name == match;
    };
}

// Acts on a common dialog; a false answer from the helper fails the test.
std::function<bool(const ModalRequest&)> Filling(std::string description, std::function<BOOL(HWND)> fill) {
    // Both the description and the helper are moved into the returned function, because it runs
    // long after the queuing method has returned.
    return [description = std::move(description), fill = std::move(fill)](const ModalRequest& request) {
        if (!fill(request.window)) {
            ADD_FAILURE() << description << ": the dialog refused it";
            return false;
        }
        return true;
    };
}

}  // namespace

std::string Utf8(std::u16string_view text) {
    // Text that cannot be encoded becomes an empty string, so a failure message may lose the text
    // but is still reported.
    return EncodeCodePage(text, kCodePageUtf8).value_or(std::string());
}

// Keeps the responder that was installed before, for the destructor to put back. Scripts may
// therefore nest, provided they are destroyed in the reverse order of their making.
ModalScript::ModalScript() : previous_(SetModalResponder(this)) {}

ModalScript::~ModalScript() {
    ExpectAllUsed();
    SetModalResponder(previous_);
}

void ModalScript::Queue(Answer answer) {
    std::lock_guard guard(lock_);
    answers_.push_back(std::move(answer));
}

ModalScript& ModalScript::PressOnDialog(std::u16string name, int id) {
    // Built before the name is moved into the matcher below; after the move the name could no
    // longer be relied on. The other methods that move their text keep the same order.
    const std::string description = "press " + std::to_string(id) + " on dialog '" + Utf8(name) + "'";
    Queue(Answer{Matching(ModalKind::Dialog, std::move(name)),
                 [id, description](const ModalRequest& request) {
                     if (!PressDialogButton(request.window, id)) {
                         ADD_FAILURE() << description << ": the button is disabled or hidden";
                         return false;
                     }
                     return true;
                 },
                 description});
    return *this;
}

ModalScript& ModalScript::OnDialog(std::u16string name, DialogAction action) {
    const std::string description = "act on dialog '" + Utf8(name) + "'";
    Queue(Answer{Matching(ModalKind::Dialog, std::move(name)),
                 [action = std::move(action)](const ModalRequest& request) {
                     // The action returns nothing, so the answer counts as carried out whatever
                     // happened. An action that cannot do its work has to fail the test itself.
                     action(request.window);
                     return true;
                 },
                 description});
    return *this;
}

ModalScript& ModalScript::AnswerMessageBox(std::u16string text, int answer) {
    const std::string description = "answer " + std::to_string(answer) + " to a message box with \"" + Utf8(text) + "\"";
    Queue(Answer{Matching(ModalKind::MessageBox, std::move(text)),
                 [answer, description](const ModalRequest& request) {
                     if (!PressDialogButton(request.window, answer)) {
                         // The answer has already left the queue by now, so a refused button is
                         // reported here and not again as an unused answer.
                         ADD_FAILURE() << description << ": the box has no such button enabled";
                         return false;
                     }
                     return true;
                 },
                 description});
    return *this;
}

ModalScript& ModalScript::OnMessageBox(std::u16string text, DialogAction action) {
    const std::string description = "act on a message box with \"" + Utf8(text) + "\"";
    Queue(Answer{Matching(ModalKind::MessageBox, std::move(text)),
                 [action = std::move(action)](const ModalRequest& request) {
                     action(request.window);
                     return true;
                 },
                 description});
    return *this;
}

ModalScript& ModalScript::ChooseFromPopupMenu(UINT command) {
    const std::string description =
        command ? "choose " + std::to_string(command) + " from a popup menu" : std::string("cancel a popup menu");
    Queue(Answer{Matching(ModalKind::PopupMenu, u""),
                 [command, description](const ModalRequest&) {
                     // Command 0 stands for cancelling, so it must be handled before the lookup of
                     // a menu item. The result of EndMenu becomes the result of the answer.
                     if (command == 0) return EndMenu() != FALSE;
                     if (!ChooseMenuCommand(command)) {
                         ADD_FAILURE() << description << ": the menu has no such enabled item";
                         return false;
                     }
                     return true;
                 },
                 description});
    return *this;
}

ModalScript& ModalScript::OnPopupMenu(MenuAction action) {
    Queue(Answer{Matching(ModalKind::PopupMenu, u""),
                 [action = std::move(action)](const ModalRequest& request) {
                     // Gets the menu's handle, where the dialog actions get a window's.
                     action(request.menu);
                     return true;
                 },
                 "drive a popup menu"});
    return *this;
}

ModalScript& ModalScript::OnCommonDialog(ModalKind kind, DialogAction action) {
    Queue(Answer{Matching(kind, u""),
                 [action = std::move(action)](const ModalRequest& request) {
                     action(request.window);
                     return true;
                 },
                 std::string("act on a ") + KindName(kind)});
    return *this;
}

ModalScript& ModalScript::AnswerFileDialog(std::u16string path, DWORD filterIndex) {
    std::string description = "give '" + Utf8(path) + "' to a file dialog";
    Queue(Answer{Matching(ModalKind::OpenFile, u""),
                 Filling(description, [path, filterIndex](HWND d) { return pennaro::AnswerFileDialog(d, path, filterIndex); }),
                 description});
    return *this;
}

ModalScript& ModalScript::AnswerPrintDialog(WORD fromPage, WORD toPage, WORD copies, bool toFile) {
    std::string description = "print pages " + std::to_string(fromPage) + "-" + std::to_string(toPage) +
                              (toFile ? " to a file" : "");
    Queue(Answer{Matching(ModalKind::Print, u""),
                 Filling(description,
                         [=](HWND d) { return pennaro::AnswerPrintDialog(d, fromPage, toPage, copies, toFile); }),
                 description});
    return *this;
}

ModalScript& ModalScript::AnswerFontDialog(std::u16string face, int points, bool bold, bool italic) {
    std::string description = "choose the font '" + Utf8(face) + "'";
    Queue(Answer{Matching(ModalKind::Font, u""),
                 Filling(description,
                         [=](HWND d) { return pennaro::AnswerFontDialog(d, face, points, bold, italic); }),
                 description});
    return *this;
}

ModalScript& ModalScript::AnswerFolderDialog(std::u16string path) {
    std::string description = "choose the folder '" + Utf8(path) + "'";
    Queue(Answer{Matching(ModalKind::Folder, u""),
                 Filling(description, [path](HWND d) { return pennaro::AnswerFolderDialog(d, path); }), description});
    return *this;
}

ModalScript& ModalScript::CancelCommonDialog(ModalKind kind) {
    std::string description = std::string("cancel a ") + KindName(kind);
    // Goes through Filling so that a dialog which refuses the button fails the test with this
    // description.
    Queue(Answer{Matching(kind, u""), Filling(description, [](HWND d) { return PressDialogButton(d, IDCANCEL); }),
                 description});
    return *this;
}

ModalScript& ModalScript::OnDragDrop(std::function<void()> action) {
    // The action receives neither window nor menu; whatever it needs to continue the drag it must
    // have captured.
    Queue(Answer{Matching(ModalKind::DragDrop, u""),
                 [action = std::move(action)](const ModalRequest&) {
                     action();
                     return true;
                 },
                 "go on with a drag"});
    return *this;
}

// Puts the answer ahead of those a test has queued, so that a general answer such as one from
// OnDragDrop cannot take the loop the driver is about to set off.
void ModalScript::QueueFirst(Answer answer) {
    std::lock_guard guard(lock_);
    answers_.push_front(std::move(answer));
}

bool ModalScript::Withdraw(const std::string& description) {
    std::lock_guard guard(lock_);
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
        // Descriptions need not be unique. The first one found is removed, which for an answer
        // just put in front by QueueFirst is that very answer.
        if (it->description != description) continue;
        answers_.erase(it);
        return true;
    }
    return false;
}

std::size_t ModalScript::Pending() const {
    std::lock_guard guard(lock_);
    return answers_.size();
}

void ModalScript::ExpectAllUsed() {
    std::deque<Answer> left;
    {
        std::lock_guard guard(lock_);
        // Emptying the queue in one swap lets the failures be reported without the lock. It also
        // means a second call, such as the destructor's after a test has called this itself, does
        // not report the same answers again.
        left.swap(answers_);
    }
    for (const Answer& answer : left) ADD_FAILURE() << "unused modal answer: " << answer.description;
}

bool ModalScript::Respond(const ModalRequest& request) {
    Answer taken;
    bool found = false;
    {
        std::lock_guard guard(lock_);
        // Answers that do not match are passed over and stay queued. With a message box answer
        // first and one for dialog "#900" second, opening "#900" takes the second and leaves the
        // first for a later box.
        for (auto it = answers_.begin(); it != answers_.end(); ++it) {
            if (!it->matches(request)) continue;
            // Moved out and erased before it acts, so it serves one loop only and a loop opened by
            // its own action cannot take it again.
            taken = std::move(*it);
            answers_.erase(it);
            found = true;
            break;
        }
    }
    if (!found) {
        ADD_FAILURE() << "unscripted " << KindName(request.kind)
                      << (request.name.empty() ? std::string() : " '" + Utf8(request.name) + "'") << ": \""
                      << Utf8(request.text) << "\"";
        return false;
    }
    // Acting happens outside the lock: the action may open further loops.
    return taken.act(request);
}

}  // namespace pennaro::ui_testing
