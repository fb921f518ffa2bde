#pragma once
// Undoable commands and the handlers that keep their history.
//
// A handler keeps commands in groups; one group is what one undo or redo
// takes back or does again, and it carries the name of its first command.
// Posting a command closes the open group and starts a new one, except that
// a typing command (its name is the current typing command name) joins an
// open typing group: typing merges into one command until something else
// happens (another command, BreakInGroupedCommands, an undo or a redo). A
// drag-and-drop command joins an open drag-and-drop group the same way
// (the insertion and the deletion of a move inside one view).
// Posting clears what could be redone.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pennaro::Led {

class Command {
public:
    explicit Command(std::u16string name) : fName(std::move(name)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const std::u16string& GetName() const { return fName; }
    // Each may throw (an owner vetoing the edit); the history is then left
    // as it was.
    virtual void UnDo() = 0;
    virtual void ReDo() = 0;

private:
    std::u16string fName;
};

class CommandHandler {
public:
    virtual ~CommandHandler() = default;
    // Takes the command, which has been done already.
    virtual void Post(std::unique_ptr<Command> command) = 0;
    // Closes the open group: what comes next is a command of its own.
    virtual void BreakInGroupedCommands() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    // Empty when there is nothing to undo (redo).
    virtual std::u16string GetUndoCmdName() const = 0;
    virtual std::u16string GetRedoCmdName() const = 0;
    virtual void DoUndo() = 0;
    virtual void DoRedo() = 0;
    // Discards the whole history (both lists).
    virtual void Commit() = 0;
};

// Keeps the last `maxUndoLevels` groups, and at most `maxCmdsInBuffer`
// commands over all of them (the oldest groups go first; an open typing
// group that reaches the limit by itself is closed instead).
class MultiLevelUndoCommandHandler : public CommandHandler {
public:
    MultiLevelUndoCommandHandler(std::size_t maxUndoLevels, std::size_t maxCmdsInBuffer);

    void Post(std::unique_ptr<Command> command) override;
    void BreakInGroupedCommands() override;
    bool CanUndo() const override { return !fUndo.empty(); }
    bool CanRedo() const override { return !fRedo.empty(); }
    std::u16string GetUndoCmdName() const override;
    std::u16string GetRedoCmdName() const override;
    void DoUndo() override;
    void DoRedo() override;
    void Commit() override;

    std::size_t GetUndoLevels() const { return fUndo.size(); }
    std::size_t GetRedoLevels() const { return fRedo.size(); }
    std::size_t GetCommandCount() const;

private:
    using Group = std::vector<std::unique_ptr<Command>>;
    void Trim();

    std::size_t fMaxUndoLevels;
    std::size_t fMaxCmdsInBuffer;
    std::vector<Group> fUndo;  // oldest first
    std::vector<Group> fRedo;  // the next to redo last
    bool fGroupOpen = false;
};

// Detaches `handler` from `slot` for its lifetime and puts it back after,
// so that the edits made in between record nothing; the open group is then
// closed, since the history did not see those edits. Meant for changes that
// leave the characters where they are (a font change); after an edit that
// moves text, the caller clears the history (recorded commands refuse to
// run over text that no longer matches them).
class TemporarilyDetachCommandHandler {
public:
    explicit TemporarilyDetachCommandHandler(CommandHandler*& slot) : fSlot(slot), fSaved(slot) { slot = nullptr; }
    ~TemporarilyDetachCommandHandler() {
        fSlot = fSaved;
        if (fSaved != nullptr) fSaved->BreakInGroupedCommands();
    }
    TemporarilyDetachCommandHandler(const TemporarilyDetachCommandHandler&) = delete;
    TemporarilyDetachCommandHandler& operator=(const TemporarilyDetachCommandHandler&) = delete;

private:
    CommandHandler*& fSlot;
    CommandHandler* fSaved;
};

}  // namespace pennaro::Led
