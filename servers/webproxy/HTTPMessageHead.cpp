#include "servers/webproxy/HTTPMessageHead.h"

#include <algorithm>

#include "engine/common/markup/UrlParts.h"
#include "engine/ej/strings/NarrowStringHelpers.h"
#include "platform/text/WideCharClass.h"
#include "servers/webproxy/HTTPTokens.h"

namespace pennaro {
namespace {

void EraseFirst(std::string& text, std::string_view what) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.erase(at, what.size());
}

LineLimits LineLimitsOf(const HeadLimits& limits) {
    LineLimits lines;
    lines.maxLineLength = limits.maxLineLength;
    lines.maxTotalBytes = limits.maxHeadBytes;
    lines.idleTimeout = limits.idleTimeout;
    return lines;
}

}  // namespace

std::string HTTPMessageHead::ReadFromSocket(Socket& socket, const HeadLimits& limits) {
    if (limits.wholeHeadTimeout.count() <= 0) {
        LineReader reader(socket, LineLimitsOf(limits));
        return ReadFrom(reader, limits);
    }
    const auto deadline = std::chrono::steady_clock::now() + limits.wholeHeadTimeout;
    LineReader reader(
        [&socket, deadline](char* buffer, std::size_t size, Milliseconds idleTimeout) {
            const auto left =
                std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) throw SocketError(SocketErrorKind::TimedOut, "the head took too long");
            return socket.Recv(buffer, size, std::min(idleTimeout, left));
        },
        LineLimitsOf(limits));
    return ReadFrom(reader, limits);
}

void HTTPMessageHead::ReadFromFetcher(PutBackByteSource& fetcher, const HeadLimits& limits) {
    LineReader reader([&fetcher](char* buffer, std::size_t size, Milliseconds) { return fetcher.Read(buffer, size); },
                      LineLimitsOf(limits));
    std::string leftover = ReadFrom(reader, limits);
    if (!leftover.empty()) fetcher.PutBack(std::move(leftover));
}

std::string HTTPMessageHead::ReadFrom(LineReader& reader, const HeadLimits& limits) {
    Clear();
    try {
        while (state_ != State::Complete) {
            std::optional<std::string> line = reader.ReadLine();
            bytesRead_ = reader.TotalBytes();
            if (!line) break;
            AcceptLine(std::move(*line), limits);
        }
    } catch (const LineLimitError& error) {
        bytesRead_ = reader.TotalBytes();
        throw HeadLimitError(error.WhichLimit() == LineLimitError::Kind::LineLength
                                 ? HeadLimitError::Kind::LineTooLong
                                 : HeadLimitError::Kind::HeadTooLarge,
                             state_ == State::FirstLine);
    } catch (const SocketError&) {
        bytesRead_ = reader.TotalBytes();
        // A close in the middle of a line ends the head where it stands.
        if (!reader.EndedInLine()) throw;
    }
    std::string scheme;  // not kept: the proxy speaks http only
    SplitUrl(url_, &scheme, &host_, &path_, &port_);
    // A target without any "/" ("http://host", "/prxy|kOptions.gif") is all
    // host: its path is the root.
    if (host_.empty() && !path_.empty() && path_.front() != '/' && path_.find('?') == std::string::npos &&
        method_.rfind("HTTP/", 0) != 0) {
        std::string host = std::move(path_);
        SplitUrl(host + "/", &scheme, &host_, &path_, &port_);
    }
    return reader.TakeLeftover();
}

void HTTPMessageHead::Clear() { *this = HTTPMessageHead(); }

void HTTPMessageHead::AcceptLine(std::string line, const HeadLimits& limits) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    if (line.empty()) {
        state_ = State::Complete;
    } else if (state_ == State::FirstLine) {
        ParseFirstLine(line);
        state_ = State::Fields;
    } else {
        if (++fieldLines_ > limits.maxFields) throw HeadLimitError(HeadLimitError::Kind::TooManyFields, false);
        ParseFieldLine(line);
    }
}

void HTTPMessageHead::ParseFirstLine(const std::string& line) {
    firstLine_ = line;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) return;
    method_ = line.substr(0, blank);
    std::string rest = TrimLeft(line.substr(blank + 1));
    // A request made to the server itself: "/" and a command word.
    if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    const std::size_t second = rest.find(' ');
    if (second == std::string::npos) {
        url_ = TrimRight(rest);
    } else {
        url_ = rest.substr(0, second);
        version_ = TrimLeft(rest.substr(second + 1));
    }
}

