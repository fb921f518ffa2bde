/*
 * Turns stored rule text into typed values by moving one cursor, pos_, over a view that is not
 * copied, so the text must outlive the reader. Token does the scanning and the other typed reads
 * build on it; SizedText also takes raw bytes straight from the cursor. Fail latches failed_,
 * which Token and AtEnd check before they move the cursor. The writer appends to the caller's
 * string in the form the reader takes back.
 */
#include "servers/pop3proxy/RuleText.h"

#include <charconv>

#include "platform/text/WideCharClass.h"

namespace pennaro {

void RuleTextReader::SkipSpace() {
    while (pos_ < text_.size() && IsAsciiSpace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
}

bool RuleTextReader::Fail() {
    failed_ = true;
    return false;
}

bool RuleTextReader::AtEnd() {
    if (failed_) return false;
    SkipSpace();
    return pos_ == text_.size();
}

bool RuleTextReader::Token(std::string& out) {
    if (failed_) return false;
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsAsciiSpace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // An empty token is a failure, so callers may use front() after a true return.
    if (pos_ == start) return Fail();
    out.assign(text_.substr(start, pos_ - start));
    return true;
}

bool RuleTextReader::Tag(std::string_view tag) {
    std::string token;
    return Token(token) && token == tag;
}

bool RuleTextReader::TokenStartingWith(char first) {
    std::string token;
    return Token(token) && token.front() == first;
}

bool RuleTextReader::Number(std::int32_t& out) {
    std::string token;
    if (!Token(token)) return false;
    std::string_view digits = token;
    const bool plus = digits.front() == '+';
    if (plus) digits.remove_prefix(1);
    // One sign at most ("-" is left to from_chars), then a digit.
    const std::size_t first = !plus && digits.front() == '-' ? 1 : 0;
    // Without this test "+-5" would pass: the plus is stripped and from_chars accepts the "-5"
    // that remains.
    if (digits.size() <= first || digits[first] < '0' || digits[first] > '9') return Fail();
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Rejects "12x", where stop falls short of end, and "2147483648", which is out of range. The
    // caller's value is left untouched.
    if (error != std::errc() || stop != end) return Fail();
    out = value;
    return true;
}

bool RuleTextReader::Flag(bool& out) {
    std::int32_t value = 0;
    if (!Number(value)) return false;
    if (value != 0 && value != 1) return Fail();
    out = value == 1;
    return true;
}

bool RuleTextReader::SizedText(std::string& out) {
    std::int32_t length = 0;
    if (!Number(length)) return false;
    // The stored length is checked against what is left before anything is
    // taken: a negative or too large one fails without reading or reserving.
    if (length < 0 || pos_ >= text_.size()) return Fail();
    ++pos_;  // the line end after the number
    // Subtracting from the size avoids an overflowing sum. With "3", LF, "a b", pos_ is now 2 of
    // 5, so exactly the 3 bytes asked for are left.
    if (static_cast<std::size_t>(length) > text_.size() - pos_) return Fail();
    out.append(text_.substr(pos_, static_cast<std::size_t>(length)));
    pos_ += static_cast<std::size_t>(length);
    return true;
}

void RuleTextWriter::Line(std::string_view item) {
    out_.append(item);
    out_.push_back('\n');
}

void RuleTextWriter::Number(std::int32_t value) { Line(std::to_string(value)); }

void RuleTextWriter::SizedText(std::string_view text) {
    Number(static_cast<std::int32_t>(text.size()));
    Line(text);
}

}  // namespace pennaro
