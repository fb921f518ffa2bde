#pragma once
// Compiles a text lexicon into a compiled dictionary file (format 5.0, or
// 4.0). Every value is checked against what the format can hold; a value it
// cannot hold is refused with LexiconSourceError naming its line.
#include <string>

#include "engine/ej/compiled/CompiledFormat.h"
#include "engine/ej/lexsource/LexiconSource.h"

namespace pennaro {

// The bytes of the compiled file. The layout depends only on the lexicon's
// content and order, so compiling a dump of a compiled file gives it back.
std::string CompileLexicon(const LexiconSource& source, CompiledFormatVersion version);

}  // namespace pennaro
