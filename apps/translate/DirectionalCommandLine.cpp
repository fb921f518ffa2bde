#include "apps/translate/DirectionalCommandLine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <vector>

#include "apps/translate/CommandLineInput.h"
#include "apps/translate/JapaneseLines.h"
#include "apps/translate/OrderedInputLines.h"
#include "apps/translate/TextDirection.h"
#include "engine/common/ProgramFolder.h"
#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

std::u16string FromUtf8(std::string_view text) {
    return DecodeCodePage(text, kCodePageUtf8).value_or(std::u16string());
}

bool EndsLine(const std::string& piece) { return !piece.empty() && piece.back() == '\n'; }

// One unit of input: what was read of it to decide its direction.
struct Unit {
    std::vector<std::string> head;  // pieces not handed on yet, in order
    bool complete = false;          // no more of it is left to read
    bool lineEnded = false;         // the last piece read ended its line
    bool japanese = false;
};

class DirectionalRun {
  public:
    DirectionalRun(const TranslateArguments& arguments, std::istream& standardInput, std::ostream& out,
                   std::ostream& err, RunningJobs* jobs)
        : arguments_(arguments),
          input_(arguments.inputs, standardInput),
          out_(out),
          err_(err),
          jobs_(jobs) {}

    int Run();

    // The English run's stream pulls its pieces through these.
    bool NextEnglishPiece(std::string& piece);
    void Consumed(const std::string& piece) {
        units_ += FromUtf8(piece).size();
        if (EndsLine(piece)) ++lines_;
    }

  private:
    Unit ReadUnit(std::string first);
    // The next piece of `unit` past its head; false at its end.
    bool NextPieceOf(Unit& unit, std::string& piece);
    void TranslateJapanese(Unit& unit);
    int RunEnglish(Unit unit);

    const TranslateArguments& arguments_;
    OrderedInputLines input_;
    std::ostream& out_;
    std::ostream& err_;
    RunningJobs* jobs_;
    std::optional<Unit> pending_;   // a unit read and decided, not yet handled
    std::optional<Unit> english_;   // the English unit under way
    std::unique_ptr<JapaneseLines> japanese_;
    std::size_t lines_ = 0;  // whole input lines handled
    std::size_t units_ = 0;  // UTF-16 units handled
    int status_ = 0;
};

// The English units of a run, one after the other, as a stream for the
// E-to-J command line; it ends before the first Japanese unit.
class EnglishStream : public std::streambuf {
  public:
    explicit EnglishStream(DirectionalRun& run) : run_(run) {}

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!run_.NextEnglishPiece(piece_)) return traits_type::eof();
        run_.Consumed(piece_);
        setg(piece_.data(), piece_.data(), piece_.data() + piece_.size());
        return traits_type::to_int_type(*gptr());
    }

  private:
    DirectionalRun& run_;
    std::string piece_;
};

Unit DirectionalRun::ReadUnit(std::string first) {
    Unit unit;
    DirectionCounter counter;
    std::size_t bytes = first.size();
    counter.Add(FromUtf8(first));
    unit.lineEnded = EndsLine(first);
    unit.head.push_back(std::move(first));
    const bool byLine = arguments_.from != SourceLanguage::Auto;
    while (!unit.complete && bytes < kDirectionWindow) {
        if (byLine && unit.lineEnded) {
            unit.complete = true;
            break;
        }
        std::string piece;
        if (!input_.Next(piece, kDirectionWindow - bytes)) {
            unit.complete = true;
            break;
        }
        if (!byLine && unit.lineEnded && IsBlankLine(piece)) {
            input_.PushBack(std::move(piece));
            unit.complete = true;
            break;
        }
        bytes += piece.size();
        counter.Add(FromUtf8(piece));
        unit.lineEnded = EndsLine(piece);
        unit.head.push_back(std::move(piece));
    }
    if (byLine && unit.lineEnded) unit.complete = true;
    unit.japanese = arguments_.from == SourceLanguage::Japanese || counter.Japanese();
    return unit;
}

