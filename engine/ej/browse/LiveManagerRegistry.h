#pragma once
// The process's registry of live browsing managers, in order of
// construction, through which a change to a dictionary reaches the watchers
// of every manager whose preferences list it.
#include <cstddef>

namespace pennaro::browse {

class DictionaryBrowsingManager;

void RegisterLiveManager(DictionaryBrowsingManager* manager);
// Removes the first entry equal to it; the others keep their order.
void UnregisterLiveManager(DictionaryBrowsingManager* manager);

}  // namespace pennaro::browse
