#pragma once
// How the J-to-E engine reads its source one sentence at a time on the
// translation road, letting the translation library decide where each
// Japanese sentence ends. Characters come from an input stream (the client's
// text source, or a string); a run of up to 4096 of them (fewer at the first
// CR LF CR LF, or at the end of the source) goes to the library's
// segmentation, and the stream is moved to just after the sentence that came
// back.
//
// The stream keeps the characters of the current sentence and what was read
// ahead; once more than 4000 characters lie before the mark of a new
// sentence, the oldest 2000 are discarded (positions move with them).
//
// Markup (the preferences HTML or SGML on) is read through the markup
// sentence-end chain (SGMLEOSDetectorChain) with the library's sentence
// ender in it: the sentence comes back with its tags as written.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/TokenId.h"

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {
class Producer;
}

namespace pennaro::je {

class SentenceLexer {
  public:
    // The source has no further sentence.
    class EOFException {};

    class InputCharStream {
      public:
        virtual ~InputCharStream() = default;

        // The next character, or 0 at the end of the source (one Fill is
        // tried first when everything read is used up).
        char16_t GetChar();
        // A new sentence starts at the read position (the only place where
        // read text is discarded).
        void MarkStart();
        // The read position `count` characters after the mark, which moves
        // there.
        void SeekFromMark(std::size_t count);

        // For tests: what the stream holds, and its positions in it.
        std::size_t HeldCharacters() const { return buffer_.size(); }
        std::size_t MarkOffset() const { return mark_; }
        std::size_t ReadOffset() const { return readPosition_; }

      protected:
        // Appends more characters to the buffer (nothing at the end).
        virtual void Fill() = 0;

        std::u16string buffer_;

      private:
        std::size_t readPosition_ = 0;
        std::size_t mark_ = 0;
    };

    // The characters of a string, then the end.
    class InputCharStreamFromString : public InputCharStream {
      public:
        explicit InputCharStreamFromString(std::u16string text) { buffer_ = std::move(text); }

      protected:
        void Fill() override {}
    };

    // The client's source: each Fill reads one chunk, through
    // IPOSSettingTranslationSource::ReadSentence (its part-of-speech arrays
    // dropped) when the source offers it, else ITranslationSource::
    // ReadCharacters; the text counts up to its first NUL. A source with
    // neither throws E_NOINTERFACE, a failing read its HRESULT (as `long`s).
    class InputCharStreamFromDispatch : public InputCharStream {
      public:
        // A null source throws E_INVALIDARG.
        explicit InputCharStreamFromDispatch(IDispatch* source);

      protected:
        void Fill() override;

      private:
        ComPtr<IDispatch> source_;
    };

    SentenceLexer(IDispatch* preferences, IDispatch* errorInterface);

    // A stream over `source` with its first `skip` characters read and
    // dropped.
    std::unique_ptr<InputCharStream> OpenSourceStream(IDispatch* source, std::size_t skip);
    // The next sentence of the stream, which then stands just after it.
    // Throws EOFException at the end of the source.
    std::u16string ReadNextSentence(InputCharStream& stream);
    // The plain-text step of ReadNextSentence (the stream is read ahead, not
    // moved back): the library's first sentence of the run read. Throws
    // EOFException when nothing could be read.
    std::u16string ReadPlainSentence(InputCharStream& stream);

    // The next sentence of a token stream, as the library cuts the text of
    // its tokens: tokens from `pending` first, then from `upstream`, up to
    // an EndOfSentence or EOF (leading EndOfSentence tokens before any text
    // but white space are dropped); the result ends with the token at which
    // the texts reach the library's first sentence, and the tokens after it
    // go back to `pending`. A stretch without text but white space comes
    // back whole. Throws EOFException when there are no tokens left.
    std::vector<TokenId> NextSentenceTokens(Producer& upstream, std::vector<TokenId>& pending);

    // The markup step of ReadNextSentence: the next sentence of the stream
    // as the markup chain with the scheme `schemeName` finds it. Throws
    // EOFException when there is none.
    std::u16string ReadMarkupSentence(InputCharStream& stream, const std::string& schemeName);

    // Characters of the plain sentences read so far.
    std::uint32_t CharactersConsumed() const { return charactersConsumed_; }

  private:
    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> errorInterface_;
    std::uint32_t charactersConsumed_ = 0;
};

// How far the plain reader looks ahead for one sentence.
inline constexpr std::size_t kPlainSentenceLookAhead = 4096;

}  // namespace pennaro::je
