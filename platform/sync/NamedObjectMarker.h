#pragma once
// Names of objects that other processes of the suite test for ("does the
// engine run?"). A held name is a file in the runtime folder on which the
// holder keeps a shared lock on byte 0 through its own open file description;
// the name is seen as existing while any process holds that lock, and stops
// existing the moment the last holder closes it or ends, however it ends.
// Files are never removed (removing would race with a new holder); an
// unheld file is just an unused name.
#include <string>
#include <string_view>

#include "platform/files/FileDescriptor.h"

namespace pennaro {

class NamedObjectMarker {
public:
    NamedObjectMarker() = default;
    NamedObjectMarker(NamedObjectMarker&&) = default;
    NamedObjectMarker& operator=(NamedObjectMarker&&) = default;

    // Holds `name` in the namespace `kind` (a folder of the runtime folder).
    // `existed` tells whether someone (this or another process) held it
    // already. Throws std::system_error when the file cannot be made.
    static NamedObjectMarker Hold(std::string_view kind, std::string_view name, bool& existed);

    // Whether any process holds the name now.
    static bool IsHeld(std::string_view kind, std::string_view name);

    bool IsHolding() const { return file_.IsOpen(); }
    void Release() { file_.Reset(); }

private:
    explicit NamedObjectMarker(FileDescriptor file) : file_(std::move(file)) {}
    FileDescriptor file_;
};

}  // namespace pennaro
