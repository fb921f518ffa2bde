#include "servers/mailmodel/MailCoderBase.h"

#include "servers/mailmodel/Base64Codec.h"
#include "servers/mailmodel/JapaneseCodeConverter.h"
#include "servers/mailmodel/QuotedPrintableCodec.h"

namespace pennaro {

namespace {

enum class WordState { Text, Charset, Encoding, EncodedText };

bool IsJapaneseCharset(const std::string& charset) {
    return EqualsNoCase(charset, "ISO-2022-JP") || EqualsNoCase(charset, "euc-jp") ||
           EqualsNoCase(charset, "shift_jis");
}

// Decodes the encoded text of one word and appends it to the result.
void AppendWord(const std::string& charset, const std::string& encoding, ByteArray& pending, ByteArray& result) {
    ByteArray decoded;
    if (!encoding.empty() && encoding[0] == 'B') {
        Base64Codec().Decode(pending, decoded);
    } else if (!encoding.empty() && encoding[0] == 'Q') {
        QuotedPrintableCodec().Decode(pending, decoded);
    } else {
        decoded = pending;
    }
    pending.clear();
    if (IsJapaneseCharset(charset) && !decoded.empty()) {
        JapaneseCodeConverter converter;
        ByteArray shiftJis;
        converter.ToShiftJis(decoded, shiftJis);
        converter.WidenKana(shiftJis, result);
    } else {
        AppendBytes(decoded, result);
    }
}

}  // namespace

bool MailCoderBase::DecodeHeaderWords(std::string_view value, std::string& out) {
    WordState state = WordState::Text;
    ByteArray pending;
    ByteArray result;
    std::string charset;
    std::string encoding;
    const size_t n = value.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = value[i];
        const char next = i + 1 < n ? value[i + 1] : '\0';
        switch (state) {
            case WordState::Text:
                if (c == '=' && next == '?') {
                    AppendBytes(pending, result);
                    pending.clear();
                    state = WordState::Charset;
                    ++i;
                } else if (c == '\r' && next == '\n') {
                    // A fold: CR LF and a tab go; before a blank the blank stays.
                    i += (i + 2 < n && value[i + 2] == '\t') ? 2 : 1;
                } else {
                    pending.push_back(static_cast<std::uint8_t>(c));
                }
                break;
            case WordState::Charset:
            case WordState::Encoding:
                if (c == '?') {
                    if (!pending.empty()) {
                        (state == WordState::Charset ? charset : encoding) = BytesToString(pending);
                        pending.clear();
                    }
                    state = state == WordState::Charset ? WordState::Encoding : WordState::EncodedText;
                } else {
                    pending.push_back(static_cast<std::uint8_t>(c));
                }
                break;
            case WordState::EncodedText:
                if (c == '?' && next == '=') {
                    if (!pending.empty()) AppendWord(charset, encoding, pending, result);
                    state = WordState::Text;
                    ++i;
                } else {
                    pending.push_back(static_cast<std::uint8_t>(c));
                }
                break;
        }
    }
    AppendBytes(pending, result);
    out = BytesToString(result);
    return true;
}

}  // namespace pennaro
