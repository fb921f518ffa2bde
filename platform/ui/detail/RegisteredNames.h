#pragma once
// The session's registered names (window messages and clipboard formats
// share one table, so a name means one number for every process of the
// session): the file "registered-names" in the desktop folder
// (RuntimeFolder()/desktop), one "<number> <name>" line each in UTF-8, the
// numbers from 0xC000 up, names compared without regard to case (ASCII and
// full-width Latin letters). A process reads and extends it holding the side
// file "registered-names.lock" exclusively, and rewrites it atomically.
// Names never leave the table, so each process keeps what it has learnt.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro::ui_detail {

inline constexpr UINT kFirstRegisteredName = 0xC000;
inline constexpr UINT kLastRegisteredName = 0xFFFF;

struct RegisteredName {
    UINT number = 0;
    std::u16string name;
};

// The entries of the table's text; lines that are not well formed (a number
// outside the range, no name, bad UTF-8, a number or folded name seen
// before) are left out.
std::vector<RegisteredName> ParseRegisteredNames(std::string_view text);
std::string FormatRegisteredNames(const std::vector<RegisteredName>& names);

// The number of `name` for the session, registering it when new; 0 with
// the last error set when the name is empty or holds a line break, the table
// is full, or the desktop folder cannot be written.
UINT RegisterSessionName(std::u16string_view name);
// The name registered with `number` (as first registered), if any.
std::optional<std::u16string> SessionNameOf(UINT number);

}  // namespace pennaro::ui_detail
