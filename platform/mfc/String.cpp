#include "platform/mfc/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/resources/Resources.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// Whether byte `index` of `text` starts a character (is no trail byte).
std::vector<bool> CharacterStarts(const std::string& text) {
    std::vector<bool> starts(text.size(), false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        starts[i] = true;
        if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
    }
    return starts;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string VFormat(const char* format, va_list arguments) {
    if (!format) return {};
    va_list copy;
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, arguments);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// Whether `c` (a single byte) is in `set`, which may hold double-byte
// characters that single bytes never match.
bool InSet(const char* set, const std::string& text, std::size_t i, std::size_t* length) {
    const bool lead = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    *length = lead ? 2 : 1;
    for (const char* s = set; *s;) {
        const bool setLead = IsDBCSLeadByte(static_cast<unsigned char>(*s)) && s[1];
        if (setLead && lead && s[0] == text[i] && s[1] == text[i + 1]) return true;
        if (!setLead && !lead && *s == text[i]) return true;
        s += setLead ? 2 : 1;
    }
    return false;
}

}  // namespace

CString::CString(const char16_t* text) : text_(text ? ConvertWideToCp932String(text) : "") {}

std::u16string CString::Wide() const { return ConvertCp932ToWideString(text_.c_str()); }

char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) text_.resize(static_cast<std::size_t>(minLength), '\0');
    return text_.data();
}

char* CString::GetBufferSetLength(int length) {
    text_.resize(static_cast<std::size_t>(std::max(length, 0)), '\0');
    return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) text_.resize(std::strlen(text_.c_str()));
    else text_.resize(std::min(static_cast<std::size_t>(newLength), text_.size()));
}

void CString::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    text_ = VFormat(format, arguments);
    va_end(arguments);
}

void CString::FormatV(const char* format, va_list arguments) { text_ = VFormat(format, arguments); }

void CString::AppendFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    text_ += VFormat(format, arguments);
    va_end(arguments);
}

BOOL CString::LoadString(UINT id) {
    CStringW wide;
    if (!wide.LoadString(id)) {
        text_.clear();
        return FALSE;
    }
    text_ = ConvertWideToCp932String(wide.GetString());
    return TRUE;
}

int CString::Compare(const char* other) const {
    const int c = std::strcmp(text_.c_str(), other ? other : "");
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CString::CompareNoCase(const char* other) const {
    const std::string& a = text_;
    const std::string b = other ? other : "";
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

CString CString::Left(int count) const {
    return CString(text_.substr(0, static_cast<std::size_t>(std::clamp(count, 0, GetLength()))));
}

CString CString::Right(int count) const {
    const int n = std::clamp(count, 0, GetLength());
    return CString(text_.substr(text_.size() - static_cast<std::size_t>(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const {
    std::size_t i = 0, length = 1;
    while (i < text_.size() && set && InSet(set, text_, i, &length)) i += length;
    return CString(text_.substr(0, i));
}

CString CString::SpanExcluding(const char* set) const {
    std::size_t i = 0, length = 1;
    while (i < text_.size() && !(set && InSet(set, text_, i, &length))) i += length;
    return CString(text_.substr(0, i));
}

int CString::Find(char c, int start) const {
    const auto starts = CharacterStarts(text_);
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < text_.size(); ++i)
        if (starts[i] && text_[i] == c) return static_cast<int>(i);
    return -1;
}

int CString::Find(const char* sub, int start) const {
    if (!sub) return -1;
    const std::string_view needle(sub);
    const auto starts = CharacterStarts(text_);
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i + needle.size() <= text_.size(); ++i)
        if (starts[i] && std::string_view(text_).substr(i, needle.size()) == needle) return static_cast<int>(i);
    return -1;
}

int CString::ReverseFind(char c) const {
    const auto starts = CharacterStarts(text_);
    for (std::size_t i = text_.size(); i-- > 0;)
        if (starts[i] && text_[i] == c) return static_cast<int>(i);
    return -1;
}

int CString::FindOneOf(const char* set) const {
    std::size_t length = 1;
    for (std::size_t i = 0; set && i < text_.size(); i += length)
        if (InSet(set, text_, i, &length)) return static_cast<int>(i);
    return -1;
}

void CString::MakeUpper() {
    const auto starts = CharacterStarts(text_);
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (starts[i]) text_[i] = AsciiUpper(text_[i]);
}

void CString::MakeLower() {
    const auto starts = CharacterStarts(text_);
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (starts[i]) text_[i] = AsciiLower(text_[i]);
}

void CString::MakeReverse() {
    // Characters reverse; the two bytes of a double-byte character keep their order.
    std::string out;
    std::size_t length = 1;
    for (std::size_t i = 0; i < text_.size(); i += length) {
        length = IsDBCSLeadByte(static_cast<unsigned char>(text_[i])) && i + 1 < text_.size() ? 2 : 1;
        out.insert(0, text_, i, length);
    }
    text_ = out;
}

void CString::TrimLeft(const char* set) {
    std::size_t i = 0, length = 1;
    while (i < text_.size() && (set ? InSet(set, text_, i, &length) : (length = 1, IsSpace(text_[i])))) i += length;
    text_.erase(0, i);
}

void CString::TrimRight(const char* set) {
    const auto starts = CharacterStarts(text_);
    std::size_t end = text_.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && !starts[begin]) --begin;
        std::size_t length = 1;
        const bool trimmed = set ? InSet(set, text_, begin, &length) : (end - begin == 1 && IsSpace(text_[begin]));
        if (!trimmed) break;
        end = begin;
    }
    text_.resize(end);
}

int CString::Replace(char from, char to) {
    const auto starts = CharacterStarts(text_);
    int count = 0;
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (starts[i] && text_[i] == from) {
            text_[i] = to;
            ++count;
        }
    return count;
}

int CString::Replace(const char* from, const char* to) {
    if (!from || !*from) return 0;
    const std::string replacement = to ? to : "";
    const std::size_t fromLength = std::strlen(from);
    std::string out;
    int count = 0;
    int at = 0;
    for (int found = Find(from, 0); found >= 0; found = Find(from, at)) {
        out.append(text_, static_cast<std::size_t>(at), static_cast<std::size_t>(found - at));
        out += replacement;
        at = found + static_cast<int>(fromLength);
        ++count;
    }
    out.append(text_, static_cast<std::size_t>(at), std::string::npos);
    text_ = out;
    return count;
}

int CString::Remove(char c) {
    const auto starts = CharacterStarts(text_);
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (starts[i] && text_[i] == c) ++count;
        else out += text_[i];
    }
    text_ = out;
    return count;
}

int CString::Insert(int index, const char* text) {
    text_.insert(static_cast<std::size_t>(std::clamp(index, 0, GetLength())), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0)
        text_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return GetLength();
}

CStringW::CStringW(const char* text) : text_(text ? ConvertCp932ToWideString(text) : u"") {}

BOOL CStringW::LoadString(UINT id) {
    if (const StringTemplate* found = FindStringTemplate(AfxGetResourceHandle(), id)) {
        text_.assign(found->text, found->length);
        return TRUE;
    }
    if (const char16_t* framework = AfxFrameworkStringW(id)) {
        text_ = framework;
        return TRUE;
    }
    text_.clear();
    return FALSE;
}

}  // namespace pennaro
