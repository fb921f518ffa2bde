// Transfer rule sources of any content: the compiler either refuses them with
// TransferCompileError or gives tables that write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ej/transfer/TransferCompiler.h"
#include "engine/ej/transfer/TransferTableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<pennaro::TransferTables> tables;
    try {
        tables = pennaro::CompileTransferRules({{"fuzz", text}});
    } catch (const pennaro::TransferCompileError&) {
        return 0;
    }
    std::string bytes = pennaro::SerializeTransferTables(*tables);
    if (pennaro::SerializeTransferTables(*pennaro::DeserializeTransferTables(bytes)) != bytes)
        std::abort();
    return 0;
}
