#include "platform/led/ChunkedArrayTextStore.h"

#include <algorithm>
#include <stdexcept>

namespace pennaro::Led {

ChunkedArrayTextStore::ChunkedArrayTextStore(std::size_t chunkSize) : fChunkSize(std::max<std::size_t>(chunkSize, 1)) {}

std::pair<std::size_t, std::size_t> ChunkedArrayTextStore::Locate(std::size_t position) const {
    std::size_t chunk = 0;
    while (chunk < fChunks.size() && position > fChunks[chunk].size()) {
        position -= fChunks[chunk].size();
        ++chunk;
    }
    return {chunk, position};
}

void ChunkedArrayTextStore::CopyOut(std::size_t from, std::size_t count, char16_t* buffer) const {
    if (from > fLength || count > fLength - from) throw std::out_of_range("text range outside the store");
    auto [chunk, offset] = Locate(from);
    while (count > 0) {
        const std::u16string& c = fChunks[chunk];
        const std::size_t n = std::min(count, c.size() - offset);
        std::copy_n(c.data() + offset, n, buffer);
        buffer += n;
        count -= n;
        ++chunk;
        offset = 0;
    }
}

void ChunkedArrayTextStore::ReplaceWithoutUpdate(std::size_t from, std::size_t to, std::u16string_view text) {
    if (from > to || to > fLength) throw std::out_of_range("replaced range outside the store");
    if (fChunks.empty()) {
        fChunks.emplace_back();
    }
    const auto [first, firstOffset] = Locate(from);
    auto [last, lastOffset] = Locate(to);
    if (last >= fChunks.size()) {  // only for an empty store
        last = fChunks.size() - 1;
        lastOffset = fChunks[last].size();
    }
    // The touched chunks become: the head of the first, the new text, the
    // tail of the last; cut again into chunks of at most fChunkSize.
    std::u16string joined;
    joined.reserve(firstOffset + text.size() + (fChunks[last].size() - lastOffset));
    joined.append(fChunks[first], 0, firstOffset);
    joined.append(text);
    joined.append(fChunks[last], lastOffset);
    std::vector<std::u16string> pieces;
    for (std::size_t at = 0; at < joined.size(); at += fChunkSize) {
        pieces.push_back(joined.substr(at, fChunkSize));
    }
    fChunks.erase(fChunks.begin() + static_cast<std::ptrdiff_t>(first),
                  fChunks.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    fChunks.insert(fChunks.begin() + static_cast<std::ptrdiff_t>(first), pieces.begin(), pieces.end());
    fLength = fLength - (to - from) + text.size();
}

}  // namespace pennaro::Led
