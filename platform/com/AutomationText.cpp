#include "platform/com/AutomationText.h"

#include <cstring>
#include <limits>

#include "platform/com/SafeArray.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

BSTR Cp932ToBstr(const char* text) {
    const std::u16string wide = ConvertCp932ToWideString(text);
    return SysAllocString(wide.c_str());
}

Bstr& Cp932ToBstr(const char* text, Bstr& holder) {
    holder.Attach(Cp932ToBstr(text));
    return holder;
}

BSTR AnsiToBstr(const char* text, int length) {
    if (text == nullptr) return SysAllocString(u"");
    const std::size_t bytes = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    const std::u16string wide =
        DecodeCodePage(std::string_view(text, bytes), CP_ACP).value_or(std::u16string());
    return SysAllocString(wide.c_str());
}

void MakeBstrArrayVariant(const std::u16string* first, std::size_t count, VARIANT* out) {
    if (count > std::numeric_limits<ULONG>::max()) throw static_cast<long>(E_OUTOFMEMORY);
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(count));
    if (array == nullptr) throw static_cast<long>(E_OUTOFMEMORY);
    void* data = nullptr;
    const HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        throw static_cast<long>(hr);
    }
    BSTR* texts = static_cast<BSTR*>(data);
    for (std::size_t i = 0; i < count; ++i) {
        texts[i] = SysAllocString(first[i].c_str());
        if (texts[i] == nullptr) {
            SafeArrayUnaccessData(array);
            SafeArrayDestroy(array);
            throw static_cast<long>(E_OUTOFMEMORY);
        }
    }
    SafeArrayUnaccessData(array);
    VariantInit(out);
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = array;
}

}  // namespace pennaro
