/*
 * Gives the held key back to the registry on destruction; a null is skipped.
 */
#include "platform/prefs/RegistryInterfaceOnKey.h"

namespace pennaro {

RegistryInterfaceOnKey::~RegistryInterfaceOnKey() {
    if (key_) RegCloseKey(key_);
}

}  // namespace pennaro
