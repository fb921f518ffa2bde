#pragma once
// Where edits of J-to-E user dictionaries may write, and the lock that
// keeps one edit of a user dictionary together.
#include <mutex>
#include <string_view>

#include "platform/com/Unknown.h"

namespace pennaro::je::browse {

// A ".MQUJE" dictionary the preferences list (ASCII case aside) or whose
// file is in the user folder.
bool IsWritableUserDictionary(IDispatch* preferences, std::u16string_view name);

// One lock per user dictionary of the process (its name, ASCII case
// aside), re-entrant: an import holds it across its entries and each
// entry's UpdateEntry takes it again on the same thread.
std::recursive_mutex& UserDictionaryEditLock(std::u16string_view name);

}  // namespace pennaro::je::browse
