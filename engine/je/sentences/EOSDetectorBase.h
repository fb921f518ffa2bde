#pragma once
// The J-to-E engine's own Japanese sentence-end detector: cuts a token
// stream into sentences with the scanners of JapaneseEOSLexer.h, for the
// engine's sentence-end finder (the translation road lets the library cut
// sentences instead).
//
// Word tokens' texts go to the scanner (a text longer than the scanner asks
// for is handed over in parts); every other token is a marker that comes
// out where it stood among the characters, and the scanner's matches come
// out as one-character Word tokens with new ids (a character that came as a
// one-character Word keeps that token). A rule that ends a sentence
// puts an EndOfSentence after the last character of its match that is not
// white space (trailing blanks begin the next sentence). Markers come out in
// the order they were recorded, each once the characters before it are out.
// An EndOfSentence (the scanner's or the stream's) before anything but white
// space and markers is dropped, so no sentence is empty; the end of the
// input ends a sentence with content with a new EndOfSentence, and then
// every call gives EOF.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/je/sentences/JapaneseEOSLexer.h"

namespace pennaro::je {

class EOSDetectorBase {
  public:
    EOSDetectorBase(Producer* upstream, TokenIdAllocator* idAllocator, TokenTextTable* textTable);
    virtual ~EOSDetectorBase() = default;
    EOSDetectorBase(const EOSDetectorBase&) = delete;
    EOSDetectorBase& operator=(const EOSDetectorBase&) = delete;

    // The next sentence: leading blanks and markers, its text and its
    // EndOfSentence; at the end of the input what is left and an EOF.
    std::vector<TokenId> NextSentence();
    // The next token of the detector's output; false with EOF at the end.
    bool NextToken(TokenId& token, bool& endsSentence);

    std::uint32_t CharactersIn() const { return charactersIn_; }
    std::uint32_t CharactersOut() const { return charactersOut_; }
    std::size_t MarkersHeld() const { return markers_.size(); }

  protected:
    virtual int Scan(bool& endsSentence) = 0;
    virtual const char16_t* MatchedText() const = 0;
    virtual std::size_t MatchedLength() const = 0;
    // The scanner's input: the next part of the stream's text.
    int ReadInput(char16_t* buffer, int maximum);

  private:
    void MakeTokens(bool endsSentence);
    bool HasText(TokenId token) const;

    Producer* upstream_;
    std::uint32_t charactersIn_ = 0;
    std::uint32_t charactersOut_ = 0;
    TokenIdAllocator* idAllocator_;
    TokenTextTable* textTable_;
    std::u16string pendingText_;
    std::deque<std::pair<std::uint32_t, TokenId>> markers_;
    std::deque<TokenId> queue_;
    // One-character Word tokens of the stream by their place: a match's
    // character that one of them holds goes out as that token, so a token
    // the chain records (a character reference) keeps its id.
    std::deque<std::pair<std::uint32_t, TokenId>> singles_;
    bool hasContent_ = false;
    bool atEnd_ = false;
};

// Ends sentences at blank lines.
class EOSDetector : public EOSDetectorBase, private ZRJE_EOSLexer {
  public:
    using EOSDetectorBase::EOSDetectorBase;

  protected:
    int Scan(bool& endsSentence) override { return ZRJE_EOSLexer::Scan(endsSentence); }
    const char16_t* MatchedText() const override { return ZRJE_EOSLexer::MatchedText(); }
    std::size_t MatchedLength() const override { return ZRJE_EOSLexer::MatchedLength(); }
    int LexerInput(char16_t* buffer, int max) override { return ReadInput(buffer, max); }
};

// Never ends at line feeds alone; ends at " - " separators.
class EOSDetectorNoEndAtNewlines : public EOSDetectorBase, private ZRJE_EOSLexerNoEndAtNewlines {
  public:
    using EOSDetectorBase::EOSDetectorBase;

  protected:
    int Scan(bool& endsSentence) override { return ZRJE_EOSLexerNoEndAtNewlines::Scan(endsSentence); }
    const char16_t* MatchedText() const override { return ZRJE_EOSLexerNoEndAtNewlines::MatchedText(); }
    std::size_t MatchedLength() const override { return ZRJE_EOSLexerNoEndAtNewlines::MatchedLength(); }
    int LexerInput(char16_t* buffer, int max) override { return ReadInput(buffer, max); }
};

// The detector as a chain stage: hands out the sentence-cut stream.
class JSentenceEnder : public Filter {
  public:
    JSentenceEnder(Producer* upstream, TokenIdAllocator* allocator, TokenTextTable* texts);
    TokenId& Produce(TokenId& out) override;

  protected:
    virtual std::unique_ptr<EOSDetectorBase> MakeDetector();

  private:
    std::deque<TokenId> output_;
    std::unique_ptr<EOSDetectorBase> detector_;
};

class JSentenceEnderNoEndAtNewlines : public JSentenceEnder {
  public:
    using JSentenceEnder::JSentenceEnder;

  protected:
    std::unique_ptr<EOSDetectorBase> MakeDetector() override;
};

}  // namespace pennaro::je
