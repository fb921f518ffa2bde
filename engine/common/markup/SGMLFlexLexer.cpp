#include "engine/common/markup/SGMLFlexLexer.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/MarkupTokenTypes.h"

namespace pennaro {

namespace {

bool IsPlain(int c) { return c != '>' && c != '"' && c != '-' && c != '[' && c != ']'; }

// The character after "<" that a start tag may begin with.
bool IsFirst(int c) { return c >= 0 && IsPlain(c) && c != '/'; }

bool IsNameChar(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-';
}

// The states of a tag body, run as a set since the quoted and bracketed
// strings overlap with plain characters ("'" is both).
enum BodyState : unsigned {
    kBetween = 1,        // between items: the body may end here
    kAfterDash = 2,      // after "-": a plain character must follow
    kInDouble = 4,       // inside "..."
    kInSingle = 8,       // inside '...'
    kInBracket = 16,     // inside [...]
    kBracketDouble = 32, // inside "..." inside [...]
    kBracketSingle = 64, // inside '...' inside [...]
};

unsigned StepBody(unsigned states, int c) {
    unsigned next = 0;
    if (states & kBetween) {
        if (IsPlain(c)) next |= kBetween;
        if (c == '\'') next |= kInSingle;
        if (c == '-') next |= kAfterDash;
        if (c == '"') next |= kInDouble;
        if (c == '[') next |= kInBracket;
    }
    if ((states & kAfterDash) && IsPlain(c)) next |= kBetween;
    if (states & kInDouble) next |= c == '"' ? kBetween : c == '\n' ? 0u : kInDouble;
    if (states & kInSingle) next |= c == '\'' ? kBetween : c == '\n' ? 0u : kInSingle;
    if (states & kInBracket) {
        if (c == ']') {
            next |= kBetween;
        } else if (c == '"') {
            next |= kBracketDouble;
        } else if (c != '[') {
            next |= kInBracket;
            if (c == '\'') next |= kBracketSingle;
        }
    }
    if (states & kBracketDouble) next |= c == '"' ? kInBracket : c == '\n' ? 0u : kBracketDouble;
    if (states & kBracketSingle) next |= c == '\'' ? kInBracket : c == '\n' ? 0u : kBracketSingle;
    return next;
}

// The best rule so far at one position: longest, then earliest.
struct Best {
    std::size_t length = 1;
    int rule = 12;
    unsigned type = TokenType::Word;

