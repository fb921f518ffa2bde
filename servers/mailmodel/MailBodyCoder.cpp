#include "servers/mailmodel/MailBodyCoder.h"

#include <algorithm>

#include "servers/mailmodel/Base64Codec.h"
#include "servers/mailmodel/JapaneseCodeConverter.h"
#include "servers/mailmodel/MailPartCharset.h"
#include "servers/mailmodel/QuotedPrintableCodec.h"

namespace pennaro {

namespace {

using Lines = MailBodyCoder::Lines;
using TextCode = MailBodyCoder::TextCode;

constexpr size_t kBase64LineLength = 76;

// Bytes of a part to the text worked on; false for empty input, and for
// bytes that are invalid under a non-Japanese label.
bool DecodeText(const ByteArray& bytes, TextCode code, std::string& out) {
    if (bytes.empty()) return false;
    if (code) {
        auto text = CharsetToUtf8(BytesToString(bytes), *code);
        if (!text) return false;
        out = std::move(*text);
        return true;
    }
    JapaneseCodeConverter converter;
    ByteArray shiftJis;
    if (!converter.ToShiftJis(bytes, shiftJis)) return false;
    return converter.WidenKanaText(shiftJis, out);
}

// A line worked on back to the bytes of the part; false only for an empty
// line. Japanese text is known to be Shift_JIS here, so it is not detected
// again (text whose pairs also read as EUC-JP would pass unconverted).
bool EncodeText(const std::string& line, TextCode code, ByteArray& out) {
    if (line.empty()) return false;
    if (code) {
        AppendBytes(Utf8ToCharset(line, *code), out);
        return true;
    }
    return JapaneseCodeConverter().ToJis(StringToBytes(line), out, JapaneseCode::ShiftJis);
}

// Splits decoded text at CR LF or a lone LF; a lone CR stays in its line.
void SplitDecoded(const std::string& text, Lines& out) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (text[i] == '\r') ++i;
            out.push_back(std::move(line));
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) out.push_back(std::move(line));
}

bool HasEightBitBytes(const Lines& lines) {
    for (const std::string& line : lines) {
        if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            return true;
        }
    }
    return false;
}

// The transfer coding named by a Content-Transfer-Encoding value.
MailTransferEncoding EncodingOfValue(const std::string& value) {
    const size_t start = value.find_first_not_of(" \t");
    const size_t end = value.find_last_not_of(" \t\r\n");
    const std::string word = start == std::string::npos ? std::string() : value.substr(start, end - start + 1);
    if (EqualsNoCase(word, "base64")) return MailTransferEncoding::Base64;
    if (EqualsNoCase(word, "quoted-printable")) return MailTransferEncoding::QuotedPrintable;
    return MailTransferEncoding::None;
}

MailTransferEncoding SinglePartEncoding(const Email& mail) {
    std::vector<std::string> values;
    if (!mail.FindHeaderValues("Content-Transfer-Encoding", values)) return MailTransferEncoding::None;
    return EncodingOfValue(values.front());
}

// The code a part's text is worked in, for a label that can be read.
TextCode CodeOfLabel(const std::string& label) {
    if (ClassifyCharsetLabel(label) == PartTextKind::Labelled) return label;
    return std::nullopt;
}

}  // namespace

std::string MailCharsetLabel(const Email& mail) {
    std::vector<std::string> values;
    mail.FindHeaderValues("Content-Type", values);
    std::string label;
    if (values.size() == 1) FindHeaderParameter(values.front(), "charset", label);
    return label;
}

bool MailBodyCoder::DecodeBase64Body(const Lines& in, Lines& out, TextCode code) {
    ByteArray joined;
    for (const std::string& line : in) AppendBytes(line, joined);
    ByteArray decoded;
    Base64Codec().Decode(joined, decoded);
    std::string text;
    if (!DecodeText(decoded, code, text)) return false;
    SplitDecoded(text, out);
    return true;
}

