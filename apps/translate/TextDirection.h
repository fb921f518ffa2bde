#pragma once
// Which way a piece of input goes: Japanese when its kana and ideographs
// outnumber its Latin letters, English otherwise. Only text outside markup
// counts: tags ("<" followed by a name, "/", "!" or "?", to ">"), comments
// ("<!--" to "-->") and character references ("&" followed by "#" or a
// letter, to ";" or the end of the name) are skipped. Text is added in
// pieces; a construct may run over from one piece into the next.
#include <cstddef>
#include <string_view>

namespace pennaro {

class DirectionCounter {
  public:
    void Add(std::u16string_view text);
    bool Japanese() const { return japanese_ > latin_; }
    std::size_t JapaneseCount() const { return japanese_; }
    std::size_t LatinCount() const { return latin_; }

  private:
    enum class State { Text, TagStart, Tag, Comment, Reference };
    State state_ = State::Text;
    std::size_t dashes_ = 0;       // "-" just seen inside a comment
    std::size_t commentOpen_ = 0;  // characters of "<!--" matched so far
    std::size_t japanese_ = 0;
    std::size_t latin_ = 0;
};

}  // namespace pennaro