void HTTPMessageHead::ParseFieldLine(const std::string& line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return;
    HeaderField field{line.substr(0, colon), TrimLeft(line.substr(colon + 1))};
    firstValues_.try_emplace(LowerCased(field.name), field.value);
    fields_.push_back(std::move(field));
}

std::string HTTPMessageHead::GetHeader(std::string_view name) const {
    const auto found = firstValues_.find(LowerCased(name));
    return found == firstValues_.end() ? std::string() : found->second;
}

bool HTTPMessageHead::HasHeader(std::string_view name) const { return firstValues_.contains(LowerCased(name)); }

void HTTPMessageHead::RemoveHeader(std::string_view name) {
    const std::string lower = LowerCased(name);
    firstValues_.erase(lower);
    std::erase_if(fields_, [&](const HeaderField& field) { return LowerCased(field.name) == lower; });
}

void HTTPMessageHead::SetHeader(std::string_view name, std::string_view value) {
    if (firstValues_.try_emplace(LowerCased(name), value).second)
        fields_.push_back({std::string(name), std::string(value)});
}

void HTTPMessageHead::WriteHeaders(AbstractBufferedWriteSocketWrapper& writer) const {
    for (const HeaderField& field : fields_) writer.WriteHeaderLine(field.name, field.value);
}

std::string HTTPMessageHead::WithPort(const std::string& host) const {
    return port_ == 80 ? host : host + ":" + std::to_string(port_);
}

std::string HTTPMessageHead::HostPortPath() const { return WithPort(host_) + path_; }

std::string HTTPMessageHead::FullURL() const { return "http://" + HostPortPath(); }

std::string HTTPMessageHead::RealHost() const { return TextAfterLastVerticalBar(std::string_view(host_)); }

std::string HTTPMessageHead::HostCommand() const { return TextUpToLastVerticalBar(host_); }

std::string HTTPMessageHead::RealHostPortPath() const { return WithPort(RealHost()) + path_; }

void HTTPMessageHead::StripCommandFromHost() {
    const std::string command = HostCommand();
    const std::size_t bar = command.find('|');
    if (bar == std::string::npos) return;
    const std::string first = command.substr(0, bar + 1);
    EraseFirst(host_, first);
    EraseFirst(firstLine_, first);
    EraseFirst(url_, first);
}

void HTTPMessageHead::SetHostText(const std::string& host) {
    if (host == host_) return;
    const std::string old = host_;
    for (std::string* text : {&firstLine_, &url_}) {
        const std::size_t at = text->find(old);
        if (at != std::string::npos) text->replace(at, old.size(), host);
    }
    host_ = host;
}

std::vector<std::string_view> HTTPMessageHead::ValuesOf(std::string_view lowerName) const {
    std::vector<std::string_view> values;
    for (const HeaderField& field : fields_) {
        if (field.name.size() == lowerName.size() && LowerCased(field.name) == lowerName)
            values.push_back(field.value);
    }
    return values;
}

FramingAmbiguity HTTPMessageHead::Ambiguity() const {
    const std::vector<std::string_view> lengthLines = ValuesOf("content-length");
    if (lengthLines.empty()) return FramingAmbiguity::None;
    std::vector<std::string_view> lengths;
    for (const std::string_view value : lengthLines) {
        for (const std::string_view item : SplitCommaList(value)) lengths.push_back(item);
    }
    if (std::adjacent_find(lengths.begin(), lengths.end(), std::not_equal_to<>()) != lengths.end())
        return FramingAmbiguity::ConflictingContentLengths;
    for (const std::string_view value : ValuesOf("transfer-encoding")) {
        for (const std::string_view item : SplitCommaList(value)) {
            if (EqualsIgnoringAsciiCase<char>(item, "chunked")) return FramingAmbiguity::ContentLengthWithChunked;
        }
    }
    return FramingAmbiguity::None;
}

ContentCoding HTTPMessageHead::ContentEncoding() const { return ReadContentCoding(ValuesOf("content-encoding")); }

}  // namespace pennaro
