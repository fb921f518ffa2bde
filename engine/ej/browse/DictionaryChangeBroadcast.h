#pragma once
// The one road by which a change to a dictionary reaches the watchers of
// every live browsing manager: the name of the dictionary (as the
// preferences list it) and the old and new entry objects, either or both
// null. A receiver set here (by tests) hears every change as well. Failures
// of watchers never reach the caller.
#include <functional>
#include <string_view>

#include "platform/com/Unknown.h"

namespace pennaro::browse {

using DictionaryChangeReceiver =
    std::function<void(std::u16string_view dictionaryName, IDispatch* oldEntry, IDispatch* newEntry)>;

void BroadcastDictionaryChange(std::u16string_view dictionaryName, IDispatch* oldEntry,
                               IDispatch* newEntry);

// Replaces the receiver (an empty one tells nobody); answers the old one.
DictionaryChangeReceiver SetDictionaryChangeReceiver(DictionaryChangeReceiver receiver);

}  // namespace pennaro::browse
