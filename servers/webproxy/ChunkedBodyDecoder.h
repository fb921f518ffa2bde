#pragma once
// Decodes a body sent in chunks ("Transfer-Encoding: chunked"), a piece at a
// time: bytes come in pieces of any size, the data of the chunks goes out.
//
//   size in hex [";" extensions] CR LF, data, CR LF, ... "0" CR LF,
//   trailer lines, empty line
//
// Size and trailer lines may end in LF alone; the data of a chunk must be
// followed by CR LF. Trailer fields are read and dropped. A malformed body
// is a ChunkedBodyError, after which the decoder takes nothing more.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pennaro {

class ChunkedBodyError : public std::runtime_error {
public:
    enum class Kind {
        BadSize,          // no hex digit, or something else before the line end
        SizeTooLarge,     // a chunk past kMaxChunkSize
        MissingDataEnd,   // the data of a chunk not followed by CR LF
        LineTooLong,      // a size or trailer line past its cap
        TrailerTooLarge,  // the trailer past its cap
    };
    ChunkedBodyError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind WhichError() const { return kind_; }

private:
    Kind kind_;
};

struct ChunkedLimits {
    std::size_t maxLineLength = 8 * 1024;     // a size line with its extensions, a trailer line
    std::size_t maxTrailerBytes = 64 * 1024;  // every trailer line together
};

class ChunkedBodyDecoder {
public:
    static constexpr std::uint64_t kMaxChunkSize = std::uint64_t{1} << 40;

    explicit ChunkedBodyDecoder(ChunkedLimits limits = {}) : limits_(limits) {}

    // Appends the data the bytes complete to out; returns how many bytes it
    // took, which is less than given only once the body has ended (the rest
    // follows the body). Throws ChunkedBodyError.
    std::size_t Decode(std::string_view bytes, std::string& out);

    // The last chunk and the trailer have been read.
    bool Finished() const { return state_ == State::Done; }
    bool Failed() const { return state_ == State::Failed; }

private:
    enum class State { Size, AfterSize, Extension, SizeLineEnd, Data, DataCr, DataLf, Trailer, Done, Failed };

    [[noreturn]] void Fail(ChunkedBodyError::Kind kind, const char* what);
    void EndSizeLine();
    void CountLineByte();

    ChunkedLimits limits_;
    State state_ = State::Size;
    std::uint64_t size_ = 0;        // of the chunk being read
    std::size_t digits_ = 0;        // hex digits of the size line
    std::size_t lineBytes_ = 0;     // of the current size or trailer line
    std::size_t trailerBytes_ = 0;
    bool trailerLineEmpty_ = true;  // no byte yet in the current trailer line
};

}  // namespace pennaro
