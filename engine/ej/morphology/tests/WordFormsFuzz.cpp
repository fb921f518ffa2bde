// Words reach the morphology from any document: whatever the bytes, the
// elongation, hyphen, suffix and inflection rules must stay within their
// limits, and key-value text must read back as it was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ej/morphology/AffixRules.h"
#include "engine/ej/morphology/KeyValueList.h"
#include "engine/common/RegularInflection.h"
#include "engine/ej/morphology/SourceMorphology.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string word = text.substr(0, text.find('\0'));

    const auto variants = FindElongationVariants(word);
    if (variants.size() > 64) std::abort();
    for (const std::string& v : variants)
        if (v.size() >= word.size()) std::abort();

    for (const char* pattern : {"Vlling", "Cuses", "VWCing", "DWs", "ss"}) {
        std::string out;
        if (MatchSuffixPattern(out, 91, word, "CVDWx", pattern, 0) && out.size() + 1 > 91) std::abort();
    }

    HyphenRewriter_EX_RewriterRuleSetRep hyphen;
    for (auto it = hyphen.Apply({word, MakeTrivialAcceptor()}, nullptr); !it.AtEnd(); it.Advance())
        if (it.Current().word.size() > word.size() + 8 * word.size()) std::abort();

    for (int kind = 0; kind <= 25; ++kind) MakeRegularInflection(word, kind);

    const KeyValueMap once = ParseKeyValueList(text, '\n');
    if (ParseKeyValueList(FormatKeyValueList(once, '\n'), '\n') != once) std::abort();
    return 0;
}
