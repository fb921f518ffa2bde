#include "apps/translate/CommandLineInput.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBlank16(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A blank line: nothing but blanks before its line end.
bool IsBlankLine(const std::string& line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; });
}

// The last place at or before `at` where a UTF-8 character begins.
std::size_t CharacterStart(const std::string& text, std::size_t at) {
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

}  // namespace

CommandLineInput::CommandLineInput(std::vector<TranslateInput> inputs, std::istream& standardInput,
                                   bool prose, JobLimits limits, bool wholePages)
    : inputs_(std::move(inputs)),
      standardInput_(standardInput),
      prose_(prose),
      limits_(limits),
      wholePages_(wholePages) {
    if (inputs_.empty()) inputs_.push_back({TranslateInput::Kind::File, "-"});
    limits_.cap = std::max<std::size_t>(limits_.cap, 1);
}

bool CommandLineInput::OpenNextInput() {
    owned_.reset();
    current_ = nullptr;
    if (nextInput_ == inputs_.size()) return false;
    current_ = OpenTranslateInput(inputs_[nextInput_++], standardInput_, owned_);
    return true;
}

std::istream* OpenTranslateInput(const TranslateInput& input, std::istream& standardInput,
                                 std::unique_ptr<std::istream>& owned) {
    owned.reset();
    if (input.kind == TranslateInput::Kind::Text) {
        // A text is one line (or several): it ends with a line end.
        owned = std::make_unique<std::istringstream>(input.value + "\n");
    } else if (input.value == "-") {
        return &standardInput;
    } else {
        auto file = std::make_unique<std::ifstream>(input.value, std::ios::binary);
        if (!*file) throw std::runtime_error("cannot read " + input.value);
        owned = std::move(file);
    }
    return owned.get();
}

bool CommandLineInput::FillLine(std::size_t limit) {
    while (!lineComplete_ && line_.size() < limit) {
        if (current_ == nullptr && !OpenNextInput()) break;
        std::streambuf& buffer = *current_->rdbuf();
        bool ended = false;
        while (line_.size() < limit) {
            const int c = buffer.sbumpc();
            if (c == std::char_traits<char>::eof()) {
                ended = true;
                break;
            }
            line_.push_back(static_cast<char>(c));
            if (c == '\n') {
                lineComplete_ = true;
                break;
            }
        }
        if (ended) {
            current_ = nullptr;
            owned_.reset();
            // A last line without its line end is given one.
            if (!line_.empty()) {
                line_.push_back('\n');
                lineComplete_ = true;
            }
        }
    }
    return !line_.empty();
}

std::string CommandLineInput::TakePiece(std::size_t room, bool& cut) {
    cut = false;
    if (line_.size() <= room) {
        std::string piece;
        piece.swap(line_);
        return piece;
    }
    // The line does not fit: cut at its last blank within the room, so no
    // word is split; a word longer than the room is cut where a character
    // begins.
    std::size_t at = room;
    while (at > 0 && !IsBlank(line_[at])) --at;
    if (at == 0) at = CharacterStart(line_, room);
    if (at == 0) at = room;  // a room smaller than one character
    cut = true;
    std::string piece = line_.substr(0, at);
    line_.erase(0, at);
    return piece;
}

bool CommandLineInput::StartJob() {
    // What the last job left pending was written by the caller.
    jobStart_ += jobText_.size() + DecodeCodePage(pending_, kCodePageUtf8).value_or(u"").size();
    pending_.clear();
    jobText_.clear();
    lineStarts_.clear();
    jobBytes_ = 0;
    if (wholePages_) return StartPage();
    if (!FillLine(limits_.cap + 1)) {
        jobComplete_ = true;
        return false;
    }
    jobComplete_ = false;
    ++jobs_;
    return true;
}

std::size_t CommandLineInput::PendingLineEnds() const {
    return static_cast<std::size_t>(std::count(pending_.begin(), pending_.end(), '\n'));
}

bool CommandLineInput::StartPage() {
    page_.clear();
    pageAt_ = 0;
    if (!OpenNextInput()) {
        jobComplete_ = true;
        return false;
    }
    // One byte more than the cap shows a page over it.
    std::streambuf& buffer = *current_->rdbuf();
    char block[65536];
    while (page_.size() <= limits_.cap) {
        const std::streamsize want = static_cast<std::streamsize>(
            std::min<std::size_t>(sizeof block, limits_.cap + 1 - page_.size()));
        const std::streamsize got = buffer.sgetn(block, want);
        if (got <= 0) break;
        page_.append(block, static_cast<std::size_t>(got));
    }
    current_ = nullptr;
    owned_.reset();
    if (page_.size() > limits_.cap) {
        page_.clear();
        jobComplete_ = true;
        throw std::runtime_error("a page is larger than the job cap of " +
                                 std::to_string(limits_.cap) +
                                 " bytes (--job-cap); it was not translated");
    }
    jobComplete_ = false;
    ++jobs_;
    ++lines_;
    lineStarts_.emplace_back(0, lines_);
    return true;
}

