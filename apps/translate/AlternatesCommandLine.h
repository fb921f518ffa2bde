#pragma once
// The command line's alternate translations (--alternatives K): each input
// line is handed to the engine's GenerateAlternates as one sentence (a
// source offering IPOSSettingTranslationSource, so the sentence ends at the
// line's end), and the line's output is up to K distinct translations, best
// first, separated by tabs. With --select TEXT the first occurrence of TEXT
// in a line is the phrase to vary; a line without it gets alternates of the
// whole sentence. Blank lines stay blank.
#include <iosfwd>

#include "apps/translate/TranslateArguments.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {

// 0, or 1 when an input could not be read or a call failed (its report has
// gone to the engine's error interface, `errors`; a failed line is left
// empty).
int RunAlternatesCommandLine(const TranslateArguments& arguments, ITranslationEngine3* engine,
                             IDispatch* errors, std::istream& standardInput, std::ostream& out, std::ostream& err);

}  // namespace pennaro
