#pragma once
// Japanese lines to English through the J-to-E engine, as the command line
// needs them: the engine is made (or the registered engine server
// activated) when the first Japanese line arrives (never for English-only
// input); one made in this process first runs the start-up that publishes
// the translation library's folders; every line then goes to it
// over a memory source, the library cutting it into sentences. The blank the
// engine ends each translation with is dropped. A line is a failure when the
// engine reported a severe error while translating it: it comes back as it
// was, with a message on the error stream.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro {

class ErrorLines;
class JapaneseSentenceSink;

class JapaneseLines {
  public:
    // Reports go to `err`; with `alignment`, each word pair is printed there.
    // With `mayUseServer` the registered engine server translates when it
    // can be reached (CommandLineEngine.h), else this process's own engine.
    JapaneseLines(std::ostream& err, std::ostream* alignment, bool mayUseServer);
    ~JapaneseLines();
    JapaneseLines(const JapaneseLines&) = delete;
    JapaneseLines& operator=(const JapaneseLines&) = delete;

    // The English of `line` (without its end; `lineNumber` from 1 and
    // `offset`, its UTF-16 offset in the whole input, for messages and the
    // alignment). An all-ASCII line comes back as it is. False after a
    // failure, which was reported on `err`.
    bool Translate(std::u16string_view line, std::size_t lineNumber, std::size_t offset,
                   std::u16string& english);

    // A whole page (HTML or SGML, as `preferences` say, each tag and value
    // put into the engine's preferences first) through the engine's markup
    // chain: its markup kept, its text in English. False after a failure,
    // reported on `err` with the page's number (from 1).
    bool TranslatePage(std::u16string_view page, const std::vector<std::pair<std::string, std::string>>& preferences,
                       std::size_t pageNumber, std::u16string& english);

  private:
    void Prepare();
    // The engine's English of the line, printing the alignment when asked.
    std::u16string TranslateLine(std::u16string_view line, std::size_t offset);

    std::ostream& err_;
    std::ostream* alignment_;
    ComPtr<ErrorLines> errors_;
    ComPtr<ITranslationEngine3> engine_;
    bool joined_ = false;  // this thread joined the multithreaded apartment
    bool mayUseServer_;
};

}  // namespace pennaro
