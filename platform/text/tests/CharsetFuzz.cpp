// Arbitrary bytes through the charset decoder. The first byte picks the
// label, the second where the input is cut in two; decoding the two pieces
// must give what decoding the whole gives, in both modes, and decoded text
// must encode without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/text/CharsetConversion.h"

namespace {

std::u16string Decode(const char* label, pennaro::CharsetDecoder::Mode mode, std::string_view a, std::string_view b,
                      bool& ok) {
    pennaro::CharsetDecoder decoder(label, mode);
    std::u16string out;
    ok = decoder.Feed(a, out);
    ok = decoder.Feed(b, out) && ok;
    ok = decoder.Finish(out) && ok;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pennaro::CharsetDecoder;
    static const char* const kLabels[] = {"utf-8", "big5", "gb18030", "euc-kr", "iso-2022-jp", "koi8-r",
                                          "iso-8859-2", "shift_jis", "euc-jp", "utf-7", "x-unknown"};
    if (size < 2) return 0;
    const char* label = kLabels[data[0] % std::size(kLabels)];
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t cut = bytes.empty() ? 0 : data[1] % (bytes.size() + 1);
    for (const auto mode : {CharsetDecoder::Mode::Strict, CharsetDecoder::Mode::Replacing}) {
        bool wholeOk = false;
        bool splitOk = false;
        const std::u16string whole = Decode(label, mode, bytes, {}, wholeOk);
        const std::u16string split = Decode(label, mode, std::string_view(bytes).substr(0, cut),
                                            std::string_view(bytes).substr(cut), splitOk);
        if (wholeOk != splitOk) std::abort();
        if (wholeOk && whole != split) std::abort();
        if (mode == CharsetDecoder::Mode::Replacing && whole != split) std::abort();
        if (wholeOk && !pennaro::EncodeCharset(whole, label)) std::abort();
    }
    return 0;
}
