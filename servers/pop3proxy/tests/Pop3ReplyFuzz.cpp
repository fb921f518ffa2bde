// Server bytes fed in arbitrary segments through the line splitter and the
// reply reader. The first byte picks the kind of reply and the copy limit;
// each following byte below 8 cuts a segment there. The lines joined again
// with CR LF must give back the bytes fed up to the last CR LF, and a copy
// of a retrieved mail must be the un-stuffed lines of its reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "servers/pop3proxy/Pop3Reply.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    if (size == 0) return 0;
    const Pop3Relay relays[] = {Pop3Relay::SingleLine, Pop3Relay::MultiLine, Pop3Relay::Retrieve};
    const Pop3Relay relay = relays[data[0] % 3];
    const std::size_t limit = (data[0] >> 2) * 16u;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    Pop3LineSplitter splitter;
    Pop3ReplyReader reader(relay, limit);
    std::vector<std::string> lines;
    std::vector<std::string> replyLines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && static_cast<std::uint8_t>(bytes[i]) >= 8) continue;
        splitter.Feed(std::string_view(bytes).substr(start, i - start));
        start = i;
        while (auto line = splitter.NextLine()) {
            lines.push_back(*line);
            if (!reader.IsComplete()) {
                replyLines.push_back(*line);
                reader.TakeLine(*line);
            }
        }
    }
    std::string joined;
    for (const std::string& line : lines) joined += line + "\r\n";
    Check(bytes.compare(0, joined.size(), joined) == 0);
    Check(joined.size() + splitter.PendingBytes() == bytes.size());

    if (auto copy = reader.TakeMailCopy()) {
        Check(relay == Pop3Relay::Retrieve && replyLines.size() == copy->size() + 2);
        std::size_t octets = 0;
        for (std::size_t i = 0; i < copy->size(); ++i) {
            const std::string& sent = replyLines[i + 1];
            Check((*copy)[i] == (sent.size() > 1 && sent[0] == '.' ? sent.substr(1) : sent));
            octets += sent.size() + 2;
        }
        Check(octets <= limit);
    }
    return 0;
}
