#pragma once
// The documents' text store: the text in chunks of at most a fixed number
// of characters, so that an edit moves at most two chunks' worth of text
// besides what it inserts.
#include "platform/led/TextStore.h"

namespace pennaro::Led {

class ChunkedArrayTextStore : public TextStore {
public:
    static constexpr std::size_t kDefaultChunkSize = 4096;
    explicit ChunkedArrayTextStore(std::size_t chunkSize = kDefaultChunkSize);

    std::size_t GetLength() const override { return fLength; }
    void CopyOut(std::size_t from, std::size_t count, char16_t* buffer) const override;
    std::size_t GetChunkCount() const { return fChunks.size(); }

protected:
    void ReplaceWithoutUpdate(std::size_t from, std::size_t to, std::u16string_view text) override;

private:
    // The chunk holding `position` and the offset in it; a position at the
    // end of a chunk is found in that chunk.
    std::pair<std::size_t, std::size_t> Locate(std::size_t position) const;

    std::size_t fChunkSize;
    std::size_t fLength = 0;
    std::vector<std::u16string> fChunks;  // none empty
};

}  // namespace pennaro::Led
