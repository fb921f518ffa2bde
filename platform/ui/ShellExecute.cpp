#include "platform/ui/ShellExecute.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <utility>

#include "platform/sync/LastError.h"
#include "platform/text/StrictUtf8.h"

extern char** environ;

namespace pennaro {
namespace {

std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::vector<ShellExecuteRecord>& Records() {
    static auto* records = new std::vector<ShellExecuteRecord>;
    return *records;
}

ProgramLauncher& Launcher() {
    static auto* launcher = new ProgramLauncher;
    return *launcher;
}

pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory) {
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The program the file names: an executable regular file, as given or in
// `directory` for a relative name; empty for anything else.
std::string ProgramPath(const std::string& file, const std::string& directory) {
    std::string path = file;
    if (!path.empty() && path.front() != '/' && !directory.empty()) path = directory + "/" + path;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0) return {};
    return path;
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    EncodeUtf8(text, out);
    return out;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> arguments;
    std::u16string current;
    bool inArgument = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char16_t c = line[i];
        if ((c == u' ' || c == u'\t') && !quoted) {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == u'\\') {
            std::size_t count = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++count;
                ++i;
            }
            if (i < line.size() && line[i] == u'"') {
                current.append(count / 2, u'\\');
                if (count % 2) {
                    current += u'"';
                    ++i;
                }
                // An even count leaves the quote to the next turn.
            } else {
                current.append(count, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                current += u'"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

std::u16string QuoteArgument(std::u16string_view argument) {
    if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string_view::npos) return std::u16string(argument);
    std::u16string quoted = u"\"";
    std::size_t backslashes = 0;
    for (char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            quoted.append(backslashes * 2 + 1, u'\\');
        } else {
            quoted.append(backslashes, u'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, u'\\');
    quoted += u'"';
    return quoted;
}

INT_PTR ShellExecute(HWND /*window*/, const char16_t* operation, const char16_t* file, const char16_t* parameters,
                     const char16_t* directory, int show) {
    if (!file || !*file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return SE_ERR_FNF;
    }
    ShellExecuteRecord record;
    record.operation = operation && *operation ? operation : u"open";
    record.file = file;
    record.parameters = parameters ? parameters : u"";
    record.directory = directory ? directory : u"";
    record.show = show;
    const std::string folder = Utf8(record.directory);
    const std::string program = record.operation == u"open" ? ProgramPath(Utf8(record.file), folder) : std::string();
    if (!program.empty()) {
        std::vector<std::string> arguments;
        for (const std::u16string& a : SplitCommandLine(record.parameters)) arguments.push_back(Utf8(a));
        ProgramLauncher launcher;
        {
            std::lock_guard guard(Lock());
            launcher = Launcher();
        }
        record.process = launcher ? launcher(program, arguments, folder) : SpawnProgram(program, arguments, folder);
        record.started = record.process > 0;
    }
    {
        std::lock_guard guard(Lock());
        Records().push_back(record);
    }
    if (!program.empty() && !record.started) {
        SetLastError(ERROR_ACCESS_DENIED);
        return SE_ERR_ACCESSDENIED;
    }
    return kShellExecuteDone;
}

std::vector<ShellExecuteRecord> ShellExecuteRecords() {
    std::lock_guard guard(Lock());
    return Records();
}

void ClearShellExecuteRecords() {
    std::lock_guard guard(Lock());
    Records().clear();
}

ProgramLauncher SetProgramLauncher(ProgramLauncher launcher) {
    std::lock_guard guard(Lock());
    return std::exchange(Launcher(), std::move(launcher));
}

}  // namespace pennaro
