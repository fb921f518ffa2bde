#pragma once
// The details of a fault in a J-to-E user entry, handed to the client's
// error sink as the first argument of ITranslationError::LogError: the
// shared properties (the field at fault, a kUDEntryError field code; the
// inflection concerned; free-form data; the entry itself) and one
// ready-made message per user-interface language ("English", "Japanese",
// "Spanish"). A language without a message reads the English one, and ""
// without that. Every property takes the object's lock (clients read it
// from their threads).
#include <map>
#include <string>

#include "engine/common/SimpleUDValidationErrorDetails.h"
#include "engine/common/UDTranslationErrorHelper.h"

namespace pennaro::je::browse {

// Field codes the J-to-E checks use.
inline constexpr LONG kNoEntryField = -1;
inline constexpr LONG kUDEntryError_GrossPOSEntryField = 1;
inline constexpr LONG kUDEntryError_TranslationEntryField = 10;
inline constexpr LONG kUDEntryError_JapaneseEntryField = 21;

class PENNARO_MODULE_LOCAL MySimpleUDValidationErrorDetails
    : public SimpleUDValidationErrorDetails<MySimpleUDValidationErrorDetails,
                                            IUDValidationErrorDetails2> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    void FinalRelease();

    HRESULT get_UILanguageMessage(BSTR language, BSTR* message) override;
    HRESULT put_UILanguageMessage(BSTR language, BSTR message) override;

  private:
    std::map<std::u16string, std::u16string> messages_;  // guarded by the object's lock
};

using UDErrorHelper = IUDTranslationErrorHelper<MySimpleUDValidationErrorDetails>;

}  // namespace pennaro::je::browse
