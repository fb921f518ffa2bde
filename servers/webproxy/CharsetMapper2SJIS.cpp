#include "servers/webproxy/CharsetMapper2SJIS.h"

#include "platform/text/ShiftJis.h"

namespace pennaro {
namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kShiftOut = 0x0E;
constexpr unsigned char kShiftIn = 0x0F;

bool IsEucByte(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }
bool IsJisByte(unsigned char byte) { return byte >= 0x21 && byte <= 0x7E; }

}  // namespace

void CharsetMapper2SJIS::PutJis(unsigned char first, unsigned char second) {
    // JIS X 0208 row and cell to the Shift-JIS pair.
    const unsigned char lead = static_cast<unsigned char>(((first + 1) >> 1) + (first <= 0x5E ? 0x70 : 0xB0));
    unsigned char trail;
    if (first & 1) trail = static_cast<unsigned char>(second + (second >= 0x60 ? 0x20 : 0x1F));
    else trail = static_cast<unsigned char>(second + 0x7E);
    output_ += static_cast<char>(lead);
    output_ += static_cast<char>(trail);
}

void CharsetMapper2SJIS::Feed(std::string_view bytes) {
    for (const char c : bytes) Take(static_cast<unsigned char>(c));
}

void CharsetMapper2SJIS::Take(unsigned char byte) {
    if (!escape_.empty()) {
        escape_ += static_cast<char>(byte);
        const std::string_view seq = escape_;
        if (seq == "\x1B$" || seq == "\x1B(" || seq == "\x1B$(") return;  // more to come
        if (seq == "\x1B$@" || seq == "\x1B$B" || seq == "\x1B$(B" || seq == "\x1B$(@") set_ = Set::Kanji;
        else if (seq == "\x1B(B") set_ = Set::Ascii;
        else if (seq == "\x1B(J") set_ = Set::Roman;
        else if (seq == "\x1B(I") set_ = Set::Katakana;
        else {
            // Not one this mapper knows: the bytes stand as they came.
            escape_.pop_back();
            output_ += escape_;
            escape_.clear();
            Take(byte);
            return;
        }
        escape_.clear();
        shifted_ = false;
        return;
    }
    if (lead_ >= 0) {
        const unsigned char first = static_cast<unsigned char>(lead_);
        if (threeByte_) {
            // JIS X 0212: no Shift-JIS form.
            lead_ = -1;
            threeByte_ = false;
            Replacement();
            if (!IsEucByte(byte)) Take(byte);
            return;
        }
        lead_ = -1;
        if (set_ == Set::Kanji && !shifted_) {
            if (IsJisByte(byte)) {
                PutJis(first, byte);
                return;
            }
        } else if (first == 0x8E) {
            if (byte >= 0xA1 && byte <= 0xDF) {
                output_ += static_cast<char>(byte);
                return;
            }
        } else if (first == 0x8F) {
            if (IsEucByte(byte)) {
                lead_ = byte;
                threeByte_ = true;
                return;
            }
        } else if (IsEucByte(byte)) {
            PutJis(first & 0x7F, byte & 0x7F);
            return;
        }
        Replacement();
        Take(byte);
        return;
    }
    if (byte == kEscape) {
        escape_.assign(1, static_cast<char>(kEscape));
        return;
    }
    if (byte == kShiftOut) {
        shifted_ = true;
        return;
    }
    if (byte == kShiftIn) {
        shifted_ = false;
        return;
    }
    if (byte < 0x21 || byte == 0x7F) {  // controls and blanks stand in every set
        output_ += static_cast<char>(byte);
        return;
    }
    if (shifted_ || set_ == Set::Katakana) {
        if (IsJisByte(byte) && byte <= 0x5F) output_ += static_cast<char>(byte + 0x80);
        else Replacement();
        return;
    }
    if (set_ == Set::Kanji) {
        if (IsJisByte(byte)) lead_ = byte;
        else Replacement();
        return;
    }
    if (byte < 0x80) {
        output_ += static_cast<char>(byte);
        return;
    }
    if (IsEucByte(byte) || byte == 0x8E || byte == 0x8F) {
        lead_ = byte;
        return;
    }
    Replacement();
}

void CharsetMapper2SJIS::EndInput() {
    if (lead_ >= 0 || !escape_.empty()) Replacement();
    lead_ = -1;
    threeByte_ = false;
    escape_.clear();
    set_ = Set::Ascii;
    shifted_ = false;
}

std::string CharsetMapper2SJIS::ReadOutput(std::size_t limit) {
    std::size_t n = std::min(limit, output_.size());
    // Never end between the two bytes of a character: walk from the start.
    std::size_t at = 0;
    while (at < n) {
        const unsigned char b = static_cast<unsigned char>(output_[at]);
        const std::size_t width = IsDBCSLeadByte(b) ? 2 : 1;
        if (at + width > n) break;
        at += width;
    }
    std::string taken = output_.substr(0, at);
    output_.erase(0, at);
    return taken;
}

}  // namespace pennaro
