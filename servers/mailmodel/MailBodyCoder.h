#pragma once
// Brings the translatable text bodies of a mail out of their transfer
// encoding and character code into lines to translate, and back again.
// Parts with an absent or Japanese charset label are worked on as Shift_JIS
// (the code is detected) and written back as ISO-2022-JP; parts with any
// other label the platform knows are decoded strictly, worked on as UTF-8
// and written back in the charset their label then names. A part with an
// unknown label, or with bytes invalid under its label, is marked kept as
// received and left alone by decoding, composition and encoding.
#include <optional>
#include <string>
#include <vector>

#include "servers/mailmodel/EMail2.h"
#include "servers/mailmodel/MailCoderBase.h"

namespace pennaro {

class MailBodyCoder : public MailCoderBase {
public:
    using Lines = std::vector<std::string>;
    // nullopt: Japanese text (Shift_JIS while worked on, ISO-2022-JP in the
    // mail); else the part's charset label (UTF-8 while worked on).
    using TextCode = std::optional<std::string>;

    ~MailBodyCoder() override = default;

    // Every translatable text part, or the whole body in single-part mode.
    // False only when a decoded body cannot be stored (or, in single-part
    // mode, a Japanese body cannot be decoded).
    bool DecodeMail(EMail2& mail);
    bool EncodeMail(EMail2& mail);
    bool DecodePart(std::int32_t index, EMail2& mail, Lines& out);
    bool DecodeSingleMail(Email& mail);
    bool EncodeSingleMail(Email& mail);
    // The body of a mail treated as a single part, by its own
    // Content-Transfer-Encoding field.
    bool DecodeBody(const Email& mail, Lines& out);

    // Body decoders and encoders: lines in, lines appended to out.
    bool DecodeBase64Body(const Lines& in, Lines& out, TextCode code = std::nullopt);
    bool DecodeQuotedPrintableBody(const Lines& in, Lines& out, TextCode code = std::nullopt);
    bool DecodeSevenBitBody(const Lines& in, Lines& out, TextCode code = std::nullopt);
    bool EncodeBase64Body(const Lines& in, Lines& out, TextCode code = std::nullopt);
    bool EncodeQuotedPrintableBody(const Lines& in, Lines& out, TextCode code = std::nullopt);
    bool EncodeSevenBitBody(const Lines& in, Lines& out, TextCode code = std::nullopt);
};

// The charset label of a mail's own Content-Type field ("" when none).
std::string MailCharsetLabel(const Email& mail);

}  // namespace pennaro
