#pragma once
// What must hold for any head read from any bytes; shared by the request and
// response head fuzz targets.
#include <string>
#include <string_view>

#include "engine/ej/strings/NarrowStringHelpers.h"
#include "servers/webproxy/CharsetNameTable.h"
#include "servers/webproxy/HTTPMessageHead.h"
#include "servers/webproxy/HTTPTokens.h"
#include "servers/webproxy/RequestDispatcher.h"
#include "servers/webproxy/tests/WebProxyTestKit.h"

namespace pennaro::fuzzing {

inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// As the head lower-cases names for its lookup.
inline std::string Lower(std::string text) {
    LowerCaseFrom(text, 0);
    return text;
}

// The outcome of one read, to compare reads of the same bytes.
struct HeadRead {
    HTTPMessageHead head;
    std::string error;
    std::string rest;  // leftover and what was never read
};

// Reads the bytes in pieces of the given size through a fetcher-like source.
inline HeadRead ReadInPieces(std::string_view bytes, std::size_t piece, const HeadLimits& limits) {
    testing::MemoryByteSource source{std::string(bytes), piece};
    HeadRead read;
    try {
        read.head.ReadFromFetcher(source, limits);
    } catch (const HeadLimitError& error) {
        read.error = HeadLimitKindName(error.WhichLimit());
        Check(error.Status() == 400 || error.Status() == 431);
    }
    read.rest = source.Rest();
    return read;
}

inline void CheckHead(const HeadRead& read, const HeadLimits& limits) {
    const HTTPMessageHead& head = read.head;
    Check(head.BytesRead() <= limits.maxHeadBytes);
    if (!read.error.empty()) return;
    Check(head.Fields().size() <= limits.maxFields);
    Check(head.FirstLine().find_first_of("\r\n") == std::string::npos);
    Check(head.GetMethod().find(' ') == std::string::npos);
    Check(head.GetURL().find(' ') == std::string::npos);
    Check(head.GetHost().find('/') == std::string::npos);
    for (const HeaderField& field : head.Fields()) {
        Check(field.name.find_first_of(":\r\n") == std::string::npos);
        Check(field.value.find_first_of("\r\n") == std::string::npos);
        Check(head.HasHeader(field.name));
    }
    // The lookup answers the first line of each name.
    for (std::size_t i = 0; i < head.Fields().size(); ++i) {
        bool first = true;
        for (std::size_t k = 0; k < i && first; ++k) {
            first = !(head.Fields()[k].name.size() == head.Fields()[i].name.size() &&
                      Lower(head.Fields()[k].name) == Lower(head.Fields()[i].name));
        }
        if (first) Check(head.GetHeader(head.Fields()[i].name) == head.Fields()[i].value);
    }
    Check(head.FullURL().rfind("http://", 0) == 0);
    Check(head.HostCommand() + head.RealHost() == head.GetHost());
    (void)head.Ambiguity();
    (void)head.ContentEncoding();
    if (const auto codePage = ParseContentTypeCharset(head.GetHeader("content-type")))
        Check(CharsetNameFromCodePage(*codePage).has_value());

    // A length reads as its leading digits.
    const std::string length = head.GetHeader("content-length");
    if (!length.empty() && length.size() <= 18 && length.find_first_not_of("0123456789") == std::string::npos)
        Check(LeadingDecimal(length) == std::stoull(length));

    // The heads the proxy writes for it end at their one empty line, keep
    // no hop-by-hop field and say "Connection: close" once; a translated
    // head has no length or transfer coding and names UTF-8.
    for (const std::string& written : {RelayedHead(head), MakeTranslatedResponseHead(head)}) {
        Check(written.find("\r\n\r\n") == written.size() - 4);
        const std::string lower = Lower(written);
        Check(lower.find("\r\nkeep-alive:") == std::string::npos);
        Check(lower.find("\r\nproxy-connection:") == std::string::npos);
        const std::size_t connection = lower.find("\r\nconnection:");
        Check(connection != std::string::npos && connection == lower.rfind("\r\nconnection:"));
        Check(written.compare(written.size() - 23, 23, "\r\nConnection: close\r\n\r\n") == 0);
    }
    const std::string translated = Lower(MakeTranslatedResponseHead(head));
    Check(translated.find("\r\ncontent-length:") == std::string::npos);
    Check(translated.find("\r\ntransfer-encoding:") == std::string::npos);
    if (head.HasHeader("content-type")) Check(translated.find(";charset=utf-8\r\n") != std::string::npos);

    HTTPMessageHead stripped = head;
    stripped.StripCommandFromHost();
    Check(stripped.RealHost() == head.RealHost());
    Check(stripped.GetHost().size() <= head.GetHost().size());

    // Written out and read again, the lines come back (names in any case),
    // unless a line had to be cut.
    testing::RecordingWriter writer;
    bool cut = false;
    for (const HeaderField& field : head.Fields())
        cut |= FormatHeaderLine(field.name, field.value).size() >= AbstractBufferedWriteSocketWrapper::kMaxHeaderLine;
    head.WriteHeaders(writer);
    if (!cut) {
        HeadLimits roomy = limits;
        roomy.maxHeadBytes *= 2;
        roomy.maxLineLength *= 2;
        const HeadRead again = ReadInPieces("X / Y\r\n" + std::string(writer.Buffered()) + "\r\n", 4096, roomy);
        Check(again.error.empty() && again.head.IsComplete());
        Check(again.head.Fields().size() == head.Fields().size());
        for (std::size_t i = 0; i < head.Fields().size(); ++i) {
            Check(Lower(again.head.Fields()[i].name) == Lower(head.Fields()[i].name));
            Check(again.head.Fields()[i].value == head.Fields()[i].value);
        }
    }
}

// Piece sizes change nothing: the same head or the same error, and the same
// bytes left for the body.
inline void CheckSameRead(const HeadRead& a, const HeadRead& b) {
    Check(a.error == b.error);
    if (!a.error.empty()) return;
    Check(a.head.IsComplete() == b.head.IsComplete());
    Check(a.head.FirstLine() == b.head.FirstLine());
    Check(a.head.Fields() == b.head.Fields());
    Check(a.head.GetHost() == b.head.GetHost() && a.head.GetPath() == b.head.GetPath() &&
          a.head.GetPort() == b.head.GetPort());
    Check(a.rest == b.rest);
}

// Input: the first byte picks the piece size and whether the caps are the
// defaults or small ones; the rest is the head.
inline void FuzzHead(const std::uint8_t* data, std::size_t size, std::string_view prefix) {
    if (size == 0) return;
    const std::size_t piece = 1 + data[0] % 64;
    HeadLimits limits;
    if (data[0] & 0x80) {
        limits.maxHeadBytes = 512;
        limits.maxLineLength = 64;
        limits.maxFields = 4;
    }
    const std::string bytes = std::string(prefix) + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const HeadRead whole = ReadInPieces(bytes, bytes.size() + 1, limits);
    const HeadRead pieces = ReadInPieces(bytes, piece, limits);
    CheckHead(whole, limits);
    CheckHead(pieces, limits);
    CheckSameRead(whole, pieces);
}

}  // namespace pennaro::fuzzing
