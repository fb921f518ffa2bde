/*
 * Resolves a path through its symbolic links to the real absolute one, turning failures into
 * exceptions.
 */
#include "engine/ej/service/SymbolicLinks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "engine/ej/service/EngineExceptions.h"
#include "platform/com/HResult.h"
#include "platform/files/FileException.h"
#include "platform/files/PathHelpers.h"

namespace pennaro {
namespace {

constexpr DWORD kCannotResolveFileName = 1921;  // ERROR_CANT_RESOLVE_FILENAME

}  // namespace

std::string ResolveShellLinks(std::string_view path) {
    const std::string native = ToNativeSeparators(path);
    // Given a null buffer, realpath allocates the result with malloc, hence the free deleter. The
    // path must exist.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(native.c_str(), nullptr),
                                                         &std::free);
    if (resolved == nullptr) {
        // A link cycle gets its own exception type; other errors become file exceptions.
        if (errno == ELOOP) {
            throw SymlinkException(HRESULT_FROM_WIN32(kCannotResolveFileName), native);
        }
        ThrowFileExceptionForErrno(native);
    }
    return resolved.get();
}

}  // namespace pennaro
