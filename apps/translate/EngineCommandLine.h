#pragma once
// The command line over the E-to-J engine: the engine server's engine or an
// in-process one (CommandLineEngine), the input cut into jobs (CommandLineInput) and each job
// started with StartTranslation over the command line's source, sink and
// error interface, one after the other.
#include <iosfwd>
#include <mutex>

#include "apps/translate/TranslateArguments.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {

// The job under way, for a stop asked for from another thread (Ctrl-C).
class RunningJobs {
  public:
    // Stops the job under way (Terminate) and every later one.
    void Interrupt();
    bool Interrupted();

    void Started(IBackgroundTranslation2* job);
    void Ended();

  private:
    std::mutex lock_;
    ComPtr<IBackgroundTranslation2> job_;
    bool interrupted_ = false;
};

// The exit status of a run: 0, 1 after an error (a severity-3 report, an
// input that cannot be read, an engine that cannot be made), 130 when
// interrupted. The data folder, when given, becomes the engine's program
// folder (made absolute) before the engine is made.
int RunEngineCommandLine(const TranslateArguments& arguments, std::istream& standardInput,
                         std::ostream& out, std::ostream& err, RunningJobs* jobs = nullptr);

// Blocks SIGINT in the calling thread (call it before any other thread
// exists, so all inherit the mask) and starts a thread that turns each
// SIGINT into jobs.Interrupt().
void InterruptJobsOnCtrlC(RunningJobs& jobs);

}  // namespace pennaro
