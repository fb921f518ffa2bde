// Arbitrary text through both sentence-end detectors: no exception escapes,
// every character comes out once and in order whatever Word tokens the text
// is cut into, and the sentences (and so the ends) do not depend on the cut.
// Bytes 0x80 and up read as the rules' marks and Japanese text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/je/sentences/tests/DetectorRun.h"

namespace {

using namespace pennaro;

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr char16_t kMarks[] = {u'。', u'？', u'！', u'」', u'）', u'｝', u'］', u'\u3000', u'■', u'猫'};

template <typename Detector>
void CheckDetector(const std::u16string& text, std::size_t piece) {
    je::testing::DetectorRun whole;
    const std::u16string one = whole.Run<Detector>(text);
    je::testing::DetectorRun cut;
    const std::u16string pieces = cut.Run<Detector>(text, piece);
    Check(one == pieces);
    std::u16string characters;
    for (char16_t c : one) {
        if (c != u'|' && c != u'$' && c != u'^') characters.push_back(c);
    }
    std::u16string expected;
    for (char16_t c : text) {
        if (c != u'\x01') expected.push_back(c);
    }
    Check(characters == expected);
    Check(!one.empty() && one.back() == u'$');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 7;
    std::u16string text;
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint8_t b = data[i];
        // The output's own marks stand for tokens, and a token's text ends
        // at its first NUL.
        if (b == '|' || b == '$' || b == '^' || b == 0) {
            text.push_back(u'x');
        } else if (b >= 0x80) {
            text.push_back(kMarks[b % (sizeof kMarks / sizeof kMarks[0])]);
        } else {
            text.push_back(static_cast<char16_t>(b));
        }
    }
    CheckDetector<je::EOSDetector>(text, piece);
    CheckDetector<je::EOSDetectorNoEndAtNewlines>(text, piece);
    return 0;
}
