#include "servers/mailmodel/MailText.h"

namespace pennaro {

namespace {

// Lead bytes of double-byte characters in CP932.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

std::string UpperCaseAnsi(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (IsLeadByte(b) && i + 1 < out.size()) {
            ++i;  // the trail byte may look like a lower-case letter
        } else if (b >= 'a' && b <= 'z') {
            out[i] = static_cast<char>(b - 'a' + 'A');
        }
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCaseAnsi(a) == UpperCaseAnsi(b);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    return UpperCaseAnsi(text).find(UpperCaseAnsi(part)) != std::string::npos;
}

std::string BytesToString(const ByteArray& bytes) { return std::string(bytes.begin(), bytes.end()); }

ByteArray StringToBytes(std::string_view text) { return ByteArray(text.begin(), text.end()); }

void AppendBytes(std::string_view range, ByteArray& bytes) { bytes.insert(bytes.end(), range.begin(), range.end()); }

void AppendBytes(const ByteArray& range, ByteArray& bytes) { bytes.insert(bytes.end(), range.begin(), range.end()); }

}  // namespace pennaro
