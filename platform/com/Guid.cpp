#include "platform/com/Guid.h"

#include <cstdio>
#include <cstring>

#include "platform/com/TaskMemory.h"

namespace pennaro {

std::string GuidToNarrowText(REFGUID g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::u16string GuidToText(REFGUID guid) {
    const std::string narrow = GuidToNarrowText(guid);
    return std::u16string(narrow.begin(), narrow.end());
}

std::optional<GUID> GuidFromText(std::u16string_view text) {
    return detail::ParseGuid<char16_t>(text);
}

std::optional<GUID> GuidFromText(std::string_view text) { return detail::ParseGuid<char>(text); }

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
    const std::u16string text = GuidToText(guid);
    if (buffer == nullptr || size < static_cast<int>(text.size()) + 1) return 0;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return static_cast<int>(text.size()) + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
    if (text == nullptr) return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (*text == nullptr) return E_OUTOFMEMORY;
    StringFromGUID2(clsid, *text, 39);
    return S_OK;
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return StringFromCLSID(iid, text); }

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
    if (iid == nullptr) return E_INVALIDARG;
    if (text == nullptr) {
        *iid = GUID_NULL;
        return S_OK;
    }
    const auto g = GuidFromText(std::u16string_view(text));
    if (!g || std::u16string_view(text).size() != 38) return CO_E_IIDSTRING;
    *iid = *g;
    return S_OK;
}

}  // namespace pennaro
