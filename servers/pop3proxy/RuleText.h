#pragma once
// The stored text of the mail rules, read and written item by item. Items
// are separated by white space; the writer puts each on a line of its own,
// ended by LF. A word text is stored as its length in bytes and the bytes
// themselves, so it may hold any byte, line ends included.
//
// The text comes from the registry and may be anything: a read that fails
// (end of text, a number that is no 32-bit integer, a flag other than 0 or
// 1, a text length that is negative or runs past the end) puts the reader
// in a failed state in which every later read fails too. A token that is
// read but is not the one expected fails only that read.
#include <cstdint>
#include <string>
#include <string_view>

namespace pennaro {

class RuleTextReader {
public:
    explicit RuleTextReader(std::string_view text) : text_(text) {}

    // Nothing but white space is left (and no read failed).
    bool AtEnd();
    bool Failed() const { return failed_; }

    // The next white-space separated token.
    bool Token(std::string& out);
    // A token that is exactly tag.
    bool Tag(std::string_view tag);
    // A token whose first character is "{" or "}".
    bool Open() { return TokenStartingWith('{'); }
    bool Close() { return TokenStartingWith('}'); }
    // A token of decimal digits with an optional sign, within 32 bits.
    bool Number(std::int32_t& out);
    // The number 0 or 1.
    bool Flag(bool& out);
    // A length n, the one character after it (the line end), then exactly n
    // characters of any kind, appended to out.
    bool SizedText(std::string& out);

private:
    bool TokenStartingWith(char first);
    bool Fail();
    void SkipSpace();

    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

class RuleTextWriter {
public:
    explicit RuleTextWriter(std::string& out) : out_(out) {}

    void Line(std::string_view item);
    void Number(std::int32_t value);
    void Flag(bool value) { Line(value ? "1" : "0"); }
    // The length line, then the text and its line end.
    void SizedText(std::string_view text);

private:
    std::string& out_;
};

}  // namespace pennaro
