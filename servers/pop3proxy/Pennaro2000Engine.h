#pragma once
// The engine holder of the proxy's translation thread: at the start of a
// run it holds an engine of the chosen pair with the chosen style's
// preferences (the engine found through the engine configurations and the
// locator, the style loaded from the style store, the dictionaries the
// engine refuses dropped), translates each text as one sentence, switches
// the engine between plain text and HTML, and lets the engine go at the end
// of the run.
//
// Translate results: the length of the translation (written with its
// terminating zero), or -1 (no source or no destination), -2 (no engine
// held), -3 (the source is longer than the capacity), -4 (the engine's call
// failed), -5 (the translation and its zero do not fit). At most one
// translation call runs in the process at a time. Used by one thread.
#include <functional>
#include <string>

#include "client/framework/engines/EngineSpecificationRef.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "servers/mailmodel/EngineTextTranslator.h"

namespace pennaro {

class Pennaro2000Engine : public MailTranslationEngine {
  public:
    // The engine that serves a pair (narrow text); empty when none does.
    using EngineFinder = std::function<EngineSpecificationRef(const std::string& pair)>;

    // Without a finder, FindEngineForConfiguration.
    explicit Pennaro2000Engine(EngineFinder finder = {});
    ~Pennaro2000Engine() override;
    Pennaro2000Engine(const Pennaro2000Engine&) = delete;
    Pennaro2000Engine& operator=(const Pennaro2000Engine&) = delete;

    // True when an engine serves the pair. An engine of another pair is let
    // go first. A style that cannot be applied leaves the engine's
    // preferences as they were. A failing engine creation is thrown (as its
    // HRESULT, a `long`) with no engine held.
    bool SetEngineAndStyle(const std::string& pair, const std::string& style) override;
    int Translate(const char* source, unsigned capacity, char* destination);
    int Translate(const std::string& source, std::int32_t limit, std::string& result) override;
    // Failures are swallowed: the engine keeps its mode.
    void SetHtmlMode(bool on) override;
    void ReleaseEngine() override;

    ITranslationEngine3* Engine() const { return engine_.Get(); }

  private:
    EngineFinder finder_;
    ComPtr<ITranslationEngine3> engine_;
};

}  // namespace pennaro
