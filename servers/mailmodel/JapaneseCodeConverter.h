#pragma once
// Guesses which Japanese code a byte sequence is in (ISO-2022-JP, Shift_JIS,
// EUC-JP or plain) and converts between them by JIS X 0208 row-and-cell
// arithmetic, always through EUC-JP as the middle form; widens half-width
// katakana. Every operation appends to its output.
#include <cstdint>
#include <string>
#include <string_view>

#include "servers/mailmodel/MailText.h"

namespace pennaro {

enum class JapaneseCode : std::int16_t {
    Detect = 0,
    Plain = 1,  // nothing to convert
    ShiftJis = 2,
    Jis = 3,  // ISO-2022-JP
    EucJp = 4,
};

class JapaneseCodeConverter {
public:
    virtual ~JapaneseCodeConverter() = default;

    // To Shift_JIS / to ISO-2022-JP; false when in is empty.
    bool ToShiftJis(const ByteArray& in, ByteArray& out, JapaneseCode code = JapaneseCode::Detect);
    bool ToJis(const ByteArray& in, ByteArray& out, JapaneseCode code = JapaneseCode::Detect);
    // ToJis, then out becomes the result as text.
    bool ToJisText(const ByteArray& in, std::string& out, JapaneseCode code = JapaneseCode::Detect);
    // The string's bytes through ToJis.
    bool TextToJis(std::string_view in, ByteArray& out, JapaneseCode code = JapaneseCode::Detect);

    // False when in is empty.
    bool DetectCode(const ByteArray& in, JapaneseCode& code);
    int CountJisPairs(const ByteArray& in);
    int CountShiftJisPairs(const ByteArray& in);
    int CountEucPairs(const ByteArray& in);

    // The three conversion stages; always true.
    bool ToEuc(const ByteArray& in, ByteArray& out, JapaneseCode source);
    bool EucToShiftJis(const ByteArray& in, ByteArray& out);
    bool EucToJis(const ByteArray& in, ByteArray& out);

    // Half-width katakana (with following voiced or semi-voiced marks) to
    // full-width Shift_JIS; false when in is empty.
    bool WidenKana(const ByteArray& in, ByteArray& out);
    // WidenKana, then out becomes the result as text.
    bool WidenKanaText(const ByteArray& in, std::string& out);

    // Shift_JIS pair counts, as the POP3 proxy measures Japanese text; false
    // for empty input.
    bool CountShiftJisPairsIn(const ByteArray& in, int& count);
    bool CountShiftJisPairsInText(std::string_view in, int& count);

    static bool IsShiftJisPair(std::uint8_t lead, std::uint8_t trail);
    static bool IsEucPair(std::uint8_t lead, std::uint8_t trail);
};

}  // namespace pennaro
