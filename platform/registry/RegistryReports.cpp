/*
 * Problems are printed to standard error at once and queued in a list behind one mutex, until
 * TakeReports swaps that list for an empty one and returns what it held.
 */
#include "platform/registry/RegistryReports.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace pennaro::registry {
namespace {

std::mutex& ReportsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Pending() {
    static std::vector<std::string> reports;
    return reports;
}

}  // namespace

void Report(const std::string& problem) {
    std::fprintf(stderr, "registry: %s\n", problem.c_str());
    std::lock_guard lock(ReportsMutex());
    Pending().push_back(problem);
}

std::vector<std::string> TakeReports() {
    std::lock_guard lock(ReportsMutex());
    return std::exchange(Pending(), {});
}

}  // namespace pennaro::registry
