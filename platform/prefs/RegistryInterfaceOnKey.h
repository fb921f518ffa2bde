#pragma once
// Typed access to a key that is already open and held for the object's
// whole life (the form for reading many values of one key in a row).
#include "platform/prefs/RegistryInterface.h"

namespace pennaro {

class RegistryInterfaceOnKey : public RegistryInterface {
public:
    // Takes over the key, which may be null (then every read is false).
    explicit RegistryInterfaceOnKey(HKEY key) : key_(key) {}
    RegistryInterfaceOnKey(const RegistryInterfaceOnKey&) = delete;
    RegistryInterfaceOnKey& operator=(const RegistryInterfaceOnKey&) = delete;
    // Closes the held key, if any.
    ~RegistryInterfaceOnKey() override;

    HKEY OpenKey() override { return key_; }
    void CloseKey(HKEY) override {}

    // Forgets the key without closing it, for a caller that opened the key
    // itself and closes it after using this object as a view.
    void ReleaseKey() { key_ = nullptr; }

protected:
    HKEY key_;
};

}  // namespace pennaro
