#pragma once
// The head of one HTTP message as the web servers see it: a browser's request
// read from its socket, or a web server's response read from a fetcher.
//
// The head is read line by line up to the empty line (LF or CR LF; a CR
// anywhere in a line is dropped) within the caps of HeadLimits, which raise
// HeadLimitError; a peer that closes before the empty line leaves the head
// as far as it came, without an error. The first line is split into three
// words (request: method, target, version; response: version, status code,
// reason phrase with its blanks); host, path and port come from the target.
//
// Every header line is kept in arrival order with its name as received
// (repeated names such as Set-Cookie included); beside the lines, a lookup
// by lower-case name answers the first value of each name.
//
// The web servers carry commands in the host of the URLs they hand out: a
// command word and "|" in front of the real host ("%7C" reads as "|").
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/LineReader.h"
#include "platform/net/Socket.h"
#include "servers/webproxy/BufferedWriteSocketWrapper.h"
#include "servers/webproxy/ContentCoding.h"
#include "servers/webproxy/HTTPHeadLimits.h"

namespace pennaro {

// Where a response head comes from: a reader that can take back what was
// read past the head (the fetcher of a page).
class PutBackByteSource {
public:
    // At most size bytes; 0 at the end. Errors pass through the head reader.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // The bytes are read again, before anything else, by the next Read.
    virtual void PutBack(std::string bytes) = 0;

protected:
    ~PutBackByteSource() = default;
};

struct HeaderField {
    std::string name;  // as received
    std::string value;

    bool operator==(const HeaderField&) const = default;
};

// How a head tells where its body ends, when it tells it twice over.
enum class FramingAmbiguity {
    None,
    ConflictingContentLengths,  // two Content-Length values that differ
    ContentLengthWithChunked,   // Content-Length beside Transfer-Encoding: chunked
};

class HTTPMessageHead {
public:
    // Reads the head from a socket; the bytes read past the empty line (the
    // start of the body), or the unfinished last line when the peer closed
    // before it, come back. SocketError for a failing socket.
    std::string ReadFromSocket(Socket& socket, const HeadLimits& limits = {});
    // The same from a fetcher; what was read past the head goes back to it.
    void ReadFromFetcher(PutBackByteSource& fetcher, const HeadLimits& limits = {});
    // The same from lines; the reader's caps are set from the limits by the
    // two readers above.
    std::string ReadFrom(LineReader& reader, const HeadLimits& limits);

    // The empty line that ends a head was read.
    bool IsComplete() const { return state_ == State::Complete; }
    // The bytes the last read took from its source (head and leftover).
    std::size_t BytesRead() const { return bytesRead_; }

    const std::string& FirstLine() const { return firstLine_; }
    // A request's method; a response's protocol version.
    const std::string& GetMethod() const { return method_; }
    // A request's target without a leading "/"; a response's status code.
    const std::string& GetURL() const { return url_; }
    // A request's protocol version; a response's reason phrase.
    const std::string& GetVersion() const { return version_; }
    const std::string& GetHost() const { return host_; }
    const std::string& GetPath() const { return path_; }
    std::int32_t GetPort() const { return port_; }

    // Every header line in arrival order.
    const std::vector<HeaderField>& Fields() const { return fields_; }
    // The first value of the name, any letter case; empty when absent.
    std::string GetHeader(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // Takes every line of the name (any letter case) out of the head.
    void RemoveHeader(std::string_view name);
    // Adds a line when the head has none of that name; an existing one keeps
    // its value.
    void SetHeader(std::string_view name, std::string_view value);
    // Every line, in arrival order, through WriteHeaderLine; neither the
    // first line nor the empty line.
    void WriteHeaders(AbstractBufferedWriteSocketWrapper& writer) const;

    // host [":" port when not 80] path
    std::string HostPortPath() const;
    std::string FullURL() const;
    // The host after its last "|", the whole host when it has none.
    std::string RealHost() const;
    // The host up to and with its last "|"; empty when it has none.
    std::string HostCommand() const;
    std::string RealHostPortPath() const;
    // Takes the first command word and its "|" out of the host, the first
    // line and the URL (where each holds it).
    void StripCommandFromHost();
    // Puts `host` in place of the host in the host, the first line and the
    // URL (where each holds it).
    void SetHostText(const std::string& host);

    FramingAmbiguity Ambiguity() const;
    ContentCoding ContentEncoding() const;

private:
    enum class State { FirstLine, Fields, Complete };

    void Clear();
    void AcceptLine(std::string line, const HeadLimits& limits);
    void ParseFirstLine(const std::string& line);
    void ParseFieldLine(const std::string& line);
    std::string WithPort(const std::string& host) const;
    std::vector<std::string_view> ValuesOf(std::string_view lowerName) const;

    State state_ = State::FirstLine;
    std::size_t bytesRead_ = 0;
    std::size_t fieldLines_ = 0;
    std::string firstLine_;
    std::string method_;
    std::string url_;
    std::string version_;
    std::string host_;
    std::string path_;
    std::int32_t port_ = 80;
    std::vector<HeaderField> fields_;
    std::map<std::string, std::string, std::less<>> firstValues_;  // by lower-case name
};

}  // namespace pennaro
