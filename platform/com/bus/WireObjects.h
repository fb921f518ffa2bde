#pragma once
// Interface pointers on the wire: an object reference names the process that
// owns the object (its unique name on the bus), the object's path there and
// the interface. The transport turns pointers into references and back.
#include <string>

#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"

namespace pennaro::bus {

struct ObjectReference {
    std::string owner;  // unique bus name of the owning process
    std::string path;   // object path in that process
    IID iid{};

    friend bool operator==(const ObjectReference&, const ObjectReference&) = default;
};

class WireObjects {
public:
    virtual ~WireObjects() = default;
    // A reference for `object` (not null) as interface `iid`.
    virtual HRESULT Export(IUnknown* object, REFIID iid, ObjectReference* reference) = 0;
    // An interface pointer (one reference held) for `reference`, as `iid`.
    virtual HRESULT Import(const ObjectReference& reference, REFIID iid, void** object) = 0;
};

}  // namespace pennaro::bus
