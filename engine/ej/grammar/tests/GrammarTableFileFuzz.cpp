// Damaged grammar table files: the input patches a valid compiled grammar
// (pairs of a 16-bit offset and a byte to write there), or, when it begins
// with 'R', is read as a whole file. Loading must either succeed or throw
// GrammarTableError, never read outside its input or crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/grammar/GrammarCompiler.h"
#include "engine/ej/grammar/GrammarTableFile.h"

namespace {

const char* const kGrammar =
    "special root S\nspecial capseq CAPSEQ\nspecial glom GLOM\nspecial glomtop GLOMTOP\n"
    "special rawwords RAWWORDS\nfunction CMA PREP\nfragment S 1\npenalty NP NP NP_CommaList\n"
    "convert 19 terms=2 items=1,2\nisa human animate\n"
    "rule S -> NP' VP | 1.0{number+S} | agree 1.0.number 2.0.number | head 2 | conv 19\n"
    "rule VP -> VT01 NP' | heads human | conv [2 1]\n"
    "rule RC1 -> NP' S0 <e> | out RCOMP(1) 2 3\n";

struct Fixture {
    std::shared_ptr<const pennaro::FeatureTable> features;
    std::string bytes;
};

const Fixture& Base() {
    static Fixture f = [] {
        Fixture x;
        x.features = pennaro::LoadFeatureTable(PENNARO_EJ_FEATURE_TABLE);
        x.bytes = pennaro::SerializeGrammarTables(*pennaro::CompileGrammar({{"fuzz", kGrammar}}, x.features));
        return x;
    }();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Fixture& base = Base();
    std::string bytes;
    if (size > 0 && data[0] == 'R') {
        bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    } else {
        bytes = base.bytes;
        for (size_t i = 0; i + 3 <= size; i += 3) {
            size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % bytes.size();
            bytes[at] = char(data[i + 2]);
        }
    }
    try {
        auto tables = pennaro::DeserializeGrammarTables(bytes, base.features);
        // Walk what the engine walks.
        for (size_t row = 1; row < tables->RuleRowCount(); ++row) {
            const auto& rule = tables->Rule(uint16_t(row));
            (void)tables->Program(rule);
            const auto& info = tables->Info(rule.scoreRow);
            for (const auto& e : tables->Elements(info)) (void)tables->Templates(e);
            (void)tables->Steps(info);
        }
    } catch (const pennaro::GrammarTableError&) {
    }
    return 0;
}
