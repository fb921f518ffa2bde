#pragma once
// The preferences and error interface an engine object holds for the
// translations it starts (both engines' ITranslationEngine3 Preferences and
// ErrorInterface properties). Both sit behind one mutex: a getter adds its
// reference under it, a setter swaps the pointer under it and releases the
// old object after leaving it, so callers on several threads never see a
// released object. Ensuring preferences makes the engine's default set when
// none is held (a set stored meanwhile wins).
#include <functional>
#include <mutex>

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

class EngineHeldObjects {
  public:
    // How the engine makes its default set (its GetDefaultPreferences).
    using MakeDefaults = std::function<HRESULT(IDispatch** preferences)>;

    // The held preferences, made first by `makeDefaults` when none are held;
    // null when that fails.
    ComPtr<IDispatch> EnsurePreferences(const MakeDefaults& makeDefaults);
    ComPtr<IDispatch> Preferences();
    ComPtr<IDispatch> ErrorInterface();
    void SetPreferences(IDispatch* preferences);
    void SetErrorInterface(IDispatch* errorInterface);
    // Lets both go (the engine's destruction).
    void Clear();

  private:
    std::mutex lock_;
    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> errorInterface_;
};

}  // namespace pennaro
