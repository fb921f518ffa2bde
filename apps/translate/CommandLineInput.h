#pragma once
// The command line's input cut into translation jobs. The inputs (texts and
// files, UTF-8) are read in order, one line at a time, never more than a
// job's cap of a line at once, so memory stays bounded whatever the input.
//
// Each job's text is handed over in chunks of one line. A line's end (and
// any blank lines after it) is handed at the front of the next line's chunk,
// so that a chunk ends where its line's text ends and the line ends between
// lines stay leading blanks of the next sentence; the line ends after a
// job's last line are never handed over: the caller writes them
// (PendingLineEnds). A last line without a line end gets one. A job ends:
//   - once `threshold` bytes went into it, after the next whole line (line
//     mode) or at the next blank line (prose: a mere line end may be inside
//     a sentence, a blank line always ends one);
//   - when the next line would take it past `cap`: the line is cut at its
//     last blank before the cap (or, in a word longer than the cap, at the
//     cap) and the rest begins the next job.
// Invalid UTF-8 reads as U+FFFD; CR LF line ends are handed on as they are.
//
// With whole pages (HTML and SGML), each input is one job whatever its size
// (a later job would start outside the page's open elements), handed over
// in pieces with all its line ends; an input over `cap` bytes is refused as
// its job starts (std::runtime_error naming the limit), before any of it is
// handed over.
#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "apps/translate/TranslateArguments.h"

namespace pennaro {

// Opens one input: a text as a stream of itself and a line end, "-" as
// `standardInput`, a file (std::runtime_error naming it when it cannot be
// read). `owned` holds what was opened here.
std::istream* OpenTranslateInput(const TranslateInput& input, std::istream& standardInput,
                                 std::unique_ptr<std::istream>& owned);

class CommandLineInput {
  public:
    // `standardInput` is read for the input "-". A file that cannot be
    // opened throws std::runtime_error naming it when it is reached.
    CommandLineInput(std::vector<TranslateInput> inputs, std::istream& standardInput, bool prose,
                     JobLimits limits, bool wholePages = false);

    // Counts `lines` input lines and `units` UTF-16 units as read before the
    // first: for a run over one part of a larger input. Before the first job.
    void StartAt(std::size_t lines, std::size_t units) {
        lines_ = lines;
        jobStart_ = units;
    }

    // Begins the next job: false when no input is left.
    bool StartJob();
    // The next chunk of the current job; "" once the job is complete.
    std::u16string NextChunk();

    // The current job's text so far (UTF-16).
    const std::u16string& JobText() const { return jobText_; }
    // The line ends read after the job's last text and not handed over.
    std::size_t PendingLineEnds() const;
    // Where the job's text begins in the whole input (UTF-16 units).
    std::size_t JobStart() const { return jobStart_; }
    // The input line (from 1, across all inputs) holding the first
    // non-blank character at or after `offset` of the job's text (or the
    // job's last line when there is none).
    std::size_t LineAt(std::size_t offset) const;
    // Input lines begun so far, and jobs started so far.
    std::size_t Lines() const { return lines_; }
    std::size_t Jobs() const { return jobs_; }

  private:
    // Reads into `line_` up to the end of the current line or `limit` bytes,
    // moving on to the next input at the end of one. False at the end of
    // all input with nothing read.
    bool FillLine(std::size_t limit);
    bool OpenNextInput();
    // The line (or the front piece of it) handed over next; the rest of a
    // cut line stays in line_.
    std::string TakePiece(std::size_t room, bool& cut);
    bool StartPage();
    std::u16string NextPiece();

    std::vector<TranslateInput> inputs_;
    std::size_t nextInput_ = 0;
    std::istream& standardInput_;
    std::unique_ptr<std::istream> owned_;
    std::istream* current_ = nullptr;
    bool prose_;
    JobLimits limits_;
    bool wholePages_;
    std::string page_;          // the current page (whole pages)
    std::size_t pageAt_ = 0;    // bytes of it handed over

    std::string pending_;    // line ends and blank lines not handed over yet
    std::string line_;       // the part of the current line read and not handed over
    bool lineComplete_ = false;  // line_ holds the line's end
    bool continuing_ = false;    // line_ is the rest of a line cut earlier

    std::u16string jobText_;
    std::size_t jobStart_ = 0;
    std::size_t jobBytes_ = 0;
    bool jobComplete_ = true;
    std::vector<std::pair<std::size_t, std::size_t>> lineStarts_;  // (job offset, line)
    std::size_t lines_ = 0;
    std::size_t jobs_ = 0;
};

}  // namespace pennaro
