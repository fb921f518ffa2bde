#pragma once
// Reference counting and QueryInterface for the object layer's own small
// objects that implement one interface (monikers, enumerators, type
// information, memory streams). They are created with one reference and
// answer IUnknown, their interface and whatever AlsoAnswers accepts.
#include <atomic>

#include "platform/com/Core.h"

namespace pennaro {

template <typename Interface>
class SimpleComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == Interface::kIid || AlsoAnswers(iid)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~SimpleComObject() = default;
    // Further interface ids served by the same pointer (base interfaces,
    // private identities).
    virtual bool AlsoAnswers(REFIID) const { return false; }

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace pennaro
