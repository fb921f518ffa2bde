#pragma once
// Compiles grammar sources (rules, their output templates and conversion
// steps, the fixed tables of scoring and the fallback, the semantic
// hierarchy) into a grammar table set. The language is described in
// engine/ej/data/GrammarLanguage.md. Every fault is reported with its source
// name and line.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ej/grammar/GrammarTables.h"

namespace pennaro {

class GrammarCompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GrammarSource {
    std::string name;  // for messages
    std::string text;
};

std::unique_ptr<GrammarTables> CompileGrammar(const std::vector<GrammarSource>& sources,
                                              std::shared_ptr<const FeatureTable> features);

}  // namespace pennaro
