#pragma once
// The scanners of the J-to-E sentence-end detector, written by hand over the
// engine's 16-bit scanner base (see JapaneseEOSRules.md): at each position
// every rule that can match is tried, the longest match wins, then the
// earlier rule. Scan answers the rule's number after one match (0 at the end
// of the input) and whether the rule ends a sentence.
//
//   ZRJE_EOSLexer                  ends sentences at blank lines (plain text);
//   ZRJE_EOSLexerNoEndAtNewlines   never at line feeds alone, but at the
//                                  " - " separators (inside markup).
#include <cstddef>

#include "engine/common/FlexLexer.h"

namespace pennaro::je {

class JapaneseEOSLexer : public FlexLexer {
  public:
    int Scan(bool& endsSentence);
    const char16_t* MatchedText() const { return YYText(); }
    std::size_t MatchedLength() const { return YYLeng(); }

  protected:
    explicit JapaneseEOSLexer(bool endAtNewlines) : endAtNewlines_(endAtNewlines) {}

  private:
    bool endAtNewlines_;
};

class ZRJE_EOSLexer : public JapaneseEOSLexer {
  protected:
    ZRJE_EOSLexer() : JapaneseEOSLexer(true) {}
};

class ZRJE_EOSLexerNoEndAtNewlines : public JapaneseEOSLexer {
  protected:
    ZRJE_EOSLexerNoEndAtNewlines() : JapaneseEOSLexer(false) {}
};

// The character classes of the rules.
bool IsFinalMark(int c);    // 。？！
bool IsClosingMark(int c);  // 」）｝］
bool IsRuleSpace(int c);    // U+0020, U+3000
bool IsShape(int c);        // U+25A0-U+25FF

}  // namespace pennaro::je
