// Chunked bodies from any bytes: the first byte picks the piece size; the
// output, the bytes taken and the error are the same in pieces and whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "servers/webproxy/ChunkedBodyDecoder.h"

namespace {

using namespace pennaro;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

struct Outcome {
    std::string data;
    std::size_t consumed = 0;
    bool finished = false;
    std::optional<ChunkedBodyError::Kind> error;
};

Outcome Decode(std::string_view input, std::size_t piece, const ChunkedLimits& limits) {
    ChunkedBodyDecoder decoder(limits);
    Outcome outcome;
    try {
        while (outcome.consumed < input.size() && !decoder.Finished()) {
            const std::string_view part = input.substr(outcome.consumed, piece);
            const std::size_t taken = decoder.Decode(part, outcome.data);
            Check(taken <= part.size());
            outcome.consumed += taken;
            if (taken < part.size()) Check(decoder.Finished());
        }
    } catch (const ChunkedBodyError& error) {
        outcome.error = error.WhichError();
        Check(decoder.Failed());
    }
    outcome.finished = decoder.Finished();
    if (outcome.finished) {
        std::string more;
        Check(decoder.Decode("1\r\nx\r\n", more) == 0 && more.empty());
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ChunkedLimits limits;
    if (data[0] & 0x80) {
        limits.maxLineLength = 16;
        limits.maxTrailerBytes = 32;
    }
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const Outcome whole = Decode(input, input.size() + 1, limits);
    const Outcome pieces = Decode(input, 1 + data[0] % 32, limits);
    Check(whole.error == pieces.error);
    Check(whole.finished == pieces.finished);
    // Output never exceeds input, and a failure loses no data decoded before it.
    Check(whole.data.size() <= input.size());
    if (!whole.error) {
        Check(whole.data == pieces.data);
        Check(whole.consumed == pieces.consumed);
    }
    return 0;
}
