#pragma once
// Starts the proxy settings program for the options command. At most one
// copy at a time: while one this launcher started still runs, a request
// starts none. The program is started with an argument vector, never
// through a shell; until the settings program is installed the launcher
// says so on standard error, so that the command is never dropped unseen.
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pennaro {

class OptionsLauncher {
  public:
    virtual ~OptionsLauncher() = default;
    // Starts the program unless a copy started before still runs; true when
    // one was started now.
    virtual bool LaunchOnce() = 0;
};

class SettingsProgramLauncher final : public OptionsLauncher {
  public:
    // The settings program beside the server program.
    explicit SettingsProgramLauncher(std::string program);
    bool LaunchOnce() override;

  private:
    std::mutex lock_;
    std::string program_;
    pid_t running_ = -1;
};

// The settings program's path beside the running server program.
std::string SettingsProgramPath();

}  // namespace pennaro
