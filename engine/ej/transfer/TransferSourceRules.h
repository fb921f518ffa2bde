#pragma once
// Transfer rules as read from their source, before they are laid out in
// tables: texts already in code page 932, every item checked.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ej/transfer/TransferCompiler.h"
#include "engine/ej/transfer/TransferRecords.h"

namespace pennaro {

struct SourceItem {
    bool action = false;
    uint8_t kind = 0;
    std::string text;
    std::string second;    // second text of ending, prefix and pattern rewrites
    uint32_t slot = 0;     // word slot number
    uint8_t selector = 0;  // target of an action
    int offset = 0;
    uint32_t insert = 0;  // kItemInsertAfter or kItemInsertBefore
};

struct SourceElement {
    uint8_t gap = kGapNone;
    uint8_t attach = kAttachNone;
    std::vector<SourceItem> items;
};

struct SourceRule {
    std::string source;
    int line = 0;
    bool number = false;
    uint8_t flags = 0;
    std::array<uint16_t, kRuleOptionMasks> masks{};
    uint32_t maskK = 0;
    std::vector<SourceElement> elements;
};

// Reads the rules of one source; throws TransferCompileError with the source
// name and line of the first fault.
std::vector<SourceRule> ParseTransferSource(const TransferSource& source);

}  // namespace pennaro
