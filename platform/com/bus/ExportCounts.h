#pragma once
// The remote references to the objects a process exports, counted per
// holder (the unique bus name of the importing connection). A holder can
// release only what it holds; when its name leaves the bus, everything it
// held goes at once. A reference forwarded to a third process is counted
// under the receiver from the moment the forwarder asks for it, so it is
// dropped with the receiver's name if it never arrives.
//
// Not synchronized: the export table guards it.
#include <map>
#include <string>
#include <vector>

#include "platform/sync/WinTypes.h"

namespace pennaro::bus {

class ExportCounts {
public:
    void Add(const std::string& path, const std::string& holder, ULONG count = 1);
    // Drops up to `count` of the references `holder` holds on `path`; true
    // when nobody holds `path` any more.
    bool Release(const std::string& path, const std::string& holder, ULONG count);
    // Drops every reference `holder` held; the paths nobody holds any more.
    std::vector<std::string> Vanish(const std::string& holder);
    // Forgets `path` (withdrawn).
    void Forget(const std::string& path);

    ULONG Held(const std::string& path, const std::string& holder) const;
    ULONG Total(const std::string& path) const;

private:
    std::map<std::string, std::map<std::string, ULONG>> byPath_;
};

}  // namespace pennaro::bus
