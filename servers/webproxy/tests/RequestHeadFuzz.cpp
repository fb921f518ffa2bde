// A browser's request head, read from any bytes in any pieces, and the
// HTTP/1.0 request a fetch would send for it.
#include "servers/webproxy/OutgoingRequest.h"
#include "servers/webproxy/tests/HeadFuzzChecks.h"

namespace {

using pennaro::fuzzing::Check;
using pennaro::fuzzing::Lower;

// Whatever the head holds, the rewrite keeps its promises: a request line of
// at most 8191 bytes, one "Connection: close", none of the names that are
// never passed on, proxy credentials only towards the outer proxy, a host
// without a command, and the body last.
void CheckRewrite(const pennaro::HTTPMessageHead& head, bool outer) {
    const std::string body = "\r\nBODY\r\n";
    pennaro::testing::RecordingWriter writer;
    pennaro::WriteOutgoingRequest(writer, head, body, outer);
    const std::string written(writer.Buffered());
    const std::string line = pennaro::OutgoingRequestLine(head, outer);
    Check(line.size() <= pennaro::kMaxOutgoingRequestLine);
    Check(written.rfind(line, 0) == 0);
    Check(written.size() >= line.size() + body.size() + 2);
    Check(written.compare(written.size() - body.size() - 2, std::string::npos, "\r\n" + body) == 0);
    if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) return;  // cut: no line end

    std::size_t connections = 0;
    std::size_t at = line.size();
    for (;;) {
        const std::size_t end = written.find("\r\n", at);
        Check(end != std::string::npos);
        if (end == at) break;  // the empty line
        const std::string field = written.substr(at, end - at);
        const std::size_t colon = field.find(':');
        Check(colon != std::string::npos);
        const std::string name = Lower(field.substr(0, colon));
        const std::string value = field.substr(std::min(field.size(), colon + 2));
        if (name == "connection") {
            ++connections;
            Check(value == "close");
        }
        Check(name != "proxy-connection" && name != "keep-alive" && name != "accept-encoding");
        Check(outer || name != "proxy-authorization");
        if (name == "host") Check(value.find('|') == std::string::npos);
        at = end + 2;
    }
    Check(connections == 1);
    Check(written.size() == at + 2 + body.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pennaro::fuzzing::FuzzHead(data, size, "");
    if (size == 0) return 0;
    pennaro::testing::MemoryByteSource source(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    pennaro::HTTPMessageHead head;
    try {
        head.ReadFromFetcher(source);
    } catch (const pennaro::HeadLimitError&) {
        return 0;
    }
    CheckRewrite(head, false);
    CheckRewrite(head, true);
    return 0;
}
