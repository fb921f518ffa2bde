#pragma once
// The part every engine's details object of a user-entry fault shares: the
// field at fault (a kUDEntryError field code, stored unchecked), the
// inflection concerned, free-form data and the entry itself, as the
// properties of IUDValidationErrorDetails. `Derived` is the engine's class
// (its interface map, anything more of `Face`); `Face` is
// IUDValidationErrorDetails or an interface derived from it. The object is
// free-threaded and clients read and set it from several threads at once,
// so every property takes the object's own lock.
#include <string>

#include "engine/common/AutomationCall.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

template <typename Derived, typename Face>
class PENNARO_MODULE_LOCAL SimpleUDValidationErrorDetails
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<Derived, Face> {
  public:
    // Releases the held entry.
    void FinalRelease() {
        ComPtr<IDispatch> entry;
        ObjectLock lock(this);
        entry.Swap(whichEntry_);
    }

    HRESULT get_FieldCode(LONG* value) override {
        if (value == nullptr) return E_POINTER;
        ObjectLock lock(this);
        *value = fieldCode_;
        return S_OK;
    }
    HRESULT put_FieldCode(LONG value) override {
        ObjectLock lock(this);
        fieldCode_ = value;
        return S_OK;
    }
    HRESULT get_WhichInflection(BSTR* value) override {
        return AnswerHeld(value, whichInflection_);
    }
    HRESULT put_WhichInflection(BSTR value) override { return Hold(value, whichInflection_); }
    HRESULT get_MiscData(BSTR* value) override { return AnswerHeld(value, miscData_); }
    HRESULT put_MiscData(BSTR value) override { return Hold(value, miscData_); }
    // The held entry with a reference added; null when none.
    HRESULT get_WhichEntry(IDispatch** value) override {
        if (value == nullptr) return E_POINTER;
        ObjectLock lock(this);
        ComPtr<IDispatch> held = whichEntry_;
        *value = held.Detach();
        return S_OK;
    }
    // Holds `value` (a reference added; null holds none) and lets the old go.
    HRESULT put_WhichEntry(IDispatch* value) override {
        ComPtr<IDispatch> entry(value);
        {
            ObjectLock lock(this);
            entry.Swap(whichEntry_);
        }
        // The old entry goes outside the lock: its release may run its owner's code.
        return S_OK;
    }

  private:
    HRESULT AnswerHeld(BSTR* out, const std::u16string& field) {
        return AnswerTextOf(out, [&] {
            ObjectLock lock(this);
            return field;
        });
    }
    HRESULT Hold(BSTR value, std::u16string& field) {
        return RunAutomationCall([&] {
            std::u16string text(BstrView(value));
            ObjectLock lock(this);
            field.swap(text);
        });
    }

    // Guarded by the object's lock.
    LONG fieldCode_ = 0;
    std::u16string whichInflection_;
    std::u16string miscData_;
    ComPtr<IDispatch> whichEntry_;
};

}  // namespace pennaro
