#pragma once
// Edits of a text store that the attached command handler can undo.
//
// Each Replace becomes a command that undoes and redoes the text and also
// puts back the ranges of the markers the edit could change (those touching
// the replaced range), so that a marker collapsed by a deletion gets its
// range again on undo. Markers removed since are left alone. An edit that an
// owner vetoes posts nothing.
//
// With no handler attached (SetCommandHandler(nullptr), or inside a
// TemporarilyDetachCommandHandler over GetCommandHandlerSlot()) edits are
// not recorded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/led/CommandHandler.h"
#include "platform/led/TextStore.h"

namespace pennaro::Led {

class UndoableTextEditor {
public:
    explicit UndoableTextEditor(TextStore& store, CommandHandler* handler = nullptr)
        : fTextStore(store), fCommandHandler(handler) {}

    TextStore& GetTextStore() const { return fTextStore; }
    CommandHandler* GetCommandHandler() const { return fCommandHandler; }
    void SetCommandHandler(CommandHandler* handler) { fCommandHandler = handler; }
    CommandHandler*& GetCommandHandlerSlot() { return fCommandHandler; }

    // Replaces [from, to) by `text` as a command named `commandName`.
    void Replace(std::size_t from, std::size_t to, std::u16string_view text, std::u16string_view commandName);
    // Typing: a command with the current typing name, merged with the
    // typing before it.
    void Type(std::size_t from, std::size_t to, std::u16string_view text);

private:
    TextStore& fTextStore;
    CommandHandler* fCommandHandler;
};

// The ranges of a set of markers at one moment.
struct MarkerRangeSnapshot {
    struct Entry {
        Marker* marker;
        std::uint64_t serial;
        std::size_t start;
        std::size_t end;
    };
    std::vector<Entry> entries;

    // The markers touching [from, to] (start <= to and end >= from).
    static MarkerRangeSnapshot Take(const TextStore& store, std::size_t from, std::size_t to);
    // Puts back the ranges of the markers still in the store.
    void Restore(TextStore& store) const;
};

}  // namespace pennaro::Led
