#pragma once
// The details of a fault in an E-to-J user entry, handed to the client's
// error sink as the first argument of ITranslationError::LogError: the
// shared properties of IUDValidationErrorDetails only (the field at fault,
// the inflection concerned, free-form data and the entry itself).
#include "engine/common/SimpleUDValidationErrorDetails.h"
#include "engine/common/UDTranslationErrorHelper.h"

namespace pennaro::browse {

class PENNARO_MODULE_LOCAL MySimpleUDValidationErrorDetails
    : public SimpleUDValidationErrorDetails<MySimpleUDValidationErrorDetails,
                                            IUDValidationErrorDetails> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
};

// A new details object with one reference.
HRESULT CreateValidationErrorDetails(ComPtr<IUDValidationErrorDetails>& details);

// The reports of faults of E-to-J user entries, with these details.
using UDErrorHelper = IUDTranslationErrorHelper<MySimpleUDValidationErrorDetails>;

}  // namespace pennaro::browse
