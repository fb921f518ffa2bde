#pragma once
// ShellExecute. A program of the suite (an executable file) is started with
// the parameters split into its arguments as a command line is (quotes and
// backslashes, see SplitCommandLine), never through a shell, so an argument
// holding spaces or quotes arrives intact. Anything else (a document, an
// address) has no desktop to open it here: the request is recorded, as
// every request is, for the tests to read.
//
// The launcher that starts programs can be replaced (tests record instead
// of starting); the default one spawns the program with the caller's
// environment, in `directory` when one is given.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

// Answers above 32 on success.
using INT_PTR = LONG_PTR;
inline constexpr INT_PTR SE_ERR_FNF = 2;
inline constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
inline constexpr INT_PTR kShellExecuteDone = 42;

INT_PTR ShellExecute(HWND window, const char16_t* operation, const char16_t* file, const char16_t* parameters,
                     const char16_t* directory, int show);

struct ShellExecuteRecord {
    std::u16string operation;  // "open" when none was given
    std::u16string file;
    std::u16string parameters;
    std::u16string directory;
    int show = 0;
    bool started = false;  // a program was started (else recorded only)
    pid_t process = 0;     // the default launcher's child
};
std::vector<ShellExecuteRecord> ShellExecuteRecords();
void ClearShellExecuteRecords();

// Starts `program` with `arguments` (argv[1] on) in `directory` (empty: the
// caller's); answers the process, or -1 when it could not be started.
using ProgramLauncher =
    std::function<pid_t(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& directory)>;
// Installs `launcher` (empty: the default one); answers the one it replaces.
ProgramLauncher SetProgramLauncher(ProgramLauncher launcher);

// A command line's arguments: blanks (space, tab) part them outside quotes;
// 2n backslashes before a quote give n and the quote opens or closes
// quoting, 2n+1 give n and a literal quote; other backslashes stand as they
// are; two quotes inside quoting give one literal quote.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);
// The argument as a command line gives it back through SplitCommandLine.
std::u16string QuoteArgument(std::u16string_view argument);

}  // namespace pennaro
