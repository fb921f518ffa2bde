#pragma once
// The base of the engine's scanners over 16-bit text: a buffer of 65,535
// characters refilled through LexerInput at most 8,192 characters at a time,
// from which a scanner takes its matches. A match never outgrows the buffer:
// at the buffer's length the text reads as ending, so a longer run of text is
// cut into matches of that length.
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace pennaro {

// A scanner failure; the message is the scanner's own.
class ScannerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FlexLexer {
public:
    static constexpr std::size_t kBufferSize = 65535;
    static constexpr std::size_t kReadSize = 8192;

    FlexLexer();
    virtual ~FlexLexer() = default;
    FlexLexer(const FlexLexer&) = delete;
    FlexLexer& operator=(const FlexLexer&) = delete;

protected:
    // Reads up to max characters into buffer: the count, 0 at the end of the
    // input, negative on an error.
    virtual int LexerInput(char16_t* buffer, int max) = 0;
    // Writes the message and a line end to the error stream and throws.
    [[noreturn]] virtual void LexerError(const char* message);

    // The character at offset from the start of the current match, reading
    // more input as needed; -1 past the end of the input.
    int CharAt(std::size_t offset) {
        const std::size_t at = start_ + offset;
        return at < count_ ? buffer_[at] : Refill(offset);
    }
    // Takes length characters as the current match.
    void Accept(std::size_t length);
    // The text of the last match; valid until the next CharAt.
    const char16_t* YYText() const { return buffer_.data() + matchStart_; }
    std::size_t YYLeng() const { return matchLength_; }
    // True when the last CharAt that answered -1 did so because the text
    // from the match start filled the buffer, not at the end of the input.
    bool CutByBuffer() const { return cutByBuffer_; }

private:
    int Refill(std::size_t offset);

    std::vector<char16_t> buffer_;
    std::size_t start_ = 0;  // start of the next match
    std::size_t count_ = 0;  // characters in the buffer
    std::size_t matchStart_ = 0;
    std::size_t matchLength_ = 0;
    bool endOfInput_ = false;
    bool cutByBuffer_ = false;
};

}  // namespace pennaro
