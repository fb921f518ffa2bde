#pragma once
// Quoted-printable for mail text. Decoding copies malformed escapes as they
// stand; encoding keeps encoded lines within 76 characters.
#include "servers/mailmodel/MailText.h"

namespace pennaro {

class QuotedPrintableCodec {
public:
    virtual ~QuotedPrintableCodec() = default;
    bool Decode(const ByteArray& in, ByteArray& out);
    // Line ends in the input become CR LF; long lines get soft breaks
    // ("=" CR LF). "." and "From " at the start of a line, and a blank at
    // the end of the input, are encoded so that transport leaves them alone.
    bool Encode(const ByteArray& in, ByteArray& out);
};

}  // namespace pennaro
