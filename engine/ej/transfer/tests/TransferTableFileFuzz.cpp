// Damaged transfer table files: the input patches a valid compiled rule set
// (triples of a 16-bit offset and a byte to write there), or, when it begins
// with 'R', is read as a whole file. Loading must either succeed or throw
// TransferTableError; what loads must be safe to walk as the interpreter does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ej/transfer/TransferCompiler.h"
#include "engine/ej/transfer/TransferTableFile.h"

namespace {

const char* const kRules =
    "rule politeness Desu option 8=1 tech 3\n"
    "  at label NP* ; form *na ; japanese *ru ; save 1\n"
    "  clause share label VP ; up 1 set-form VCk ; right 2 insert-after paste 1\n"
    "  next same slot 0 1&&C ; replace-ending r reru ; rewrite * \\1-u\n"
    "rule number\n"
    "  at label DECINUMBER ; sem animate ; entry can ; group take\n"
    "  optional label CMA\n";

const std::string& Base() {
    static const std::string bytes =
        pennaro::SerializeTransferTables(*pennaro::CompileTransferRules({{"fuzz", kRules}}));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes;
    if (size > 0 && data[0] == 'R') {
        bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    } else {
        bytes = Base();
        for (size_t i = 0; i + 3 <= size; i += 3) {
            size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % bytes.size();
            bytes[at] = char(data[i + 2]);
        }
    }
    try {
        auto tables = pennaro::DeserializeTransferTables(bytes);
        pennaro::TransferKeySet keys;
        for (uint32_t r = 0; r < tables->RuleCount(); ++r) {
            const auto& rule = tables->Rule(r);
            (void)pennaro::TransferTables::RequiredKeysPresent(rule, keys);
            for (const auto& element : tables->Elements(rule))
                for (const auto& item : tables->Items(element)) {
                    (void)std::string(tables->ItemText(item));
                    if (item.IsAction() && pennaro::ActionHasSecondText(item.Kind()))
                        (void)std::string(tables->SecondText(item));
                }
        }
        for (int t = 0; t < pennaro::kKeyTrieCount; ++t)
            for (const char* text :
                 {"NP", "NAna", "taberu", "animate", "can", "take", "DECINUMBER"})
                tables->AddKeys(pennaro::KeyTrieKind(t), text, keys);
    } catch (const pennaro::TransferTableError&) {
    }
    return 0;
}
