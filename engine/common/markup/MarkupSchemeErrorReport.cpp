#include "engine/common/markup/MarkupSchemeErrorReport.h"

#include "platform/com/Variant.h"

namespace pennaro {

void MarkupSchemeErrorReport::Report(int severity, int code, const std::u16string& argument) {
    try {
        Variant text(argument);
        helper_.LogError(severity, code, &text);
    } catch (...) {
        // A broken error client must not stop the scheme from being read.
    }
}

}  // namespace pennaro