bool DirectionalRun::NextPieceOf(Unit& unit, std::string& piece) {
    if (!unit.head.empty()) {
        piece = std::move(unit.head.front());
        unit.head.erase(unit.head.begin());
        return true;
    }
    if (unit.complete) return false;
    if (!input_.Next(piece, kDirectionWindow)) {
        unit.complete = true;
        return false;
    }
    const bool byLine = arguments_.from != SourceLanguage::Auto;
    if (!byLine && unit.lineEnded && IsBlankLine(piece)) {
        input_.PushBack(std::move(piece));
        unit.complete = true;
        return false;
    }
    unit.lineEnded = EndsLine(piece);
    if (byLine && unit.lineEnded) unit.complete = true;
    return true;
}

bool DirectionalRun::NextEnglishPiece(std::string& piece) {
    for (;;) {
        if (english_ && NextPieceOf(*english_, piece)) return true;
        english_.reset();
        if (pending_) return false;
        if (!input_.Next(piece, kDirectionWindow)) return false;
        if (IsBlankLine(piece)) return true;
        Unit next = ReadUnit(std::move(piece));
        if (next.japanese) {
            pending_ = std::move(next);
            return false;
        }
        english_ = std::move(next);
    }
}

int DirectionalRun::RunEnglish(Unit unit) {
    english_ = std::move(unit);
    TranslateArguments english = arguments_;
    english.inputs = {{TranslateInput::Kind::File, "-"}};
    english.linesBefore = lines_;
    english.unitsBefore = units_;
    EnglishStream buffer(*this);
    std::istream stream(&buffer);
    return RunEngineCommandLine(english, stream, out_, err_, jobs_);
}

void DirectionalRun::TranslateJapanese(Unit& unit) {
    if (!japanese_) {
        // A data folder exists only in this process.
        japanese_ = std::make_unique<JapaneseLines>(err_, arguments_.align ? &err_ : nullptr,
                                                    !arguments_.dataFolder);
    }
    std::string line;
    std::string piece;
    std::size_t start = units_;
    while (!(jobs_ != nullptr && jobs_->Interrupted()) && NextPieceOf(unit, piece)) {
        if (line.empty()) start = units_;
        line += piece;
        Consumed(piece);
        if (!EndsLine(line)) continue;
        std::size_t end = line.size() - 1;
        if (end > 0 && line[end - 1] == '\r') --end;
        std::u16string english;
        if (!japanese_->Translate(FromUtf8(std::string_view(line).substr(0, end)), lines_, start, english))
            status_ = 1;
        out_ << EncodeCodePage(english, kCodePageUtf8).value_or(std::string()) << '\n';
        out_.flush();
        line.clear();
    }
}

int DirectionalRun::Run() {
    try {
        for (;;) {
            if (jobs_ != nullptr && jobs_->Interrupted()) return 130;
            Unit unit;
            if (pending_) {
                unit = std::move(*pending_);
                pending_.reset();
            } else {
                std::string piece;
                if (!input_.Next(piece, kDirectionWindow)) break;
                if (IsBlankLine(piece)) {
                    Consumed(piece);
                    out_ << '\n';
                    continue;
                }
                unit = ReadUnit(std::move(piece));
            }
            if (unit.japanese) {
                TranslateJapanese(unit);
                continue;
            }
            const int status = RunEnglish(std::move(unit));
            if (status != 0) return status;
        }
    } catch (const std::exception& e) {
        err_ << "pennaro-translate: " << e.what() << '\n';
        return 1;
    }
    if (!out_) return 1;
    return status_;
}

