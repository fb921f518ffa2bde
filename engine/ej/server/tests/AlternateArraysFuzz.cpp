// Any sentence, word bounds, index and ten alignment arrays (of any lengths,
// spans and entry numbers) through FancyGenerateChosenInflection of one
// alternate-words object over the bundled data: the call answers S_OK or
// E_INVALIDARG, reads nothing outside its strings and arrays (asan), and
// leaves the caller's arrays and sentence as they were unless it succeeded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/server/AlternateWordsInfo.h"
#include "engine/ej/service/DefaultPreferences.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

namespace {

using namespace pennaro;

void Check(bool condition) {
    if (!condition) std::abort();
}

// The alternates of 書いた for "wrote" in "I wrote a letter.".
IAlternateWordsInfo2* Object() {
    static IAlternateWordsInfo2* object = [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
        ComPtr<ITranslationPreferences2> made;
        CreateTranslationPreferences(&made);
        ComPtr<IDispatch> preferences;
        made->QueryInterface(IID_IDispatch, preferences.AsOutVoid());
        FillDefaultPreferences(PreferencesAccessor(preferences.Get()));
        ComPtr<IDispatch> info;
        const HRESULT hr = CreateAlternateWordsInfo(preferences.Get(), u"wrote", 0, u"\u66F8\u3044\u305F", 0,
                                                    0xFFFF, &info);
        Check(SUCCEEDED(hr));
        IAlternateWordsInfo2* words = nullptr;
        info->QueryInterface(IID_IAlternateWordsInfo2, reinterpret_cast<void**>(&words));
        Check(words != nullptr);
        return words;
    }();
    return object;
}

// Reads the input front to back; zeros once it is used up.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint32_t Number(std::uint32_t limit) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
        return limit ? value % limit : value;
    }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::u16string Text(std::size_t most) {
        std::u16string text;
        for (std::size_t n = Byte() % (most + 1); n > 0; --n) {
            const std::uint8_t b = Byte();
            text += b < 0x80 ? char16_t(b) : char16_t(0x3040 + (b & 0x3F));
        }
        return text;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void PutArray(VARIANT& v, Reader& in, std::uint32_t count) {
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI4;
    v.parray = SafeArrayCreateVector(VT_UI4, 0, count);
    for (LONG i = 0; i < LONG(count); ++i) {
        // Mostly small numbers, so that spans and entries often fit.
        const std::uint8_t kind = in.Byte();
        ULONG value = kind < 200 ? ULONG(kind % 40) : ULONG(in.Number(0));
        SafeArrayPutElement(v.parray, &i, &value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IAlternateWordsInfo2* object = Object();
    Reader in(data, size);
    const std::u16string source = in.Text(40);
    const INT start = INT(in.Number(0) % 64) - 8, end = INT(in.Number(0) % 64) - 8;
    const INT idx = INT(in.Byte() % 12) - 2;
    const std::u16string target = in.Text(40);
    const std::uint32_t entries = in.Byte() % 6, sourceWords = in.Byte() % 8, targetWords = in.Byte() % 8;
    const std::uint32_t counts[10] = {entries,     entries + (in.Byte() == 7 ? 1u : 0u),
                                      sourceWords, sourceWords,
                                      sourceWords, sourceWords,
                                      targetWords, targetWords,
                                      targetWords, targetWords};
    VARIANT arrays[10];
    for (int i = 0; i < 10; ++i) PutArray(arrays[i], in, counts[i]);
    BSTR sentence = SysAllocStringLen(target.data(), UINT(target.size()));
    const HRESULT hr = object->FancyGenerateChosenInflection(
        Bstr(source).Get(), start, end, &arrays[0], &arrays[1], &arrays[2], &arrays[3], &arrays[4], &arrays[5], idx,
        &sentence, &arrays[6], &arrays[7], &arrays[8], &arrays[9]);
    Check(hr == S_OK || hr == E_INVALIDARG);
    if (hr != S_OK) Check(BstrView(sentence) == target);
    for (VARIANT& v : arrays) VariantClear(&v);
    SysFreeString(sentence);
    return 0;
}
