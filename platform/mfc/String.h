#pragma once
// The framework's strings. CString holds narrow text in code page 932, as
// the programs keep it; its searches and case changes step over double-byte
// characters whole, so a trail byte 0x5C is never taken for a backslash.
// CStringW holds UTF-16 text.
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/sync/WinTypes.h"

namespace pennaro {

class CString {
public:
    CString() = default;
    CString(const char* text) : text_(text ? text : "") {}
    CString(const char* text, int length) : text_(text ? std::string(text, static_cast<std::size_t>(length)) : "") {}
    CString(std::string_view text) : text_(text) {}
    CString(const std::string& text) : text_(text) {}
    CString(char c, int repeat = 1) : text_(static_cast<std::size_t>(repeat > 0 ? repeat : 0), c) {}
    // Converted to code page 932.
    explicit CString(const char16_t* text);

    int GetLength() const { return static_cast<int>(text_.size()); }
    BOOL IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    char GetAt(int index) const { return text_.at(static_cast<std::size_t>(index)); }
    void SetAt(int index, char c) { text_.at(static_cast<std::size_t>(index)) = c; }
    char operator[](int index) const { return GetAt(index); }
    operator const char*() const { return text_.c_str(); }
    const char* GetString() const { return text_.c_str(); }
    const std::string& Str() const { return text_; }
    // The text in UTF-16.
    std::u16string Wide() const;

    // A buffer of at least `minLength` bytes (and the terminating NUL);
    // ReleaseBuffer takes the new length (-1: up to the first NUL).
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    CString& operator=(const char* text) { text_ = text ? text : ""; return *this; }
    CString& operator=(char c) { text_.assign(1, c); return *this; }
    CString& operator+=(const CString& text) { text_ += text.text_; return *this; }
    CString& operator+=(const char* text) { if (text) text_ += text; return *this; }
    CString& operator+=(char c) { text_ += c; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.text_ + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.text_); }
    friend CString operator+(const CString& a, char b) { return CString(a.text_ + b); }

    // printf formats.
    void Format(const char* format, ...);
    void FormatV(const char* format, va_list arguments);
    void AppendFormat(const char* format, ...);
    // A string of the program's resources, else of the framework's own
    // table; FALSE (and empty) when neither has it.
    BOOL LoadString(UINT id);

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;  // ASCII letters without regard to case
    int Collate(const char* other) const { return Compare(other); }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.text_ <=> b.text_; }

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // Byte offsets, -1 when not found; a match never starts on a trail byte.
    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimLeft(const char* set = nullptr);  // null: white space
    void TrimRight(const char* set = nullptr);
    void Trim() { TrimRight(); TrimLeft(); }
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char c);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

private:
    std::string text_;
};

class CStringW {
public:
    CStringW() = default;
    CStringW(const char16_t* text) : text_(text ? text : u"") {}
    CStringW(std::u16string_view text) : text_(text) {}
    // From code page 932.
    explicit CStringW(const char* text);
    explicit CStringW(const CString& text) : CStringW(text.GetString()) {}

    int GetLength() const { return static_cast<int>(text_.size()); }
    BOOL IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    operator const char16_t*() const { return text_.c_str(); }
    const char16_t* GetString() const { return text_.c_str(); }
    const std::u16string& Str() const { return text_; }
    CStringW& operator+=(const CStringW& text) { text_ += text.text_; return *this; }
    friend CStringW operator+(const CStringW& a, const CStringW& b) { return CStringW(a.text_ + b.text_); }
    friend bool operator==(const CStringW& a, const CStringW& b) { return a.text_ == b.text_; }
    BOOL LoadString(UINT id);
    CString Narrow() const { return CString(text_.c_str()); }

private:
    std::u16string text_;
};

}  // namespace pennaro
