#include "platform/ui/HelpRequests.h"

#include <mutex>

#include "platform/sync/LastError.h"

namespace pennaro {
namespace {

std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::vector<HelpRequest>& Requests() {
    static auto* requests = new std::vector<HelpRequest>;
    return *requests;
}

void Record(HelpRequest request) {
    std::lock_guard guard(Lock());
    Requests().push_back(std::move(request));
}

}  // namespace

BOOL WinHelp(HWND window, const char16_t* file, UINT command, ULONG_PTR data) {
    if ((!file || !*file) && command != HELP_QUIT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Record({false, window, file ? file : u"", command, data});
    return TRUE;
}

HWND HtmlHelp(HWND caller, const char16_t* file, UINT command, ULONG_PTR data) {
    if ((!file || !*file) && command != HH_CLOSE_ALL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    Record({true, caller, file ? file : u"", command, data});
    return command == HH_CLOSE_ALL ? HWND{} : caller;
}

std::vector<HelpRequest> HelpRequests() {
    std::lock_guard guard(Lock());
    return Requests();
}

void ClearHelpRequests() {
    std::lock_guard guard(Lock());
    Requests().clear();
}

}  // namespace pennaro
