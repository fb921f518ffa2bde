// pennaro-translate: English to Japanese through the E-to-J engine, Japanese
// to English through the J-to-E engine.
#include <iostream>
#include <stdexcept>

#include "apps/translate/DirectionalCommandLine.h"
#include "apps/translate/EngineCommandLine.h"
#include "apps/translate/TranslateArguments.h"

int main(int argc, char** argv) {
    using namespace pennaro;
    // Before any thread exists, so that every thread leaves SIGINT to the
    // one that stops the jobs.
    RunningJobs jobs;
    InterruptJobsOnCtrlC(jobs);
    TranslateArguments arguments;
    try {
        arguments = ParseTranslateArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "pennaro-translate: " << e.what() << '\n' << kTranslateUsage;
        return 2;
    }
    if (arguments.help) {
        std::cout << kTranslateUsage;
        return 0;
    }
    if (arguments.version) {
        std::cout << TranslateVersionText();
        return 0;
    }
    std::ios::sync_with_stdio(false);
    return RunTranslateCommandLine(arguments, std::cin, std::cout, std::cerr, &jobs);
}
