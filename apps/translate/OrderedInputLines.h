#pragma once
// The command line's inputs read in order as pieces of lines: each TEXT
// operand is one line, each file (or "-", standard input) its lines. A piece
// runs through the next line end or up to a byte limit, whichever comes
// first, so a long line never has to be held whole.
#include <deque>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "apps/translate/TranslateArguments.h"

namespace pennaro {

class OrderedInputLines {
  public:
    OrderedInputLines(std::vector<TranslateInput> inputs, std::istream& standardInput);

    // The next piece (ending with "\n" when it ends its line), at most
    // `limit` bytes; false at the end of all input. A file that cannot be
    // opened throws std::runtime_error naming it.
    bool Next(std::string& piece, std::size_t limit);
    // Puts a piece back in front of the rest.
    void PushBack(std::string piece) { pushedBack_.push_front(std::move(piece)); }

  private:
    bool OpenNext();

    std::vector<TranslateInput> inputs_;
    std::size_t nextInput_ = 0;
    std::istream& standardInput_;
    std::unique_ptr<std::istream> owned_;
    std::istream* current_ = nullptr;
    std::deque<std::string> pushedBack_;
    bool midLine_ = false;  // the last piece handed out did not end its line
};

// Whether a piece is a whole blank line: blanks (space, TAB, CR) and its end.
bool IsBlankLine(const std::string& piece);

}  // namespace pennaro
