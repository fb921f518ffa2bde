#pragma once
// Base64 for mail text. Decoding never rejects input: characters outside
// the alphabet are mixed in as all bits set, and zero bytes are never
// produced (so the closing "=" characters give nothing).
#include "servers/mailmodel/MailText.h"

namespace pennaro {

class Base64Codec {
public:
    virtual ~Base64Codec() = default;
    // Appends the decoded bytes; line feeds in the input are skipped.
    bool Decode(const ByteArray& in, ByteArray& out);
    // Appends the characters, without line breaks.
    bool Encode(const ByteArray& in, ByteArray& out);
};

}  // namespace pennaro
