#pragma once
// The running object table across the processes of the session. Each entry
// is a well-known bus name derived from its moniker's display name, owned by
// the registering process, which exports at the entry's path an object
// answering the full display name (so a collision of the hash is seen, never
// taken for a match) and the registered object. A second process
// registering an equal name queues behind the owner and takes over when the
// owner revokes its entry or its connection closes. The scheme is written
// down in WireForm.md.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Unknown.h"

namespace pennaro::bus {

// "org.pennaro.i<digest>.R<hash>": the installation's digest (ClassNames.h)
// and 32 hex digits of the 128-bit FNV-1a hash of the display name folded as
// monikers compare it (ASCII letters upper-cased), over its UTF-16 code
// units, low byte first.
std::string RunningObjectBusName(std::u16string_view displayName);
// "/running/<hash>".
std::string RunningObjectPath(std::u16string_view displayName);

class PublishedRunningObject;
// Gives the object registered under a display name in this process.
using LocalRunningObject = std::function<HRESULT(IUnknown** object)>;

// Exports the entry of `displayName` (its object given by `local`) and asks
// for its name: S_OK when this process owns it now,
// MK_S_MONIKERALREADYREGISTERED when it waits behind another process,
// S_FALSE without a session bus (nothing is published).
HRESULT PublishRunningObject(const std::u16string& displayName, LocalRunningObject local,
                             std::shared_ptr<PublishedRunningObject>* published);
// Gives the name up and withdraws the entry.
void WithdrawRunningObject(PublishedRunningObject& published);

// The object another process registered under a name equal to
// `displayName` (with `object` null: only whether there is one): S_OK, or
// MK_E_UNAVAILABLE when none is (no owner, an owner whose entry has another
// display name, an owner gone meanwhile, no session bus).
HRESULT FindRunningObject(const std::u16string& displayName, IUnknown** object);

// The display names of the entries of every process of the session, this
// one's included; an entry that goes while they are read is left out.
// Empty without a session bus.
std::vector<std::u16string> ListRunningObjects();

}  // namespace pennaro::bus