// The page in pieces of at most 64 KB, each cut where a character begins.
std::u16string CommandLineInput::NextPiece() {
    if (jobComplete_ || pageAt_ >= page_.size()) {
        jobComplete_ = true;
        return {};
    }
    std::size_t end = std::min(page_.size(), pageAt_ + 65536);
    if (end < page_.size()) {
        const std::size_t start = CharacterStart(page_, end);
        if (start > pageAt_) end = start;
    }
    const std::string bytes = page_.substr(pageAt_, end - pageAt_);
    pageAt_ = end;
    const std::u16string piece = DecodeCodePage(bytes, kCodePageUtf8).value_or(std::u16string());
    for (std::size_t at = 0; at < piece.size(); ++at) {
        // A line begins after each line end but the page's last.
        if (piece[at] == u'\n' && (at + 1 < piece.size() || pageAt_ < page_.size())) {
            ++lines_;
            lineStarts_.emplace_back(jobText_.size() + at + 1, lines_);
        }
    }
    jobText_ += piece;
    jobBytes_ += bytes.size();
    return piece;
}

std::u16string CommandLineInput::NextChunk() {
    if (wholePages_) return NextPiece();
    while (!jobComplete_) {
        const std::size_t room = limits_.cap - std::min(limits_.cap, jobBytes_ + pending_.size());
        // One byte more than the room shows whether the line goes past it.
        if (room == 0 || !FillLine(room + 1)) {
            jobComplete_ = true;
            break;
        }
        if (!continuing_ && lineComplete_ && IsBlankLine(line_)) {
            // A blank line waits with the line ends; in prose it is where a
            // job may end.
            ++lines_;
            pending_ += line_;
            line_.clear();
            lineComplete_ = false;
            if (jobBytes_ > 0 && jobBytes_ + pending_.size() >= limits_.threshold)
                jobComplete_ = true;
            continue;
        }
        if (!continuing_) ++lines_;
        // The line's own end stays back: it leads the next line's chunk.
        std::string content = line_;
        std::string end;
        if (lineComplete_) {
            const std::size_t cut = content.size() >= 2 && content[content.size() - 2] == '\r'
                                        ? content.size() - 2
                                        : content.size() - 1;
            end = content.substr(cut);
            content.resize(cut);
        }
        line_ = content;
        bool cut = false;
        std::string piece = TakePiece(room, cut);
        const std::string rest = line_;
        std::string chunkBytes = pending_ + piece;
        pending_.clear();
        const std::u16string chunk = DecodeCodePage(chunkBytes, kCodePageUtf8).value_or(std::u16string());
        const std::size_t leading = chunk.size() - DecodeCodePage(piece, kCodePageUtf8).value_or(u"").size();
        if (!continuing_ || lineStarts_.empty())
            lineStarts_.emplace_back(jobText_.size() + (continuing_ ? 0 : leading), lines_);
        jobText_ += chunk;
        jobBytes_ += chunkBytes.size();
        if (cut) {
            // The rest of the line, with its end, begins the next job.
            line_ = rest + end;
            continuing_ = true;
            jobComplete_ = true;
        } else {
            line_.clear();
            pending_ = end;
            continuing_ = false;
            lineComplete_ = false;
            if (jobBytes_ >= limits_.threshold && !prose_) jobComplete_ = true;
        }
        if (jobBytes_ + pending_.size() >= limits_.cap) jobComplete_ = true;
        if (!chunk.empty()) return chunk;
    }
    return {};
}

std::size_t CommandLineInput::LineAt(std::size_t offset) const {
    while (offset < jobText_.size() && IsBlank16(jobText_[offset])) ++offset;
    if (lineStarts_.empty()) return lines_;
    auto after = std::upper_bound(
        lineStarts_.begin(), lineStarts_.end(), offset,
        [](std::size_t value, const std::pair<std::size_t, std::size_t>& start) {
            return value < start.first;
        });
    if (after == lineStarts_.begin()) return lineStarts_.front().second;
    return std::prev(after)->second;
}

}  // namespace pennaro
