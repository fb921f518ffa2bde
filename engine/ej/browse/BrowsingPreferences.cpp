#include "engine/ej/browse/BrowsingPreferences.h"

namespace pennaro::browse {

PreferencesHandle MakePreferencesHandle(IDispatch* preferences, IDispatch* errorInterface) {
    auto made = std::make_shared<const LocalPreferences>(preferences, errorInterface, true);
    made->Record();  // decoded now: readers never race to decode it
    return made;
}

}  // namespace pennaro::browse
