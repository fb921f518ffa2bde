#pragma once
// Entry groups: free-standing copies of one user entry behind IUDEntryGroup,
// through which the file objects hand entries out and take them in; the
// conversion of any IUDEntryGroup into an entry; learning values; and the
// error report of a validation fault.
#include <cstdint>

#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UserDictionary.h"
#include "platform/com/HResult.h"

namespace pennaro {

// Form i's learning value: with any of the flag bits 0x0B, the low 16 bits
// of the count as a signed number / 2048; otherwise the count is a number
// of learning events n and the value is w after min(n, 100) steps of
// w <- min(1, w + (1 - w) x 0.0025) from 0. Counts of 0 or less (any
// negative count without flags included) give 0.
double UDEntryLearningValue(std::int32_t count, std::uint32_t flags);

// A new group holding a copy of the entry, with one reference.
IUDEntryGroup* NewUDEntryGroup(const UDEntryInOSS_EX& entry);

// The entry of any object offering IUDEntryGroup, read through its
// accessors: learning values are stored as fixed point (flags 0x0B), the
// cached verdicts are clear. A failing accessor's HRESULT is thrown as an
// HResultError.
UDEntryInOSS_EX UDEntryFromGroup(IUDEntryGroup* group);

// A failing HRESULT carried as an exception.
struct HResultError {
    HRESULT hr;
};

// The error report of a validation fault's problem code.
struct UDEntryProblemReport {
    int severity;
    int errorCode;
    int fieldCode;
};
UDEntryProblemReport MapUDEntryProblem(int problemCode);

// Passes each validation fault to an ITranslationError (when given) as
// LogError(severity, error code, field code, "" (inflection name), the
// detail text, the entry object, no summary).
class UDEntryErrorReporter : public UDEntryInOSS_EX::ErrorCallback {
public:
    UDEntryErrorReporter(IUnknown* errorInterface, IUnknown* entryObject);
    ~UDEntryErrorReporter() override;
    UDEntryErrorReporter(const UDEntryErrorReporter&) = delete;
    UDEntryErrorReporter& operator=(const UDEntryErrorReporter&) = delete;
    void Report(int field, int error, int index, const char* text) override;

private:
    ITranslationError* error_ = nullptr;
    IUnknown* entry_ = nullptr;
};

}  // namespace pennaro
