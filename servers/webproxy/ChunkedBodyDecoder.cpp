#include "servers/webproxy/ChunkedBodyDecoder.h"

#include <algorithm>

namespace pennaro {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void ChunkedBodyDecoder::Fail(ChunkedBodyError::Kind kind, const char* what) {
    state_ = State::Failed;
    throw ChunkedBodyError(kind, what);
}

void ChunkedBodyDecoder::CountLineByte() {
    if (++lineBytes_ > limits_.maxLineLength) Fail(ChunkedBodyError::Kind::LineTooLong, "chunk line too long");
}

void ChunkedBodyDecoder::EndSizeLine() {
    if (digits_ == 0) Fail(ChunkedBodyError::Kind::BadSize, "chunk size missing");
    lineBytes_ = 0;
    trailerLineEmpty_ = true;
    state_ = size_ == 0 ? State::Trailer : State::Data;
}

std::size_t ChunkedBodyDecoder::Decode(std::string_view bytes, std::string& out) {
    if (state_ == State::Failed) throw ChunkedBodyError(ChunkedBodyError::Kind::BadSize, "chunked body already failed");
    std::size_t at = 0;
    while (at < bytes.size() && state_ != State::Done) {
        if (state_ == State::Data) {
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size_, bytes.size() - at));
            out.append(bytes.substr(at, take));
            at += take;
            size_ -= take;
            if (size_ == 0) state_ = State::DataCr;
            continue;
        }
        const char c = bytes[at++];
        switch (state_) {
            case State::Size: {
                const int digit = HexValue(c);
                if (digit >= 0) {
                    CountLineByte();
                    size_ = size_ * 16 + static_cast<std::uint64_t>(digit);
                    ++digits_;
                    if (size_ > kMaxChunkSize) Fail(ChunkedBodyError::Kind::SizeTooLarge, "chunk size too large");
                    break;
                }
                if (digits_ == 0) Fail(ChunkedBodyError::Kind::BadSize, "chunk size is not hexadecimal");
                state_ = State::AfterSize;
                [[fallthrough]];
            }
            case State::AfterSize:
                if (c == ';') {
                    CountLineByte();
                    state_ = State::Extension;
                } else if (c == ' ' || c == '\t') {
                    CountLineByte();
                } else if (c == '\r') {
                    state_ = State::SizeLineEnd;
                } else if (c == '\n') {
                    EndSizeLine();
                } else {
                    Fail(ChunkedBodyError::Kind::BadSize, "unexpected byte after the chunk size");
                }
                break;
            case State::Extension:
                if (c == '\r') {
                    state_ = State::SizeLineEnd;
                } else if (c == '\n') {
                    EndSizeLine();
                } else {
                    CountLineByte();
                }
                break;
            case State::SizeLineEnd:
                if (c != '\n') Fail(ChunkedBodyError::Kind::BadSize, "CR without LF in a chunk size line");
                EndSizeLine();
                break;
            case State::DataCr:
                if (c != '\r') Fail(ChunkedBodyError::Kind::MissingDataEnd, "chunk data not followed by CR LF");
                state_ = State::DataLf;
                break;
            case State::DataLf:
                if (c != '\n') Fail(ChunkedBodyError::Kind::MissingDataEnd, "chunk data not followed by CR LF");
                size_ = 0;
                digits_ = 0;
                lineBytes_ = 0;
                state_ = State::Size;
                break;
            case State::Trailer:
                if (c == '\n') {
                    if (trailerLineEmpty_) {
                        state_ = State::Done;
                    } else {
                        lineBytes_ = 0;
                        trailerLineEmpty_ = true;
                    }
                } else if (c != '\r') {
                    // Trailer fields are not used: only counted.
                    trailerLineEmpty_ = false;
                    CountLineByte();
                    if (++trailerBytes_ > limits_.maxTrailerBytes)
                        Fail(ChunkedBodyError::Kind::TrailerTooLarge, "chunk trailer too large");
                }
                break;
            case State::Data:
            case State::Done:
            case State::Failed:
                break;
        }
    }
    return at;
}

}  // namespace pennaro
