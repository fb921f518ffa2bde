#pragma once
// The compiled form of a transfer rule set, as the build writes it into the
// data folder and the engine loads it. Little-endian, in tagged sections of
// fixed-size records; every record is checked on reading, so a damaged file
// gives TransferTableError and never a half-built table set.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ej/transfer/TransferTables.h"

namespace pennaro {

std::string SerializeTransferTables(const TransferTables& tables);
std::unique_ptr<TransferTables> DeserializeTransferTables(std::string_view bytes);
std::unique_ptr<TransferTables> LoadTransferTables(const std::string& path);

}  // namespace pennaro
