#pragma once
// Character streams over a caller's ITranslationSource for both engines' side
// services (sentence-end finding, context building and the like): one Word
// token per character of the text the source delivers, then EOF (the same id
// with its type changed) once ReadCharacters gives an empty text.
//
//   MyStreamSrc                        the chunks as delivered
//   MyStreamSrcWithNativeToNL          line ends folded: CR LF and a lone CR
//                                      become LF, also when the CR and the LF
//                                      arrive in two chunks
//   ResettableStreamSrcWithNativeToNL  as above, keeping the text read so far
//                                      so the reader may move back within it
//
// A NUL in a chunk reads as a blank, as the translation chains read it, so
// nothing after it is lost. A failing ReadCharacters is thrown as its
// HRESULT. The source is held for the stream's life.
#include <cstddef>
#include <string>

#include "engine/common/PipelineStages.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

struct ITranslationSource;

class MyStreamSrc : public Producer {
public:
    // Throws E_FAIL for a null source and E_NOINTERFACE for an object that
    // is no ITranslationSource.
    explicit MyStreamSrc(IUnknown* source);
    ~MyStreamSrc() override;
    MyStreamSrc(const MyStreamSrc&) = delete;
    MyStreamSrc& operator=(const MyStreamSrc&) = delete;

    TokenId& Produce(TokenId& out) override;

protected:
    // Makes characters available at the read position, or leaves none there
    // at the end of the source.
    virtual void Refill();
    // The source's next chunk; NULs read as blanks.
    std::u16string ReadChunk();

    std::u16string buffer_;
    std::size_t readPosition_ = 0;

private:
    ComPtr<ITranslationSource> source_;
};

class MyStreamSrcWithNativeToNL : public MyStreamSrc {
public:
    using MyStreamSrc::MyStreamSrc;

protected:
    void Refill() override;
    // The next chunk with its line ends folded; a chunk that was only the LF
    // of a CR LF pair is passed over, so it never reads as the end.
    std::u16string ReadFoldedChunk();

private:
    bool previousEndedWithCR_ = false;
};

class ResettableStreamSrcWithNativeToNL : public MyStreamSrcWithNativeToNL {
public:
    using MyStreamSrcWithNativeToNL::MyStreamSrcWithNativeToNL;

    // Positions count characters of the folded text held in the buffer.
    std::size_t ReadPosition() const { return readPosition_; }
    // At most the end of what is held.
    void SetReadPosition(std::size_t position);
    std::size_t HeldCharacters() const { return buffer_.size(); }
    // The held character at position (which must be held).
    char16_t HeldCharacter(std::size_t position) const { return buffer_[position]; }
    // Drops the first `count` held characters (at most the read position);
    // every position moves back by count.
    void DiscardFront(std::size_t count);

protected:
    void Refill() override;
};

}  // namespace pennaro
