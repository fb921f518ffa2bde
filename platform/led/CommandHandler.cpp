#include "platform/led/CommandHandler.h"

#include <algorithm>
#include <stdexcept>

#include "platform/led/CommandNames.h"

namespace pennaro::Led {

MultiLevelUndoCommandHandler::MultiLevelUndoCommandHandler(std::size_t maxUndoLevels, std::size_t maxCmdsInBuffer)
    : fMaxUndoLevels(maxUndoLevels), fMaxCmdsInBuffer(std::max<std::size_t>(maxCmdsInBuffer, 1)) {}

std::size_t MultiLevelUndoCommandHandler::GetCommandCount() const {
    std::size_t count = 0;
    for (const Group& g : fUndo) count += g.size();
    for (const Group& g : fRedo) count += g.size();
    return count;
}

void MultiLevelUndoCommandHandler::Post(std::unique_ptr<Command> command) {
    if (command == nullptr) throw std::invalid_argument("null command");
    fRedo.clear();
    if (fMaxUndoLevels == 0) {  // no history kept at all
        fGroupOpen = false;
        return;
    }
    // Typing merges with the typing before it, and the two halves of a
    // drag and drop inside one view (its insertion, then its deletion) make
    // one command.
    const CommandNames names = GetCommandNames();
    const bool typing = command->GetName() == names.fTypingCommandName ||
                        command->GetName() == names.fUndoDragNDropCommandName;
    if (typing && fGroupOpen && !fUndo.empty() && fUndo.back().front()->GetName() == command->GetName()) {
        fUndo.back().push_back(std::move(command));
    } else {
        Group group;
        group.push_back(std::move(command));
        fUndo.push_back(std::move(group));
    }
    fGroupOpen = typing;
    if (fUndo.back().size() >= fMaxCmdsInBuffer) fGroupOpen = false;
    Trim();
}

void MultiLevelUndoCommandHandler::Trim() {
    while (fUndo.size() > fMaxUndoLevels) fUndo.erase(fUndo.begin());
    while (fUndo.size() > 1 && GetCommandCount() > fMaxCmdsInBuffer) fUndo.erase(fUndo.begin());
}

void MultiLevelUndoCommandHandler::BreakInGroupedCommands() { fGroupOpen = false; }

std::u16string MultiLevelUndoCommandHandler::GetUndoCmdName() const {
    return fUndo.empty() ? std::u16string() : fUndo.back().front()->GetName();
}

std::u16string MultiLevelUndoCommandHandler::GetRedoCmdName() const {
    return fRedo.empty() ? std::u16string() : fRedo.back().front()->GetName();
}

void MultiLevelUndoCommandHandler::DoUndo() {
    if (fUndo.empty()) return;
    fGroupOpen = false;
    Group& group = fUndo.back();
    // Commands are taken back last first. Should one refuse, the ones taken
    // back already are done again, so the group stays whole on its list.
    std::size_t undone = 0;
    try {
        for (auto it = group.rbegin(); it != group.rend(); ++it, ++undone) (*it)->UnDo();
    } catch (...) {
        for (std::size_t i = group.size() - undone; i < group.size(); ++i) group[i]->ReDo();
        throw;
    }
    fRedo.push_back(std::move(group));
    fUndo.pop_back();
}

void MultiLevelUndoCommandHandler::DoRedo() {
    if (fRedo.empty()) return;
    fGroupOpen = false;
    Group& group = fRedo.back();
    std::size_t redone = 0;
    try {
        for (; redone < group.size(); ++redone) group[redone]->ReDo();
    } catch (...) {
        for (std::size_t i = redone; i-- > 0;) group[i]->UnDo();
        throw;
    }
    fUndo.push_back(std::move(group));
    fRedo.pop_back();
    Trim();
}

void MultiLevelUndoCommandHandler::Commit() {
    fUndo.clear();
    fRedo.clear();
    fGroupOpen = false;
}

}  // namespace pennaro::Led
