#include "apps/translate/OrderedInputLines.h"

#include <istream>

#include "apps/translate/CommandLineInput.h"

namespace pennaro {

OrderedInputLines::OrderedInputLines(std::vector<TranslateInput> inputs, std::istream& standardInput)
    : inputs_(std::move(inputs)), standardInput_(standardInput) {
    if (inputs_.empty()) inputs_.push_back({TranslateInput::Kind::File, "-"});
}

bool OrderedInputLines::OpenNext() {
    owned_.reset();
    current_ = nullptr;
    if (nextInput_ >= inputs_.size()) return false;
    current_ = OpenTranslateInput(inputs_[nextInput_++], standardInput_, owned_);
    return true;
}

bool OrderedInputLines::Next(std::string& piece, std::size_t limit) {
    piece.clear();
    if (!pushedBack_.empty()) {
        piece = std::move(pushedBack_.front());
        pushedBack_.pop_front();
        if (piece.size() > limit) {
            pushedBack_.push_front(piece.substr(limit));
            piece.resize(limit);
        }
        midLine_ = piece.back() != '\n';
        return true;
    }
    for (;;) {
        if (current_ == nullptr && !OpenNext()) return !piece.empty();
        std::streambuf* buffer = current_->rdbuf();
        while (piece.size() < limit) {
            const int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof()) break;
            piece.push_back(static_cast<char>(c));
            if (c == '\n') {
                midLine_ = false;
                return true;
            }
        }
        if (piece.size() >= limit) {
            midLine_ = true;
            return true;
        }
        // The end of this input: a last line without its end gets one (also
        // when the line's text went out in earlier pieces).
        current_ = nullptr;
        owned_.reset();
        if (!piece.empty() || midLine_) {
            piece.push_back('\n');
            midLine_ = false;
            return true;
        }
    }
}

bool IsBlankLine(const std::string& piece) {
    if (piece.empty() || piece.back() != '\n') return false;
    for (std::size_t i = 0; i + 1 < piece.size(); ++i)
        if (piece[i] != ' ' && piece[i] != '\t' && piece[i] != '\r') return false;
    return true;
}

}  // namespace pennaro
