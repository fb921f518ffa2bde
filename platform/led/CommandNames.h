#pragma once
// The names of the editing commands, process-wide: an edit control sets them
// in the interface language it runs in, and undo menus show them.
#include <string>

namespace pennaro::Led {

struct CommandNames {
    std::u16string fTypingCommandName = u"Typing";
    std::u16string fCutCommandName = u"Cut";
    std::u16string fClearCommandName = u"Clear";
    std::u16string fPasteCommandName = u"Paste";
    std::u16string fUndoDragCommandName = u"Drag";
    std::u16string fUndoDropCommandName = u"Drop";
    std::u16string fUndoDragNDropCommandName = u"Drag and Drop";
};

// A copy of the current names (the English ones until set).
CommandNames GetCommandNames();
void SetCommandNames(const CommandNames& names);

}  // namespace pennaro::Led
