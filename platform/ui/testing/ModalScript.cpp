#include "platform/ui/testing/ModalScript.h"

#include <gtest/gtest.h>

#include "platform/text/CodePage.h"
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
    }
    return "modal loop";
}

bool Matches(ModalKind kind, const std::u16string& match, const ModalRequest& request) {
    if (kind != request.kind) return false;
    if (match.empty()) return true;
    if (kind == ModalKind::MessageBox) return request.text.find(match) != std::u16string::npos;
    return request.name == match;
}

}  // namespace

std::string Utf8(std::u16string_view text) {
    return EncodeCodePage(text, kCodePageUtf8).value_or(std::string());
}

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
    const std::string description = "press " + std::to_string(id) + " on dialog '" + Utf8(name) + "'";
    Queue(Answer{ModalKind::Dialog, std::move(name),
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
    Queue(Answer{ModalKind::Dialog, std::move(name),
                 [action = std::move(action)](const ModalRequest& request) {
                     action(request.window);
                     return true;
                 },
                 description});
    return *this;
}

ModalScript& ModalScript::AnswerMessageBox(std::u16string text, int answer) {
    const std::string description = "answer " + std::to_string(answer) + " to a message box with \"" + Utf8(text) + "\"";
    Queue(Answer{ModalKind::MessageBox, std::move(text),
                 [answer, description](const ModalRequest& request) {
                     if (!PressDialogButton(request.window, answer)) {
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
    Queue(Answer{ModalKind::MessageBox, std::move(text),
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
    Queue(Answer{ModalKind::PopupMenu, u"",
                 [command, description](const ModalRequest&) {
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
    Queue(Answer{ModalKind::PopupMenu, u"",
                 [action = std::move(action)](const ModalRequest& request) {
                     action(request.menu);
                     return true;
                 },
                 "drive a popup menu"});
    return *this;
}

ModalScript& ModalScript::OnCommonDialog(ModalKind kind, DialogAction action) {
    Queue(Answer{kind, u"",
                 [action = std::move(action)](const ModalRequest& request) {
                     action(request.window);
                     return true;
                 },
                 std::string("act on a ") + KindName(kind)});
    return *this;
}

std::size_t ModalScript::Pending() const {
    std::lock_guard guard(lock_);
    return answers_.size();
}

void ModalScript::ExpectAllUsed() {
    std::deque<Answer> left;
    {
        std::lock_guard guard(lock_);
        left.swap(answers_);
    }
    for (const Answer& answer : left) ADD_FAILURE() << "unused modal answer: " << answer.description;
}

bool ModalScript::Respond(const ModalRequest& request) {
    Answer taken;
    bool found = false;
    {
        std::lock_guard guard(lock_);
        for (auto it = answers_.begin(); it != answers_.end(); ++it) {
            if (!Matches(it->kind, it->match, request)) continue;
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
