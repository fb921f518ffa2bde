#include "engine/common/ContextStrings.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

std::vector<std::u16string> ReadContextStrings(IDispatch* context, bool allOrNothing) {
    std::vector<std::u16string> strings;
    if (context == nullptr) return strings;
    try {
        ComPtr<IStringArrayTranslationContext> array;
        if (FAILED(context->QueryInterface(IID_IStringArrayTranslationContext, array.AsOutVoid())) ||
            !array) {
            return strings;
        }
        UINT count = 0;
        if (FAILED(array->GetStringCount(&count))) return strings;
        for (UINT index = 0; index < count && index < kMostContextStrings; ++index) {
            Bstr value;
            if (FAILED(array->GetString(index, &value))) {
                if (allOrNothing) strings.clear();
                break;
            }
            strings.emplace_back(value.View());
        }
    } catch (...) {
        if (allOrNothing) strings.clear();
    }
    return strings;
}

}  // namespace pennaro
