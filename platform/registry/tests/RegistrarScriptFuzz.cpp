// Registrar scripts come from resources but are text all the same: any
// bytes must parse or be refused with a reason, never crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/HiveText.h"
#include "platform/registry/RegistrarScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro::registry;
    std::u16string script;
    if (!DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size), script)) return 0;
    const Replacements replacements = {{u"Module", u"/opt/o'brien/a b/server"},
                                       {u"ProgID", u"Engine.Class"},
                                       {u"Empty", u""}};
    std::vector<ScriptRoot> roots;
    std::string error;
    if (!ParseRegistrarScript(script, replacements, roots, error) && error.empty()) std::abort();
    return 0;
}
