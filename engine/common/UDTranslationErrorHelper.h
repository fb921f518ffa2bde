#pragma once
// Reports faults of user entries to the client's ITranslationError with a
// details object of the engine's own class (`Details`, an object offering
// IUDValidationErrorDetails, and IUDValidationErrorDetails2 where messages
// per user-interface language are given) as the first argument; the summary
// is built from the error code when none is given and installed as the
// thread's error info. Both engines' dictionary services use it, each with
// its own details class.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/common/TranslationErrorHelper.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

// (user-interface language name, message) pairs, in the order given.
using UILanguageMessages = std::vector<std::pair<std::u16string, std::u16string>>;

template <typename Details>
class IUDTranslationErrorHelper : public ITranslationErrorHelper {
  public:
    using ITranslationErrorHelper::ITranslationErrorHelper;

    // A new details object answering the field code, inflection name, data,
    // entry and messages goes to the client with three empty arguments; the
    // helper keeps no reference afterwards. Without a client nothing is made
    // or sent. Failures (no memory for the details, a failing put, a failing
    // client) are thrown as a `long` HRESULT.
    HRESULT LogUDError(LONG severity, LONG errorCode, LONG fieldCode, std::u16string_view inflectionName,
                       std::u16string_view miscData, IDispatch* entry, const char16_t* summary = nullptr,
                       const UILanguageMessages& messages = {}) {
        if (!HasClient()) return S_OK;
        CComObject<Details>* made = nullptr;
        Check(CComObject<Details>::CreateInstance(&made));
        ComPtr<IUDValidationErrorDetails> details(static_cast<IUDValidationErrorDetails*>(made));
        Check(details->put_FieldCode(fieldCode));
        Check(details->put_WhichInflection(Bstr(inflectionName).Get()));
        Check(details->put_MiscData(Bstr(miscData).Get()));
        Check(details->put_WhichEntry(entry));
        if (!messages.empty()) {
            ComPtr<IUDValidationErrorDetails2> languages;
            Check(details->QueryInterface(IID_IUDValidationErrorDetails2, languages.AsOutVoid()));
            for (const auto& [language, message] : messages)
                Check(languages->put_UILanguageMessage(Bstr(language).Get(), Bstr(message).Get()));
        }
        Variant first;
        first.vt = VT_DISPATCH;
        Check(details->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&first.pdispVal)));
        return LogError(severity, errorCode, &first, nullptr, nullptr, nullptr, summary);
    }

  private:
    static void Check(HRESULT hr) {
        if (FAILED(hr)) throw static_cast<long>(hr);
    }
};

}  // namespace pennaro
