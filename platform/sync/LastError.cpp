/*
 * Holds one error code per thread, ERROR_SUCCESS until that thread sets another.
 */
#include "platform/sync/LastError.h"

namespace pennaro {
namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

}  // namespace pennaro