    void Offer(int candidateRule, std::size_t candidateLength, unsigned candidateType) {
        if (candidateLength == 0) return;
        if (candidateLength > length || (candidateLength == length && candidateRule < rule)) {
            length = candidateLength;
            rule = candidateRule;
            type = candidateType;
        }
    }
};

}  // namespace

unsigned SGMLFlexLexer::Scan() {
    const int c = CharAt(0);
    if (c < 0) return 0;
    return condition_ == Condition::Atomic ? ScanAtomic() : ScanMarkup(c);
}

unsigned SGMLFlexLexer::ScanMarkup(int c) {
    using M = MarkupTokenType;
    scanCut_ = false;
    Best best;
    if (c == '<') {
        const int next = CharAt(1);
        if (next == '/') best.Offer(6, EndTagLength(), M::SGMLEndTag);
        if (IsFirst(next)) best.Offer(1, StartTagLength(), M::SGMLStartTag);
        if (next == '>') best.Offer(5, CharAt(2) == '\n' ? 3 : 2, M::SGMLStartTag);
        if (next == '!' && CharAt(2) == '-' && CharAt(3) == '-') {
            best.Offer(7, 4, M::SGMLCommentStart);
            std::size_t end = 4;
            while (CharAt(end) == '-') ++end;
            if (CharAt(end) == '>') best.Offer(9, end + 1, M::SGMLStartTag);
        }
    } else if (c == '&') {
        bool beforeSpace = false;
        const std::size_t length = ReferenceLength(&beforeSpace);
        // A reference before a space matches with the space, which it leaves.
        best.Offer(beforeSpace ? 11 : 10, beforeSpace ? length + 1 : length, M::SGMLReference);
    } else if (c == '-' && condition_ == Condition::Comment && CharAt(1) == '-' &&
               CharAt(2) == '>') {
        best.Offer(8, 3, M::SGMLCommentEnd);
    }

    switch (best.rule) {
        case 1: {
            const unsigned type = Take(best.length, best.type);
            NoteStartTag(std::u16string(YYText(), YYLeng()));
            return type;
        }
        case 7:
            condition_ = Condition::Comment;
            break;
        case 8:
            condition_ = Condition::Normal;
            break;
        case 11:
            return Take(best.length - 1, best.type);
        case 12:
            if (c == '<' && scanCut_) ++cutTags_;
            break;
        default:
            break;
    }
    return Take(best.length, best.type);
}

unsigned SGMLFlexLexer::ScanAtomic() {
    scanCut_ = false;
    if (CharAt(0) == '<') {
        if (CharAt(1) == '/') {
            if (const std::size_t length = EndTagLength()) {
                const std::u16string tag = Peek(length);
                const bool matching = tags_ != nullptr && tags_->IsMatchingEndTag(heldStartTag_, tag);
                if (matching) --atomicDepth_;
                if (matching && atomicDepth_ <= 0) {
                    atomicDepth_ = 0;
                    heldStartTag_.clear();
                    condition_ = Condition::Normal;
                    return Take(length, MarkupTokenType::SGMLEndTag);
                }
                // Rejected: its characters come out one at a time.
            }
        } else if (IsFirst(CharAt(1))) {
            // A start tag is only counted, then rejected.
            if (const std::size_t length = StartTagLength()) NoteStartTag(Peek(length));
        }
        if (scanCut_) ++cutTags_;
    }
    return Take(1, TokenType::Word);
}

std::size_t SGMLFlexLexer::StartTagLength() {
    const std::size_t end = ClosedBodyEnd(2);
    if (end == 0) return 0;
    return CharAt(end) == '\n' ? end + 1 : end;
}

std::size_t SGMLFlexLexer::EndTagLength() { return ClosedBodyEnd(2); }

std::size_t SGMLFlexLexer::ClosedBodyEnd(std::size_t offset) {
    const std::size_t from = position_ + offset;
    BodyRun& run = lastRun_;
    if (reuseRuns_ && from >= run.start && from - run.start < run.states.size() &&
        run.states[from - run.start] == kBetween) {
        run.states.erase(run.states.begin(),
                         run.states.begin() + static_cast<std::ptrdiff_t>(from - run.start));
        run.start = from;
        while (!run.ends.empty() && run.ends.front() <= from) run.ends.pop_front();
    } else {
        run.start = from;
        run.states.assign(1, kBetween);
        run.ends.clear();
        run.died = false;
    }
    // Go on from where the run stopped: it was cut by the buffer or the end.
    if (!run.died) {
        unsigned states = run.states.back();
        for (std::size_t i = run.start + run.states.size() - 1;; ++i) {
            const int c = CharAt(i - position_);
            if (c < 0) {
                if (CutByBuffer()) scanCut_ = true;
                break;
            }
            ++bodySteps_;
            if ((states & kBetween) && c == '>') run.ends.push_back(i + 1);
            states = StepBody(states, c);
            if (states == 0) {
                run.died = true;
                break;
            }
            run.states.push_back(static_cast<std::uint8_t>(states));
        }
    }
    return run.ends.empty() ? 0 : run.ends.back() - position_;
}

std::size_t SGMLFlexLexer::ReferenceLength(bool* beforeSpace) {
    std::size_t name = CharAt(1) == '#' ? 2 : 1;
    std::size_t end = name;
    while (IsNameChar(CharAt(end))) ++end;
    if (end == name) return 0;
    const int after = CharAt(end);
    if (after == ';' || after == '\n') return end + 1;
    if (after == ' ') {
        *beforeSpace = true;
        return end;
    }
    return 0;
}

std::u16string SGMLFlexLexer::Peek(std::size_t length) {
    std::u16string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(CharAt(i));
    return text;
}

void SGMLFlexLexer::NoteStartTag(const std::u16string& tag) {
    if (tags_ == nullptr) return;
    if (atomicDepth_ > 0 && tags_->IsSameTag(tag, heldStartTag_)) {
        ++atomicDepth_;
        return;
    }
    if (tags_->IsEmpty(tag)) return;
    const TagInfo* info = tags_->FindTag(tag);
    if (info == nullptr || !info->treatAsEmpty) return;
    heldStartTag_ = tag;
    atomicDepth_ = 1;
    condition_ = Condition::Atomic;
}

unsigned SGMLFlexLexer::Take(std::size_t length, unsigned type) {
    Accept(length);
    position_ += length;
    return type;
}

}  // namespace pennaro
