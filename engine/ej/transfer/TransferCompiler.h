#pragma once
// Compiles transfer rule sources into a transfer table set: the rules with
// their elements and items, the required keys of each rule and the key tries
// that produce them, number rules last. The language is described in
// engine/ej/data/TransferLanguage.md. Every fault is reported with its source
// name and line.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ej/transfer/TransferTables.h"

namespace pennaro {

class TransferCompileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TransferSource {
    std::string name;  // for messages
    std::string text;  // UTF-8
};

std::unique_ptr<TransferTables> CompileTransferRules(const std::vector<TransferSource>& sources);

}  // namespace pennaro
