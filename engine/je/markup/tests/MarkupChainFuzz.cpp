// Arbitrary markup through the J-to-E markup chain with a translation that
// maps each character to a private-use one: no exception escapes, and every
// character the chain took as text (outside tags) arrives in the sink once
// and in its order, whatever markup stood around it. The same page through
// the alternates chain: the first sentence's alternatives arrive one after
// another, each whole and in order. Bytes are read as
// characters, those from 0x80 up as kana and "." as "。", so that Japanese
// sentences end inside the markup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/common/MemoryTranslationObjects.h"
#include "engine/je/markup/tests/FakeChain.h"

namespace {

using namespace pennaro;

void Check(bool condition) {
    if (!condition) std::abort();
}

template <typename T>
ComPtr<CComObjectNoLock<T>> Make() {
    CComObjectNoLock<T>* made = nullptr;
    Check(SUCCEEDED(CComObjectNoLock<T>::CreateInstance(&made)));
    return ComPtr<CComObjectNoLock<T>>(made);
}

bool IsPrivateUse(char16_t c) { return c >= 0xE000 && c < 0xE800; }
bool IsAlternativeCharacter(char16_t c) { return c >= 0xE000 && c < 0xF800; }

void CheckAlternates(const std::u16string& page) {
    const auto source = Make<MemoryTranslationSource>();
    source->SetText(page);
    const auto sink = Make<MemoryTranslationSink>();
    std::u16string expected;
    {
        je::testing::FakeAltChainHelper helper(static_cast<ITranslationSource*>(source.Get()),
                                               static_cast<ITranslationSink*>(sink.Get()), 3);
        helper.Run();
        const std::vector<std::u16string>& asked = helper.Filter().texts;
        Check(asked.size() <= 1);
        for (unsigned n = 0; n < 3 && !asked.empty(); ++n) expected += je::testing::AlternativeOf(asked[0], n);
    }
    std::u16string arrived;
    for (char16_t c : sink->Text()) {
        if (IsAlternativeCharacter(c)) arrived.push_back(c);
    }
    Check(arrived == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string page;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        char16_t c = b == '.' ? u'。' : b >= 0x80 ? static_cast<char16_t>(0x3040 + (b & 0x3F)) : b;
        if (IsPrivateUse(c)) c = u'x';
        page.push_back(c);
    }
    const auto source = Make<MemoryTranslationSource>();
    source->SetText(page);
    const auto sink = Make<MemoryTranslationSink>();
    std::u16string expected;
    {
        je::testing::FakeChainHelper helper(static_cast<ITranslationSource*>(source.Get()),
                                            static_cast<ITranslationSink*>(sink.Get()));
        helper.Run();
        for (const std::u16string& text : helper.Filter().texts) {
            for (char16_t c : text) expected.push_back(je::testing::PrivateUseOf(c));
        }
    }
    std::u16string arrived;
    for (char16_t c : sink->Text()) {
        if (IsPrivateUse(c)) arrived.push_back(c);
    }
    Check(arrived == expected);
    CheckAlternates(page);
    return 0;
}
