#include "platform/com/ComPtr.h"

namespace pennaro {

bool IsSameObject(IUnknown* a, IUnknown* b) {
    if (a == nullptr || b == nullptr) return a == b;
    ComPtr<IUnknown> identityA;
    ComPtr<IUnknown> identityB;
    if (FAILED(a->QueryInterface(IID_IUnknown, identityA.AsOutVoid())) ||
        FAILED(b->QueryInterface(IID_IUnknown, identityB.AsOutVoid()))) {
        return false;
    }
    return identityA == identityB;
}

}  // namespace pennaro
