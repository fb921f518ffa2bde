#pragma once
// Japanese lines to English through the J-to-E engine's wrapper, as the
// command line needs them: the engine's start-up runs when the first line
// arrives (never for English-only input), then every line is translated
// with the engine's default preferences, its sentences (as the library cuts
// them) joined by one space.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

class ErrorLines;

class JapaneseLines {
  public:
    // Reports go to `err`; with `alignment`, each word pair is printed there.
    JapaneseLines(std::ostream& err, std::ostream* alignment);
    ~JapaneseLines();
    JapaneseLines(const JapaneseLines&) = delete;
    JapaneseLines& operator=(const JapaneseLines&) = delete;

    // The English of `line` (without its end; `lineNumber` from 1 and
    // `offset`, its UTF-16 offset in the whole input, for messages and the
    // alignment). An all-ASCII line comes back as it is. False after a
    // failure, which was reported on `err`.
    bool Translate(std::u16string_view line, std::size_t lineNumber, std::size_t offset,
                   std::u16string& english);

  private:
    bool Prepare();

    std::ostream& err_;
    std::ostream* alignment_;
    ComPtr<ErrorLines> errors_;
    ComPtr<IDispatch> preferences_;
    bool prepared_ = false;
};

// A preference set holding the J-to-E engine's defaults.
ComPtr<IDispatch> MakeJeDefaultPreferences();

}  // namespace pennaro
