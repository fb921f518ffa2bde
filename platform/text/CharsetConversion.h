#pragma once
// Conversions by charset label, as mail parts, encoded words and web pages
// name their text ("iso-8859-2", "koi8-r", "big5", "x-sjis"), over iconv.
// A label is matched without case, quoted or not, by the names iconv knows
// plus the usual MIME aliases iconv lacks; a label holding anything but
// letters, digits and - _ . : + ( ) is unknown, so outside input never
// reaches iconv's "//" options (no locale-dependent transliteration).
#include <iconv.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

// Whether text in the labelled charset can be decoded and encoded.
bool IsKnownCharset(std::string_view label);

// An incremental decoder from one labelled charset to UTF-16. Bytes are fed
// in pieces of any size: an incomplete sequence at the end of a piece and
// the shift state are kept for the next piece, so any split of the input
// gives the same text as the whole.
class CharsetDecoder {
public:
    enum class Mode {
        Strict,     // invalid input is an error; nothing is replaced
        Replacing,  // each invalid byte becomes U+30FB and decoding goes on
    };

    CharsetDecoder(std::string_view label, Mode mode);
    ~CharsetDecoder();
    CharsetDecoder(const CharsetDecoder&) = delete;
    CharsetDecoder& operator=(const CharsetDecoder&) = delete;

    // False when the label is unknown: every Feed and Finish then fails.
    bool IsOpen() const { return cd_ != kNoConverter; }

    // Appends the text of the piece. False in strict mode at invalid input
    // (out keeps what came before it; the decoder stays failed until
    // Finish), or when the decoder is not open.
    bool Feed(std::string_view bytes, std::u16string& out);

    // Ends the input. False when a sequence was left incomplete (in
    // replacing mode it still becomes one U+30FB) or the input failed. The
    // decoder is then ready for a new input.
    bool Finish(std::u16string& out);

private:
    static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

    bool Convert(std::string_view bytes, std::u16string& out);

    iconv_t cd_ = kNoConverter;
    Mode mode_;
    std::string pending_;  // an incomplete sequence left from the last piece
    bool failed_ = false;
};

// The whole input, strictly: nullopt for an unknown label, invalid input or
// a sequence cut at the end.
std::optional<std::u16string> DecodeCharset(std::string_view bytes, std::string_view label);

// Encodes text in the labelled charset; characters it lacks go through the
// best-fit table, then become '?'. nullopt only for an unknown label.
std::optional<std::string> EncodeCharset(std::u16string_view text, std::string_view label);

}  // namespace pennaro
