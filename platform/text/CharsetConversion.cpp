/*
 * Converts between bytes in a labelled character set and UTF-16, using iconv. A label is first
 * cleaned up, mapped through a small alias table and tested against iconv, so an unusable one is
 * refused before any conversion starts. Decoding runs through CharsetDecoder, which takes input in
 * pieces and carries an incomplete trailing sequence from one Feed to the next; Finish must follow
 * the last piece, since it alone reports a sequence left unfinished. Encoding works in one call
 * and leaves unrepresentable characters to EncodeWithBestFit.
 */
#include "platform/text/CharsetConversion.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/text/IconvEncoding.h"

namespace pennaro {

namespace {

constexpr size_t kIconvFailed = static_cast<size_t>(-1);
constexpr char16_t kInvalidInput = 0x30FB;

// MIME labels in common use that iconv does not know by that name.
struct Alias {
    const char* label;
    const char* iconvName;
};
constexpr Alias kAliases[] = {
    {"x-sjis", "SHIFT_JIS"},     {"x-euc-jp", "EUC-JP"},         {"ks_c_5601-1987", "CP949"},
    {"ks_c_5601-1989", "CP949"}, {"ks_c_5601", "CP949"},         {"ksc_5601", "CP949"},
    {"x-gbk", "GBK"},            {"unicode-1-1-utf-8", "UTF-8"},
};

// Expects lower case, so callers must fold the letters first. A slash is refused, which keeps
// iconv suffixes such as //TRANSLIT out of the name.
bool IsLabelCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':' ||
           c == '+' || c == '(' || c == ')';
}

// The name to hand iconv for a label, or nullopt when the label cannot be
// one: lower case, without surrounding blanks and quotes.
std::optional<std::string> IconvName(std::string_view label) {
    const size_t start = label.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::nullopt;
    label = label.substr(start, label.find_last_not_of(" \t") - start + 1);
    // The size test keeps a lone quote character from counting as its own closing quote. For
    // example, "X-SJIS" in double quotes loses them here, is lower-cased below and ends as
    // SHIFT_JIS.
    if (label.size() >= 2 && (label.front() == '"' || label.front() == '\'') && label.back() == label.front()) {
        label = label.substr(1, label.size() - 2);
    }
    if (label.empty() || label.size() > 64) return std::nullopt;
    std::string name(label);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!IsLabelCharacter(c)) return std::nullopt;
    }
    for (const Alias& alias : kAliases) {
        if (name == alias.label) return std::string(alias.iconvName);
    }
    return name;
}

iconv_t OpenConverter(const std::string& to, const std::string& from) { return iconv_open(to.c_str(), from.c_str()); }

// Whether iconv converts both ways between the name and UTF-16; remembered
// per name, since labels repeat.
bool IconvKnows(const std::string& name) {
    // The lock is held during the probe as well, so threads take turns and the map is never
    // changed while another reads it.
    static std::mutex lock;
    static std::map<std::string, bool> known;
    std::lock_guard guard(lock);
    if (const auto found = known.find(name); found != known.end()) return found->second;
    bool ok = false;
    if (iconv_t in = OpenConverter(kWideName, name); in != reinterpret_cast<iconv_t>(-1)) {
        iconv_close(in);
        if (iconv_t out = OpenConverter(name, kWideName); out != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(out);
            ok = true;
        }
    }
    // Failures are remembered too. Once the map holds 4096 names, new ones are still probed but no
    // longer stored, which bounds the memory that varied labels can take up.
    if (known.size() < 4096) known.emplace(name, ok);
    return ok;
}

std::optional<std::string> KnownIconvName(std::string_view label) {
    auto name = IconvName(label);
    if (!name || !IconvKnows(*name)) return std::nullopt;
    return name;
}

}  // namespace

bool IsKnownCharset(std::string_view label) { return KnownIconvName(label).has_value(); }

CharsetDecoder::CharsetDecoder(std::string_view label, Mode mode) : mode_(mode) {
    if (const auto name = KnownIconvName(label)) cd_ = OpenConverter(kWideName, *name);
}

