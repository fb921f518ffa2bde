#pragma once
// Where the command line's engine comes from. With a session bus and the
// engine's class registered in the current configuration, it is the engine
// server's (created by ProgID as a local server, shared with every other
// client); when that activation fails, a notice with the code goes to
// standard error and the command line's own engine is made in-process. The
// data folder, the per-sentence report and the user dictionaries named on the
// command line exist only in-process, so any of them asks for the in-process engine; so does a run without a bus. The
// command line never registers anything.
#include <iosfwd>

#include "apps/translate/TranslateArguments.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {

struct CommandLineEngine {
    ComPtr<ITranslationEngine3> engine;
    // Made in this process (its job planner may be set); false for a server's.
    bool inProcess = true;
};

// Throws the failing HRESULT as a `long` when no engine can be made.
CommandLineEngine MakeCommandLineEngine(const TranslateArguments& arguments, std::ostream& err);

// The J-to-E engine of the registered JeEngineServer by the same rule (a
// session bus reachable and the class registered; a failed activation leaves
// the notice); null when the command line is to make its own.
ComPtr<ITranslationEngine3> ActivateJapaneseEngineServer(std::ostream& err);

}  // namespace pennaro
