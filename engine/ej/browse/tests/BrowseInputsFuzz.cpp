// Category codes and feature texts come from dictionary files, lists of names
// from client programs: the readers of both must hold for any input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/browse/BrowsingVocabulary.h"
#include "engine/ej/browse/EntryAttributeNames.h"
#include "engine/common/StringListFromVariant.h"
#include "platform/com/SafeArray.h"

namespace {

using namespace pennaro;
using namespace pennaro::browse;

void CheckCategoryCode(std::string_view code, std::string_view field1) {
    std::u16string pos, subPos;
    DescribeCategoryCode(code, pos, &subPos, &field1);
    const NameList& names = PartOfSpeechNames();
    if (std::find(names.begin(), names.end(), pos) == names.end()) std::abort();
    const auto subNames = SubPartOfSpeechNames(pos);
    if (subPos != kUnknownName &&
        std::find(subNames.begin(), subNames.end(), subPos) == subNames.end()) {
        std::abort();
    }
    if (POSNameOfCategoryCode(code) != pos) std::abort();
}

// The bytes as a VARIANT list: the first byte picks the element type and
// whether the VARIANT holds an array at all; the rest become the elements,
// split at zero bytes.
void CheckStringList(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    static constexpr VARTYPE kElementTypes[] = {VT_BSTR, VT_VARIANT, VT_I4, VT_EMPTY};
    const VARTYPE element = kElementTypes[data[0] & 3];
    const bool asArray = (data[0] & 4) == 0;
    std::vector<std::u16string> parts(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char16_t>(data[i]);
        }
    }
    Variant list;
    if (asArray && element != VT_EMPTY) {
        list.vt = static_cast<VARTYPE>(VT_ARRAY | element);
        list.parray = SafeArrayCreateVector(element, -static_cast<LONG>(data[0] >> 4),
                                            static_cast<ULONG>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            LONG index = static_cast<LONG>(i) - static_cast<LONG>(data[0] >> 4);
            Variant value = (data[0] & 8) != 0 && i % 2 == 1 ? Variant(static_cast<LONG>(i))
                                                             : Variant(parts[i]);
            if (element == VT_BSTR) {
                SafeArrayPutElement(list.parray, &index,
                                    value.vt == VT_BSTR ? value.bstrVal : nullptr);
            } else if (element == VT_VARIANT) {
                SafeArrayPutElement(list.parray, &index, &value);
            } else {
                LONG number = static_cast<LONG>(parts[i].size());
                SafeArrayPutElement(list.parray, &index, &number);
            }
        }
    } else {
        list = Variant(parts[0]);
    }
    try {
        const std::vector<std::u16string> strings = StringListFromVariant(list);
        if (strings.size() != parts.size()) std::abort();
    } catch (long hr) {
        if (hr != E_INVALIDARG && hr != DISP_E_BADVARTYPE) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = text.find('\n');
    CheckCategoryCode(text.substr(0, cut),
                      cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1));
    CheckStringList(data, size);
    return 0;
}
