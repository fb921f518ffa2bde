#pragma once
// The command line over both engines: the input is read in order and each
// unit (a paragraph, or a line with --from auto-line) goes the way its
// script says (TextDirection.h), or every unit the way --from names.
// English units go to the E-to-J engine's command line (EngineCommandLine.h)
// as they stand: a run of English units, with the blank lines among them, is
// one run of it over that part of the input, its reports and alignment with
// the input's own line numbers and offsets. Japanese units are translated
// line by line through the J-to-E engine's wrapper with the engine's default
// preferences: one output line per input line, the sentences of a line (as
// the library cuts them) joined by one space. Blank lines are kept and the
// output keeps the input's order.
#include <iosfwd>

#include "apps/translate/EngineCommandLine.h"
#include "apps/translate/TranslateArguments.h"

namespace pennaro {

// The exit status, as RunEngineCommandLine's: 1 when any unit failed (a
// Japanese line the translator failed on is written unchanged with a
// message on `err`).
int RunTranslateCommandLine(const TranslateArguments& arguments, std::istream& standardInput,
                            std::ostream& out, std::ostream& err, RunningJobs* jobs = nullptr);

// How much of a unit is read to decide its direction.
inline constexpr std::size_t kDirectionWindow = 64 * 1024;

}  // namespace pennaro
