#pragma once
// The step of a thread's message loop: takes one waiting message and
// handles it. A thread may install its own (the class framework installs
// its idle-aware loop); whoever pumps the thread from outside its loop (the
// test driver) pumps through that step.
#include <functional>
#include <optional>

namespace pennaro {

// Handles at most one message; false when none was waiting.
using LoopStep = std::function<bool()>;

// Installs `step` for the calling thread (null: the default step).
void SetThreadLoopStep(LoopStep step);

// Runs the calling thread's step. The default one peeks a message (sent
// messages are served on the way), translates and dispatches it; WM_QUIT is
// taken and its exit code kept (LastQuitCode).
bool RunThreadLoopStep();

// The exit code of the last WM_QUIT the default step took on this thread.
std::optional<int> LastQuitCode();

}  // namespace pennaro
