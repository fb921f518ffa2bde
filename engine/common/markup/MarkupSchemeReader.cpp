#include "engine/common/markup/MarkupSchemeReader.h"

#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "platform/files/PathHelpers.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

extern const unsigned char kBuiltinHTMLSchemeBytes[];
extern const std::size_t kBuiltinHTMLSchemeSize;

namespace {

constexpr std::string_view kBuiltinPrefix = "builtin://";
constexpr std::string_view kFilePrefix = "file://";

using markup::AsciiEqualsIgnoringCase;
using markup::AsciiStartsWithIgnoringCase;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return AsciiEqualsIgnoringCase(a, b); }
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return AsciiEqualsIgnoringCase(a, b);
}
bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    return AsciiStartsWithIgnoringCase(text, prefix);
}
std::string UpperNarrow(std::string_view text) { return markup::AsciiUpperCopy(text); }
std::u16string UpperWide(std::u16string_view text) { return markup::AsciiUpperCopy(text); }

std::u16string FromSchemeText(std::string_view text) {
    return ConvertNarrowToWide(std::string(text), kCodePageWesternEurope);
}

bool IsWideWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// The attribute words of a TAG or CHARREF token: after the keyword, words
// separated by white space, up to the ">".
std::vector<std::u16string> AttributeWords(std::u16string_view text) {
    std::vector<std::u16string> words;
    std::size_t i = 0;
    while (i < text.size() && !IsWideWhiteSpace(text[i]) && text[i] != u'>') ++i;
    for (;;) {
        while (i < text.size() && IsWideWhiteSpace(text[i])) ++i;
        if (i >= text.size() || text[i] == u'>') break;
        const std::size_t start = i;
        while (i < text.size() && !IsWideWhiteSpace(text[i]) && text[i] != u'>') ++i;
        words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::u16string WithoutQuotes(std::u16string_view value) {
    if (!value.empty() && value.front() == u'"') value.remove_prefix(1);
    if (!value.empty() && value.back() == u'"') value.remove_suffix(1);
    return std::u16string(value);
}

// "x" or "X" and hexadecimal digits; a code outside the characters a
// reference may stand for (zero, a surrogate, above U+FFFF) is refused.
bool ParseCode(std::u16string_view value, char16_t* code) {
    if (!value.empty() && (value[0] == u'x' || value[0] == u'X')) value.remove_prefix(1);
    if (value.empty() || value.size() > 8) return false;
    std::uint32_t result = 0;
    for (char16_t c : value) {
        unsigned digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else return false;
        result = result * 16 + digit;
    }
    if (result == 0 || result > 0xFFFF || (result >= 0xD800 && result <= 0xDFFF)) return false;
    *code = static_cast<char16_t>(result);
    return true;
}

bool IsBuiltinHTMLName(std::string_view name) {
    return EqualsIgnoringCase(name, "HTMLMarkup") || EqualsIgnoringCase(name, "HTMLMarkupJ");
}

}  // namespace

std::string_view MarkupSchemeReader::BuiltinHTMLScheme() {
    return std::string_view(reinterpret_cast<const char*>(kBuiltinHTMLSchemeBytes),
                            kBuiltinHTMLSchemeSize);
}

bool MarkupSchemeReader::Load(SGMLMarkupTags& tags, std::string_view location,
                              const TokenTextTable* tokenTexts, MarkupSchemeErrors* errors) {
    errors_ = errors;
    if (location.empty()) return false;

    if (location.size() >= kBuiltinPrefix.size() &&
        EqualsIgnoringCase(location.substr(0, kBuiltinPrefix.size()), kBuiltinPrefix)) {
        const std::string_view name = location.substr(kBuiltinPrefix.size());
        if (!IsBuiltinHTMLName(name)) {
            Report(3, MarkupSchemeMessage::kSchemeNotFound, name);
            return false;
        }
        const std::string key = UpperNarrow(location);
        const MarkupSchemeCache::Stamp stamp{};
        if (!cache_.Lookup(key, stamp, tags)) {
            Parse(tags, location, BuiltinHTMLScheme(), errors);
            cache_.Store(key, stamp, tags);
        }
        tags.SetTokenTexts(tokenTexts);
        return true;
    }

    std::string_view path = location;
    if (path.size() >= kFilePrefix.size() &&
        EqualsIgnoringCase(path.substr(0, kFilePrefix.size()), kFilePrefix)) {
        path.remove_prefix(kFilePrefix.size());  // "file:///x" leaves "/x"
    }
    const std::string onDisk = OnDiskSpelling(path);
    struct stat info {};
    if (::stat(onDisk.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Report(3, MarkupSchemeMessage::kSchemeNotFound, path);
        return false;
    }
    // The stamp is taken before reading: a rewrite while reading makes the
    // next load read again.
    const MarkupSchemeCache::Stamp stamp{
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(info.st_size)};
    if (!cache_.Lookup(onDisk, stamp, tags)) {
        std::ifstream in(onDisk, std::ios::binary);
        if (!in) {
            Report(3, MarkupSchemeMessage::kSchemeNotFound, path);
            return false;
        }
        std::string text;
        std::vector<char> chunk(8192);
        bool cut = false;
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
            const std::size_t got = static_cast<std::size_t>(in.gcount());
            if (text.size() + got > kMaxSchemeBytes) {
                text.append(chunk.data(), kMaxSchemeBytes - text.size());
                cut = true;
                break;
            }
            text.append(chunk.data(), got);
        }
        if (in.bad()) cut = true;
        Parse(tags, location, text, errors);
        if (cut) Report(2, MarkupSchemeMessage::kShortRead, location);
        cache_.Store(onDisk, stamp, tags);
    }
    tags.SetTokenTexts(tokenTexts);
    return true;
}

void MarkupSchemeReader::Report(int severity, int code, std::string_view argument) {
    Report(severity, code, FromSchemeText(argument));
}

void MarkupSchemeReader::Report(int severity, int code, const std::u16string& argument) {
    if (errors_ != nullptr) errors_->Report(severity, code, argument);
}

int MarkupSchemeReader::Fetch(std::string* text) {
    if (pushedCode_ != MarkupTagsTokenizer::kNone) {
        const int code = pushedCode_;
        pushedCode_ = MarkupTagsTokenizer::kNone;
        *text = std::move(pushedText_);
        return code;
    }
    return tokenizer_->Next(text);
}

void MarkupSchemeReader::PushBack(int code, std::string text) {
    pushedCode_ = code;
    pushedText_ = std::move(text);
}

void MarkupSchemeReader::Parse(MarkupTags& tags, std::string_view location, std::string_view text,
                               MarkupSchemeErrors* errors) {
    errors_ = errors;
    if (text.size() > kMaxSchemeBytes) {
        text = text.substr(0, kMaxSchemeBytes);
        Report(2, MarkupSchemeMessage::kShortRead, location);
    }
    MarkupTagsTokenizer tokenizer(text);
    tokenizer_ = &tokenizer;
    pushedCode_ = MarkupTagsTokenizer::kNone;
    try {
        std::string token;
        for (;;) {
            const int code = Fetch(&token);
            if (code == MarkupTagsTokenizer::kEndOfInput) break;
            switch (code) {
            case MarkupTagsTokenizer::kComment:
            case MarkupTagsTokenizer::kWhiteSpace:
            case MarkupTagsTokenizer::kRoot:
                break;
            case MarkupTagsTokenizer::kTagStart:
                ReadTag(tags, token);
                break;
            case MarkupTagsTokenizer::kTranslateAttributesOpen: {
                std::set<std::u16string> names;
                ReadNames(names);
                for (const auto& name : names) tags.AddGlobalTranslateAttribute(name);
                std::string next;
                const int nextCode = Fetch(&next);
                if (nextCode != MarkupTagsTokenizer::kTranslateAttributesClose) {
                    PushBack(nextCode, std::move(next));
                }
                break;
            }
            case MarkupTagsTokenizer::kCharRef:
                ReadReference(tags, token);
                break;
            default:
                Report(2, MarkupSchemeMessage::kUnrecognizedInput, token);
                break;
            }
        }
    } catch (const std::exception&) {
        Report(2, MarkupSchemeMessage::kShortRead, location);
    }
    tokenizer_ = nullptr;
    pushedCode_ = MarkupTagsTokenizer::kNone;
}

template <typename Set>
void MarkupSchemeReader::ReadNames(Set& names) {
    std::string token;
    for (;;) {
        const int code = Fetch(&token);
        if (code == MarkupTagsTokenizer::kWord) {
            names.insert(UpperWide(FromSchemeText(token)));
        } else if (code != MarkupTagsTokenizer::kWhiteSpace &&
                   code != MarkupTagsTokenizer::kComment) {
            PushBack(code, std::move(token));
            return;
        }
    }
}

void MarkupSchemeReader::ReadTag(MarkupTags& tags, const std::string& tagText) {
    TagInfo info;
    std::u16string name;
    for (const std::u16string& word : AttributeWords(FromSchemeText(tagText))) {
        if (EqualsIgnoringCase(word, u"EMPTY")) info.empty = true;
        else if (EqualsIgnoringCase(word, u"TREATASEMPTY")) info.treatAsEmpty = true;
        else if (EqualsIgnoringCase(word, u"BREAKING")) info.breaking = true;
        else if (EqualsIgnoringCase(word, u"DONTCOPY")) info.dontCopy = true;
        else if (EqualsIgnoringCase(word, u"DONTTRANSLATE")) info.dontTranslate = true;
        else if (StartsWithIgnoringCase(word, u"NAME=")) name = WithoutQuotes(word.substr(5));
        else Report(2, MarkupSchemeMessage::kUnrecognizedAttribute, word);
    }
    if (info.empty && info.treatAsEmpty) {
        Report(2, MarkupSchemeMessage::kEmptyAndAtomic, name);
        info.empty = false;
    }

    std::string token;
    for (bool inTag = true; inTag;) {
        const int code = Fetch(&token);
        switch (code) {
        case MarkupTagsTokenizer::kCanContainOpen:
            ReadNames(info.canContain);
            break;
        case MarkupTagsTokenizer::kRequiredContainersOpen:
            ReadNames(info.requiredContainers);
            break;
        case MarkupTagsTokenizer::kDontCopyAttributesOpen:
            ReadNames(info.dontCopyAttributes);
            break;
        case MarkupTagsTokenizer::kTranslateAttributesOpen:
            ReadNames(info.translateAttributes);
            break;
        case MarkupTagsTokenizer::kWhiteSpace:
        case MarkupTagsTokenizer::kComment:
        case MarkupTagsTokenizer::kCanContainClose:
        case MarkupTagsTokenizer::kRequiredContainersClose:
        case MarkupTagsTokenizer::kDontCopyAttributesClose:
        case MarkupTagsTokenizer::kTranslateAttributesClose:
            break;
        case MarkupTagsTokenizer::kTagEnd:
        case MarkupTagsTokenizer::kEndOfInput:
            inTag = false;
            break;
        default:
            PushBack(code, std::move(token));
            inTag = false;
            break;
        }
    }
    tags.AddTag(UpperWide(name), std::move(info));
}

void MarkupSchemeReader::ReadReference(MarkupTags& tags, const std::string& refText) {
    std::u16string name;
    bool haveName = false;
    char16_t code = 0;
    bool haveCode = false;
    bool sawCode = false;
    bool preserve = false;
    for (const std::u16string& word : AttributeWords(FromSchemeText(refText))) {
        const std::size_t equals = word.find(u'=');
        const std::u16string_view value =
            equals == std::u16string::npos ? std::u16string_view() : std::u16string_view(word).substr(equals + 1);
        if (StartsWithIgnoringCase(word, u"NAME")) {
            name = WithoutQuotes(value);
            haveName = !name.empty();
        } else if (StartsWithIgnoringCase(word, u"UNICODEHEX")) {
            sawCode = true;
            haveCode = ParseCode(value, &code);
            if (!haveCode) Report(2, MarkupSchemeMessage::kUnrecognizedAttribute, word);
        } else if (StartsWithIgnoringCase(word, u"PRESERVE")) {
            preserve = true;
        }
    }
    // A reference without a name or a usable code stands for nothing.
    if (!haveName || !haveCode) {
        // A bad code was reported with its word already.
        if (!haveName || !sawCode) Report(2, MarkupSchemeMessage::kUnrecognizedInput, refText);
        return;
    }
    tags.AddReference(code, name, preserve);
}

}  // namespace pennaro
