#include "servers/mailmodel/MailCoderBase.h"

#include <vector>

#include "platform/text/CharsetConversion.h"
#include "platform/text/CodePage.h"
#include "servers/mailmodel/Base64Codec.h"
#include "servers/mailmodel/JapaneseCodeConverter.h"
#include "servers/mailmodel/MailPartCharset.h"
#include "servers/mailmodel/QuotedPrintableCodec.h"

namespace pennaro {

namespace {

enum class WordState { Text, Charset, Encoding, EncodedText };

// A run of the value: plain text, or the decoded bytes of an encoded word.
struct Segment {
    bool encoded = false;
    std::string charset;
    ByteArray bytes;
};

ByteArray DecodeWordText(const std::string& encoding, const ByteArray& text) {
    ByteArray decoded;
    if (!encoding.empty() && encoding[0] == 'B') {
        Base64Codec().Decode(text, decoded);
    } else if (!encoding.empty() && encoding[0] == 'Q') {
        QuotedPrintableCodec().Decode(text, decoded);
    } else {
        decoded = text;
    }
    return decoded;
}

// The bytes of encoded words of one charset, as narrow (code page 932) text:
// Japanese text becomes Shift_JIS, text in another charset the platform
// knows is converted (best fit), and text in an unknown charset keeps its
// bytes.
void AppendWordText(const std::string& charset, const ByteArray& bytes, ByteArray& result) {
    if (bytes.empty()) return;
    if (IsJapaneseCharsetLabel(charset)) {
        JapaneseCodeConverter converter;
        ByteArray shiftJis;
        converter.ToShiftJis(bytes, shiftJis);
        converter.WidenKana(shiftJis, result);
        return;
    }
    if (IsKnownCharset(charset)) {
        CharsetDecoder decoder(charset, CharsetDecoder::Mode::Replacing);
        std::u16string wide;
        decoder.Feed(BytesToString(bytes), wide);
        decoder.Finish(wide);
        if (const auto narrow = EncodeCodePage(wide, kCodePageShiftJis)) {
            AppendBytes(*narrow, result);
            return;
        }
    }
    AppendBytes(bytes, result);
}

bool IsBlankRun(const ByteArray& bytes) {
    for (std::uint8_t b : bytes) {
        if (b != ' ' && b != '\t') return false;
    }
    return true;
}

// Splits the value into text and encoded words. Folds go (CR LF and a tab;
// before a blank the blank stays); an encoded word left open at the end
// leaves what was read of its text as plain text.
std::vector<Segment> Split(std::string_view value) {
    std::vector<Segment> segments;
    WordState state = WordState::Text;
    ByteArray pending;
    std::string charset;
    std::string encoding;
    auto flushText = [&] {
        if (pending.empty()) return;
        if (segments.empty() || segments.back().encoded) segments.emplace_back();
        AppendBytes(pending, segments.back().bytes);
        pending.clear();
    };
    const size_t n = value.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = value[i];
        const char next = i + 1 < n ? value[i + 1] : '\0';
        switch (state) {
            case WordState::Text:
                if (c == '=' && next == '?') {
                    flushText();
                    charset.clear();
                    encoding.clear();
                    state = WordState::Charset;
                    ++i;
                } else if (c == '\r' && next == '\n') {
                    i += (i + 2 < n && value[i + 2] == '\t') ? 2 : 1;
                } else {
                    pending.push_back(static_cast<std::uint8_t>(c));
                }
                break;
            case WordState::Charset:
            case WordState::Encoding:
                if (c == '?') {
                    (state == WordState::Charset ? charset : encoding) = BytesToString(pending);
                    pending.clear();
                    state = state == WordState::Charset ? WordState::Encoding : WordState::EncodedText;
                } else {
                    pending.push_back(static_cast<std::uint8_t>(c));
                }
                break;
            case WordState::EncodedText:
                if (c == '?' && next == '=') {
                    segments.push_back({true, charset, DecodeWordText(encoding, pending)});
                    pending.clear();
                    state = WordState::Text;
                    ++i;
                } else {
                    pending.push_back(static_cast<std::uint8_t>(c));
                }
                break;
        }
    }
    flushText();
    return segments;
}

}  // namespace

bool MailCoderBase::DecodeHeaderWords(std::string_view value, std::string& out) {
    std::vector<Segment> segments = Split(value);
    ByteArray result;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        if (!segment.encoded) {
            // Blanks between two encoded words are no text (RFC 2047 6.2).
            const bool betweenWords = i > 0 && i + 1 < segments.size() && segments[i - 1].encoded &&
                                      segments[i + 1].encoded;
            if (!(betweenWords && IsBlankRun(segment.bytes))) AppendBytes(segment.bytes, result);
            continue;
        }
        // Adjacent words of one charset are converted together, so that a
        // character split between them is read whole.
        ByteArray joined = segment.bytes;
        size_t last = i;
        for (size_t j = i + 1; j < segments.size(); ++j) {
            if (segments[j].encoded && EqualsNoCase(segments[j].charset, segment.charset)) {
                AppendBytes(segments[j].bytes, joined);
                last = j;
            } else if (segments[j].encoded || !IsBlankRun(segments[j].bytes)) {
                break;
            }
        }
        AppendWordText(segment.charset, joined, result);
        i = last;
    }
    // No line break survives, so the value can be written back into any field.
    for (std::uint8_t& b : result) {
        if (b == '\r' || b == '\n') b = ' ';
    }
    out = BytesToString(result);
    return true;
}

}  // namespace pennaro