CharsetDecoder::~CharsetDecoder() {
    if (IsOpen()) iconv_close(cd_);
}

// Pending bytes are moved out before converting because Convert may store a new remainder in
// pending_. With UTF-8, a piece ending in E3 81 leaves both bytes pending; a next piece of 82
// completes them as U+3042.
bool CharsetDecoder::Feed(std::string_view bytes, std::u16string& out) {
    if (!IsOpen() || failed_) return false;
    if (pending_.empty()) return Convert(bytes, out);
    std::string joined = std::move(pending_);
    pending_.clear();
    joined.append(bytes);
    return Convert(joined, out);
}

// Appends to `out`, keeping what is already there. `produced` counts the valid UTF-16 units;
// anything beyond it is spare room, trimmed at the end.
bool CharsetDecoder::Convert(std::string_view bytes, std::u16string& out) {
    size_t pos = 0;
    size_t produced = out.size();
    out.resize(produced + bytes.size() + 16);
    bool ok = true;
    while (pos < bytes.size()) {
        char* in = const_cast<char*>(bytes.data() + pos);
        size_t inLeft = bytes.size() - pos;
        // Recomputed on every pass, since a resize can move the buffer.
        char* outPtr = reinterpret_cast<char*>(out.data() + produced);
        size_t outLeft = (out.size() - produced) * sizeof(char16_t);
        const size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        // outLeft is in bytes, hence the division. Three ASCII bytes into an empty string give 19
        // units of room, 38 bytes; 32 remain afterwards, so produced is 19 - 16 = 3.
        produced = out.size() - outLeft / sizeof(char16_t);
        pos = bytes.size() - inLeft;
        if (result != kIconvFailed) break;
        if (error == E2BIG) {
            out.resize(out.size() * 2 + 16);
        } else if (error == EINVAL) {
            pending_.assign(bytes.substr(pos));  // the rest comes with the next piece
            break;
        } else if (error == EILSEQ) {
            if (mode_ == Mode::Strict) {
                failed_ = true;
                ok = false;
                break;
            }
            if (produced == out.size()) out.resize(out.size() * 2 + 16);
            out[produced++] = kInvalidInput;
            // Skips just one byte, then retries from the next. In UTF-8, 41 FF 42 becomes A,
            // U+30FB, B.
            ++pos;
        } else {
            throw std::system_error(error, std::generic_category(), "iconv");
        }
    }
    out.resize(produced);
    return ok;
}

// Returns false if a strict decode failed earlier or the input stopped inside a sequence; in
// Replacing mode that whole remainder becomes one U+30FB.
bool CharsetDecoder::Finish(std::u16string& out) {
    if (!IsOpen()) return false;
    bool ok = !failed_;
    if (ok && !pending_.empty()) {
        if (mode_ == Mode::Replacing) out.push_back(kInvalidInput);
        ok = false;
    }
    // Null arguments put iconv back in its initial shift state, so with the two fields cleared the
    // decoder can start on a new text.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    pending_.clear();
    failed_ = false;
    return ok;
}

std::optional<std::u16string> DecodeCharset(std::string_view bytes, std::string_view label) {
    CharsetDecoder decoder(label, CharsetDecoder::Mode::Strict);
    std::u16string out;
    if (!decoder.Feed(bytes, out) || !decoder.Finish(out)) return std::nullopt;
    return out;
}

std::optional<std::string> EncodeCharset(std::u16string_view text, std::string_view label) {
    const auto name = KnownIconvName(label);
    if (!name) return std::nullopt;
    iconv_t cd = OpenConverter(*name, kWideName);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // The descriptor is a plain handle with no owner object, so it has to be closed on both the
    // normal and the exception path.
    try {
        std::string out = EncodeWithBestFit(cd, text, {}, u'?');
        iconv_close(cd);
        return out;
    } catch (...) {
        iconv_close(cd);
        throw;
    }
}

}  // namespace pennaro
