#pragma once
// The text form of a hive file, in the style of a registry export: a header
// line, then one section per key ("[ROOT\Software\...]", parents before
// children, subkeys in enumeration order) listing its values in order:
//   @="default value"
//   "Name"="text"            REG_SZ: UTF-16 text and one terminator
//   "Count"=dword:0000000a   REG_DWORD of exactly 4 bytes
//   "Data"=hex:01,ff         REG_BINARY
//   "Other"=hex(7):61,00,... any other type or data, byte for byte
// Long hex lists continue on the next line after ",\". A string value that
// the quoted form cannot carry exactly (no terminator, a NUL or a control
// character inside, an unpaired surrogate, an odd byte count) is written in
// the hex form of its type, so every value reads back byte-exact. The file is
// UTF-8 and ends with a trailer line; a file without it was cut short.
#include <string>
#include <string_view>

#include "platform/registry/RegistryTree.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::registry {

std::string FormatHive(const RegistryKey& root);

// Parses a hive of the given root name (compared without regard to case).
// Returns false and says why in `error` when the text is damaged: bad
// header, bad UTF-8, a malformed line, a section outside the root, or a
// missing trailer.
bool ParseHive(std::string_view text, std::u16string_view rootName, RegistryKey& root,
               std::string& error);

// The file form is strict UTF-8.
using pennaro::DecodeUtf8;
using pennaro::EncodeUtf8;

}  // namespace pennaro::registry
