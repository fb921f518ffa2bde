// Any bytes as a compiled rule file and as a rule source: either tables or
// a ClauseRulesError, and a source that reads compiles to a file that reads
// back to the same tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/je/vendor/rules/ClauseRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::je;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        ReadCompiledClauseRules(bytes);
    } catch (const ClauseRulesError&) {
    }
    try {
        const ClauseRules source = ParseClauseRuleSource(bytes);
        const ClauseRules compiled = ReadCompiledClauseRules(CompileClauseRules(bytes));
        if (source.particles.size() != compiled.particles.size() || source.teiru != compiled.teiru ||
            source.whWords != compiled.whWords || source.uncountable != compiled.uncountable ||
            source.subordinateNouns != compiled.subordinateNouns || source.persons != compiled.persons ||
            source.thoughtVerbs != compiled.thoughtVerbs || source.adverbs.size() != compiled.adverbs.size() ||
            source.technicalWords.size() != compiled.technicalWords.size())
            std::abort();
    } catch (const ClauseRulesError&) {
    }
    return 0;
}