// A stream that gives `head` and then the rest of `rest`: standard input
// read again after its first part was looked at.
class ReplayedStream : public std::streambuf {
  public:
    ReplayedStream(std::string head, std::istream& rest) : head_(std::move(head)), rest_(rest) {
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const std::streamsize got = rest_.rdbuf()->sgetn(buffer_, sizeof buffer_);
        if (got <= 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::string head_;
    std::istream& rest_;
    char buffer_[8192];
};

// Whether the pages are Japanese, from the text outside markup of the first
// kDirectionWindow bytes of all the inputs; what is read of standard input
// goes into `standardInputHead`. A file that cannot be read counts as empty
// here (the engine's run reports it).
bool PagesAreJapanese(const TranslateArguments& arguments, std::istream& standardInput,
                      std::string& standardInputHead) {
    DirectionCounter counter;
    std::size_t left = kDirectionWindow;
    std::vector<TranslateInput> inputs = arguments.inputs;
    if (inputs.empty()) inputs.push_back({TranslateInput::Kind::File, "-"});
    bool standardInputRead = false;
    for (const TranslateInput& input : inputs) {
        if (left == 0) break;
        std::string bytes;
        if (input.kind == TranslateInput::Kind::Text) {
            bytes = input.value.substr(0, left);
        } else if (input.value == "-") {
            if (standardInputRead) continue;
            standardInputRead = true;
            standardInputHead.resize(left);
            standardInputHead.resize(static_cast<std::size_t>(
                standardInput.rdbuf()->sgetn(standardInputHead.data(), static_cast<std::streamsize>(left))));
            bytes = standardInputHead;
        } else {
            std::ifstream file(input.value, std::ios::binary);
            bytes.resize(left);
            file.read(bytes.data(), static_cast<std::streamsize>(left));
            bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
        }
        left -= bytes.size();
        counter.Add(FromUtf8(bytes));
    }
    return counter.Japanese();
}

// Japanese pages, each input one page, through the J-to-E engine's markup
// chain, written as UTF-8 in order; a page that fails is reported and
// written as it came.
int RunJapanesePages(const TranslateArguments& arguments, std::istream& input, std::ostream& out,
                     std::ostream& err) {
    if (arguments.dataFolder)
        SetEngineProgramFolderOverride(std::filesystem::absolute(*arguments.dataFolder).string());
    CommandLineInput pages(arguments.inputs, input, false, arguments.jobs, true);
    JapaneseLines engine(err, nullptr, !arguments.dataFolder);
    int status = 0;
    std::size_t number = 0;
    try {
        while (pages.StartJob()) {
            ++number;
            std::u16string page;
            for (std::u16string chunk = pages.NextChunk(); !chunk.empty(); chunk = pages.NextChunk()) page += chunk;
            std::u16string english;
            if (!engine.TranslatePage(page, arguments.preferences, number, english)) {
                english = page;
                status = 1;
            }
            english.append(pages.PendingLineEnds(), u'\n');
            out << EncodeCodePage(english, kCodePageUtf8).value_or(std::string());
        }
    } catch (const std::exception& e) {
        err << "pennaro-translate: " << e.what() << '\n';
        return 1;
    }
    out.flush();
    return out ? status : 1;
}

// HTML and SGML pages: the whole input is one unit, its direction decided
// from the text outside its markup.
int RunPages(const TranslateArguments& arguments, std::istream& standardInput, std::ostream& out,
             std::ostream& err, RunningJobs* jobs) {
    std::string head;
    const bool japanese = arguments.from == SourceLanguage::Japanese ||
                          (arguments.from != SourceLanguage::English &&
                           PagesAreJapanese(arguments, standardInput, head));
    ReplayedStream replayed(std::move(head), standardInput);
    std::istream input(&replayed);
    if (japanese) return RunJapanesePages(arguments, input, out, err);
    return RunEngineCommandLine(arguments, input, out, err, jobs);
}

}  // namespace

int RunTranslateCommandLine(const TranslateArguments& arguments, std::istream& standardInput,
                            std::ostream& out, std::ostream& err, RunningJobs* jobs) {
    if (arguments.pages) return RunPages(arguments, standardInput, out, err, jobs);
    if (arguments.from == SourceLanguage::English)
        return RunEngineCommandLine(arguments, standardInput, out, err, jobs);
    if (arguments.dataFolder)
        SetEngineProgramFolderOverride(std::filesystem::absolute(*arguments.dataFolder).string());
    DirectionalRun run(arguments, standardInput, out, err, jobs);
    return run.Run();
}

}  // namespace pennaro
