#pragma once
// Joins an apartment (the multithreaded one unless told) for the scope's own
// life, and leaves it at the end only when the join succeeded.
#include "platform/com/Activation.h"

namespace pennaro {

class ApartmentScope {
public:
    explicit ApartmentScope(DWORD flags = COINIT_MULTITHREADED)
        : joined_(SUCCEEDED(CoInitializeEx(nullptr, flags))) {}
    ~ApartmentScope() {
        if (joined_) CoUninitialize();
    }
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;

private:
    bool joined_;
};

}  // namespace pennaro
