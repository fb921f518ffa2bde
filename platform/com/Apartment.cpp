#include <atomic>

#include "platform/com/Activation.h"
#include "platform/com/detail/ActivationState.h"

namespace pennaro {

namespace {

struct ThreadApartment {
    ApartmentKind kind = ApartmentKind::None;
    int joins = 0;
};

thread_local ThreadApartment currentThread;
std::atomic<int> multiThreadedMembers{0};

}  // namespace

HRESULT CoInitializeEx(void* reserved, DWORD flags) {
    if (reserved != nullptr) return E_INVALIDARG;
    const ApartmentKind wanted = (flags & COINIT_APARTMENTTHREADED) ? ApartmentKind::SingleThreaded
                                                                     : ApartmentKind::MultiThreaded;
    if (currentThread.joins > 0) {
        if (currentThread.kind != wanted) return RPC_E_CHANGED_MODE;
        ++currentThread.joins;
        return S_FALSE;
    }
    currentThread.kind = wanted;
    currentThread.joins = 1;
    if (wanted == ApartmentKind::MultiThreaded) ++multiThreadedMembers;
    return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    if (currentThread.joins == 0) return;
    if (--currentThread.joins > 0) return;
    const ApartmentKind leaving = currentThread.kind;
    currentThread.kind = ApartmentKind::None;
    if (leaving == ApartmentKind::SingleThreaded) {
        detail::RevokeClassObjectsOfApartment(false);
    } else if (--multiThreadedMembers == 0) {
        detail::RevokeClassObjectsOfApartment(true);
    }
}

ApartmentKind CurrentApartment() {
    if (currentThread.joins > 0) return currentThread.kind;
    return multiThreadedMembers.load() > 0 ? ApartmentKind::MultiThreaded : ApartmentKind::None;
}

}  // namespace pennaro
