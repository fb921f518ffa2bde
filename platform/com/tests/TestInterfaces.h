#pragma once
// Interfaces and classes shared by the object-layer tests and their test
// server library.
#include "platform/com/Unknown.h"
#include "platform/com/tests/TestLibrary.h"

namespace pennaro::testing {

struct IMemory : IUnknown {
    static constexpr IID kIid = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E62}");
    virtual HRESULT Store(LONG value) = 0;
    virtual HRESULT Recall(LONG* value) = 0;

protected:
    ~IMemory() = default;
};

// Served by the test server library.
inline constexpr CLSID CLSID_LibraryCalculator = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E71}");
inline constexpr char16_t kLibraryCalculatorProgId[] = u"PennaroTest.Calculator";
// The same class, bound to the apartment it is made in.
inline constexpr CLSID CLSID_ApartmentCalculator = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E72}");

}  // namespace pennaro::testing
