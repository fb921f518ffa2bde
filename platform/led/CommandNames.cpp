#include "platform/led/CommandNames.h"

#include <mutex>

namespace pennaro::Led {
namespace {

std::mutex& NamesMutex() {
    static std::mutex mutex;
    return mutex;
}

CommandNames& Names() {
    static CommandNames names;
    return names;
}

}  // namespace

CommandNames GetCommandNames() {
    std::lock_guard lock(NamesMutex());
    return Names();
}

void SetCommandNames(const CommandNames& names) {
    std::lock_guard lock(NamesMutex());
    Names() = names;
}

}  // namespace pennaro::Led
