#include "engine/common/EngineHeldObjects.h"

namespace pennaro {

ComPtr<IDispatch> EngineHeldObjects::EnsurePreferences(const MakeDefaults& makeDefaults) {
    {
        std::lock_guard hold(lock_);
        if (preferences_) return preferences_;
    }
    // Made outside the lock: filling the set calls into another object.
    ComPtr<IDispatch> defaults;
    if (FAILED(makeDefaults(&defaults)) || !defaults) return nullptr;
    std::lock_guard hold(lock_);
    if (!preferences_) preferences_ = defaults;
    return preferences_;
}

ComPtr<IDispatch> EngineHeldObjects::Preferences() {
    std::lock_guard hold(lock_);
    return preferences_;
}

ComPtr<IDispatch> EngineHeldObjects::ErrorInterface() {
    std::lock_guard hold(lock_);
    return errorInterface_;
}

void EngineHeldObjects::SetPreferences(IDispatch* preferences) {
    ComPtr<IDispatch> given(preferences);
    {
        std::lock_guard hold(lock_);
        preferences_.Swap(given);
    }
}  // the old set is released here, outside the lock

void EngineHeldObjects::SetErrorInterface(IDispatch* errorInterface) {
    ComPtr<IDispatch> given(errorInterface);
    {
        std::lock_guard hold(lock_);
        errorInterface_.Swap(given);
    }
}

void EngineHeldObjects::Clear() {
    ComPtr<IDispatch> preferences;
    ComPtr<IDispatch> errorInterface;
    std::lock_guard hold(lock_);
    preferences.Swap(preferences_);
    errorInterface.Swap(errorInterface_);
}

}  // namespace pennaro
