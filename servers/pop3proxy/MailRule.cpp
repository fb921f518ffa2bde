#include "servers/pop3proxy/MailRule.h"

#include "platform/text/WideCharClass.h"

namespace pennaro {

namespace {

// The comma-separated pieces of a list; a last empty piece is no piece.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) break;
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t') out += c;
    }
    return out;
}

// What extract finds in each piece, appended; false when some piece has
// nothing (the others are appended all the same).
bool ExtractFromEach(std::string_view text, bool (*extract)(std::string_view, std::string&),
                     std::vector<std::string>& out) {
    bool all = true;
    for (std::string_view piece : Pieces(text)) {
        std::string found;
        if (extract(piece, found)) {
            out.push_back(std::move(found));
        } else {
            all = false;
        }
    }
    return all;
}

}  // namespace

bool MailRule::Read(RuleTextReader& in) {
    std::int32_t kind = 0;
    if (!in.Open() || !in.Number(kind)) return false;
    kind_ = kind;
    return in.Close();
}

bool MailRule::Write(RuleTextWriter& out) const {
    out.Line("{");
    out.Number(kind_);
    out.Line("}");
    return true;
}

bool MailRule::ExtractAddress(std::string_view text, std::string& out) {
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos) return false;
    const std::size_t open = text.find('<'), close = text.find('>');
    if (open != std::string_view::npos && close != std::string_view::npos) {
        out = open < close ? std::string(text.substr(open + 1, close - open - 1)) : std::string();
        return true;
    }
    const std::size_t commentOpen = text.find('('), commentClose = text.find(')');
    if (commentOpen == std::string_view::npos || commentClose == std::string_view::npos) {
        out = std::string(text);
        return true;
    }
    out = at < commentOpen ? WithoutBlanks(text.substr(0, commentOpen)) : WithoutBlanks(text.substr(commentClose + 1));
    return !out.empty();
}

bool MailRule::ExtractAddressList(std::string_view text, std::vector<std::string>& out) {
    return ExtractFromEach(text, ExtractAddress, out);
}

bool MailRule::ExtractDomain(std::string_view text, std::string& out) {
    if (text.find('@') == std::string_view::npos) {
        out = std::string(text);
        return true;
    }
    std::string address;
    if (!ExtractAddress(text, address)) return false;
    const std::size_t at = address.find('@');
    out = at == std::string::npos ? std::string() : address.substr(at);
    return true;
}

bool MailRule::ExtractDomainList(std::string_view text, std::vector<std::string>& out) {
    return ExtractFromEach(text, ExtractDomain, out);
}

bool MailRule::SplitList(std::string_view text, std::vector<std::string>& out) {
    for (std::string_view piece : Pieces(text)) {
        while (!piece.empty() && IsAsciiSpace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
        while (!piece.empty() && IsAsciiSpace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
        out.emplace_back(piece);
    }
    return true;
}

}  // namespace pennaro
