#pragma once
// Turns EUC-JP and ISO-2022-JP bytes into Shift-JIS (code page 932) while
// they arrive, so that a Japanese page in either encoding is decoded the
// way a Shift-JIS page is. One mapper reads both: escape sequences switch
// between ASCII, JIS X 0201 Roman, JIS X 0201 katakana and JIS X 0208
// (ISO-2022-JP, with SO/SI for katakana), and outside JIS X 0208 a byte pair
// 0xA1-0xFE is EUC-JP, 0x8E with a katakana byte half-width katakana.
//
// A character Shift-JIS cannot hold (JIS X 0212 through 0x8F, an unknown
// escape's bytes stay as they are) and every malformed sequence becomes
// 0x81 0x45, which code page 932 reads as U+30FB; a byte that broke a
// sequence is then read on its own. Output always ends on a character
// boundary. Bytes may be fed in pieces of any size: a sequence split between
// pieces is held until the rest comes.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro {

class CharsetMapper2SJIS {
  public:
    void Feed(std::string_view bytes);
    // No more input: a sequence left open becomes 0x81 0x45.
    void EndInput();

    // Shift-JIS bytes ready to be taken.
    std::size_t AvailableBytes() const { return output_.size(); }
    // Takes up to `limit` bytes of output, never ending inside a character.
    std::string ReadOutput(std::size_t limit);

  private:
    enum class Set { Ascii, Roman, Katakana, Kanji };

    void Take(unsigned char byte);
    void Replacement() { output_ += "\x81\x45"; }
    void PutJis(unsigned char first, unsigned char second);

    std::string output_;
    std::string escape_;  // an escape sequence being read
    int lead_ = -1;       // first byte of a pair waiting for its second
    bool threeByte_ = false;  // lead_ is the second byte of an 0x8F sequence
    Set set_ = Set::Ascii;
    bool shifted_ = false;    // SO: katakana until SI
};

}  // namespace pennaro