bool MailBodyCoder::DecodeQuotedPrintableBody(const Lines& in, Lines& out, TextCode code) {
    // Soft line breaks first: a line ending in "=" goes on in the next one
    // (an empty next line ends it, as RFC 2045 reads it).
    Lines joined;
    std::string pending;
    for (const std::string& line : in) {
        if (!line.empty() && line.back() == '=') {
            pending.append(line, 0, line.size() - 1);
            continue;
        }
        joined.push_back(pending + line);
        pending.clear();
    }
    if (!pending.empty()) joined.push_back(pending);
    for (const std::string& line : joined) {
        ByteArray decoded;
        QuotedPrintableCodec().Decode(StringToBytes(line), decoded);
        std::string text;
        if (!decoded.empty() && !DecodeText(decoded, code, text)) return false;
        // Escaped line breaks (=0D=0A) end lines like any other.
        Lines pieces;
        SplitDecoded(text + "\n", pieces);
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return true;
}

bool MailBodyCoder::DecodeSevenBitBody(const Lines& in, Lines& out, TextCode code) {
    for (const std::string& line : in) {
        std::string text;
        if (!line.empty() && !DecodeText(StringToBytes(line), code, text)) return false;
        out.push_back(std::move(text));
    }
    return true;
}

bool MailBodyCoder::EncodeBase64Body(const Lines& in, Lines& out, TextCode code) {
    ByteArray bytes;
    for (const std::string& line : in) {
        if (!line.empty() && !EncodeText(line, code, bytes)) return false;
        AppendBytes(std::string_view("\r\n"), bytes);
    }
    ByteArray encoded;
    Base64Codec().Encode(bytes, encoded);
    for (size_t i = 0; i < encoded.size(); i += kBase64LineLength) {
        const size_t end = std::min(encoded.size(), i + kBase64LineLength);
        out.emplace_back(encoded.begin() + static_cast<std::ptrdiff_t>(i), encoded.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return true;
}

bool MailBodyCoder::EncodeQuotedPrintableBody(const Lines& in, Lines& out, TextCode code) {
    for (const std::string& line : in) {
        if (line.empty()) {
            out.emplace_back();
            continue;
        }
        ByteArray bytes;
        if (!EncodeText(line, code, bytes)) return false;
        ByteArray encodedBytes;
        QuotedPrintableCodec().Encode(bytes, encodedBytes);
        std::string encoded = BytesToString(encodedBytes);
        // A soft break at the very end would join this line with the next.
        if (encoded.size() >= 3 && encoded.compare(encoded.size() - 3, 3, "=\r\n") == 0) {
            encoded.resize(encoded.size() - 3);
        }
        size_t start = 0;
        for (size_t at; (at = encoded.find("=\r\n", start)) != std::string::npos; start = at + 3) {
            out.push_back(encoded.substr(start, at + 1 - start));
        }
        if (start < encoded.size()) out.push_back(encoded.substr(start));
    }
    return true;
}

bool MailBodyCoder::EncodeSevenBitBody(const Lines& in, Lines& out, TextCode code) {
    for (const std::string& line : in) {
        ByteArray bytes;
        if (!line.empty() && !EncodeText(line, code, bytes)) return false;
        out.push_back(BytesToString(bytes));
    }
    return true;
}

bool MailBodyCoder::DecodePart(std::int32_t index, EMail2& mail, Lines& out) {
    MailPart part;
    Lines body;
    if (!mail.GetPart(index, part) || !mail.GetPartBody(index, body)) return false;
    const TextCode code = CodeOfLabel(part.charsetName);
    Lines decoded;
    bool ok;
    switch (mail.GetPartEncoding(index)) {
        case MailTransferEncoding::Base64: ok = DecodeBase64Body(body, decoded, code); break;
        case MailTransferEncoding::QuotedPrintable: ok = DecodeQuotedPrintableBody(body, decoded, code); break;
        default: ok = DecodeSevenBitBody(body, decoded, code); break;
    }
    if (ok) out.insert(out.end(), decoded.begin(), decoded.end());
    return ok;
}

bool MailBodyCoder::DecodeMail(EMail2& mail) {
    try {
        if (mail.singlePartMode) return DecodeSingleMail(mail);
        const std::int32_t count = mail.GetPartCount();
        for (std::int32_t i = 0; i < count; ++i) {
            if (!mail.IsTextPart(i)) continue;
            MailPart part;
            mail.GetPart(i, part);
            const PartTextKind kind = ClassifyCharsetLabel(part.charsetName);
            Lines decoded;
            if (kind == PartTextKind::Unknown || !DecodePart(i, mail, decoded)) {
                // Left as it came; text that cannot be read by its label is
                // never touched again.
                if (kind != PartTextKind::Japanese) mail.KeepPartAsReceived(i);
                continue;
            }
            if (!mail.SetPartBody(i, decoded)) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool MailBodyCoder::EncodeMail(EMail2& mail) {
    try {
        if (mail.singlePartMode) return EncodeSingleMail(mail);
        const std::int32_t count = mail.GetPartCount();
        for (std::int32_t i = 0; i < count; ++i) {
            if (!mail.IsTextPart(i) || mail.IsPartKeptAsReceived(i)) continue;
            MailPart part;
            Lines body;
            mail.GetPart(i, part);
            mail.GetPartBody(i, body);
            const TextCode code = CodeOfLabel(part.charsetName);
            MailTransferEncoding encoding = mail.GetPartEncoding(i);
            if (code && encoding != MailTransferEncoding::Base64 && HasEightBitBytes(body)) {
                // Unicode and Western text is not 7-bit: quoted-printable keeps
                // it readable and the part valid.
                mail.SetHeaderField(i, "Content-Transfer-Encoding", "quoted-printable");
                encoding = MailTransferEncoding::QuotedPrintable;
            }
            Lines encoded;
            bool ok;
            switch (encoding) {
                case MailTransferEncoding::Base64: ok = EncodeBase64Body(body, encoded, code); break;
                case MailTransferEncoding::QuotedPrintable: ok = EncodeQuotedPrintableBody(body, encoded, code); break;
                default: ok = EncodeSevenBitBody(body, encoded, code); break;
            }
            if (!ok || !mail.SetPartBody(i, encoded)) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool MailBodyCoder::DecodeBody(const Email& mail, Lines& out) {
    Lines body;
    mail.GetBody(body);
    const TextCode code = CodeOfLabel(MailCharsetLabel(mail));
    Lines decoded;
    bool ok;
    switch (SinglePartEncoding(mail)) {
        case MailTransferEncoding::Base64: ok = DecodeBase64Body(body, decoded, code); break;
        case MailTransferEncoding::QuotedPrintable: ok = DecodeQuotedPrintableBody(body, decoded, code); break;
        default: ok = DecodeSevenBitBody(body, decoded, code); break;
    }
    if (ok) out.insert(out.end(), decoded.begin(), decoded.end());
    return ok;
}

bool MailBodyCoder::DecodeSingleMail(Email& mail) {
    const PartTextKind kind = ClassifyCharsetLabel(MailCharsetLabel(mail));
    Lines decoded;
    if (kind == PartTextKind::Unknown || !DecodeBody(mail, decoded)) {
        if (kind == PartTextKind::Japanese) return false;
        mail.bodyKeptAsReceived = true;  // left as it came, and never touched again
        return true;
    }
    return mail.SetBody(decoded);
}

bool MailBodyCoder::EncodeSingleMail(Email& mail) {
    if (mail.bodyKeptAsReceived) return true;
    Lines body;
    mail.GetBody(body);
    const TextCode code = CodeOfLabel(MailCharsetLabel(mail));
    MailTransferEncoding encoding = SinglePartEncoding(mail);
    if (code && encoding != MailTransferEncoding::Base64 && HasEightBitBytes(body)) {
        mail.SetHeaderField("Content-Transfer-Encoding", "quoted-printable");
        encoding = MailTransferEncoding::QuotedPrintable;
    }
    Lines encoded;
    bool ok;
    switch (encoding) {
        case MailTransferEncoding::Base64: ok = EncodeBase64Body(body, encoded, code); break;
        case MailTransferEncoding::QuotedPrintable: ok = EncodeQuotedPrintableBody(body, encoded, code); break;
        default: ok = EncodeSevenBitBody(body, encoded, code); break;
    }
    return ok && mail.SetBody(encoded);
}

}  // namespace pennaro
