#include "apps/translate/TextDirection.h"

#include "platform/text/UnicodeRanges.h"

namespace pennaro {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsNameCharacter(char16_t c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_' ||
           c == u'#';
}

}  // namespace

void DirectionCounter::Add(std::u16string_view text) {
    for (const char16_t c : text) {
        switch (state_) {
            case State::Text:
                if (c == u'<') {
                    state_ = State::TagStart;
                    commentOpen_ = 1;
                    continue;
                }
                break;
            case State::TagStart:
                if (c == u'!' && commentOpen_ == 1) {
                    commentOpen_ = 2;
                    continue;
                }
                if (c == u'-' && (commentOpen_ == 2 || commentOpen_ == 3)) {
                    if (++commentOpen_ == 4) {
                        state_ = State::Comment;
                        dashes_ = 0;
                    }
                    continue;
                }
                if (commentOpen_ >= 2 || c == u'/' || c == u'?' || IsAsciiLetter(c)) {
                    // A declaration, an end tag, a processing instruction or a tag.
                    state_ = c == u'>' ? State::Text : State::Tag;
                    continue;
                }
                // A "<" that begins no markup is text itself.
                state_ = State::Text;
                break;
            case State::Tag:
                if (c == u'>') state_ = State::Text;
                continue;
            case State::Comment:
                if (c == u'>' && dashes_ >= 2) state_ = State::Text;
                dashes_ = c == u'-' ? dashes_ + 1 : 0;
                continue;
            case State::Reference:
                if (IsNameCharacter(c)) continue;
                state_ = State::Text;
                if (c == u';') continue;
                break;
        }
        if (c == u'&') {
            state_ = State::Reference;
            continue;
        }
        if (IsKanaOrIdeograph(c)) ++japanese_;
        else if (IsLatinLetter(c)) ++latin_;
    }
}

}  // namespace pennaro
