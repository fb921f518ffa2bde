#include "servers/mailmodel/JapaneseCodeConverter.h"

#include "servers/mailmodel/HalfWidthKana.h"

namespace pennaro {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kLf = 0x0A;

// Reading position over a byte array with the one- and two-byte look-ahead the
// rules use: b1 is 0 at the end, b2 is 0 unless both bytes exist.
struct Scan {
    const std::uint8_t* p;
    size_t n;
    size_t i = 0;

    Scan(const std::uint8_t* data, size_t size) : p(data), n(size) {}
    bool More() const { return i < n; }
    std::uint8_t B() const { return p[i]; }
    bool HasB1() const { return i + 1 < n; }
    std::uint8_t B1() const { return HasB1() ? p[i + 1] : 0; }
    std::uint8_t B2() const { return i + 2 < n ? p[i + 2] : 0; }
};

bool InJisRange(std::uint8_t b) { return b >= 0x21 && b <= 0x7E; }

bool IsKanjiInFinal(std::uint8_t b) { return b == 'B' || b == 0x40; }

bool IsKanjiOutFinal(std::uint8_t b) { return b == 'B' || b == 'J' || b == 'H'; }

void Put(ByteArray& out, std::uint8_t b) { out.push_back(b); }

void PutWide(ByteArray& out, std::uint16_t w) {
    out.push_back(static_cast<std::uint8_t>(w >> 8));
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

int CountPairs(const std::uint8_t* p, size_t n, bool (*isPair)(std::uint8_t, std::uint8_t)) {
    int count = 0;
    Scan s(p, n);
    while (s.More()) {
        if ((s.B() & 0x80) && isPair(s.B(), s.B1())) {
            ++count;
            s.i += 2;
        } else {
            ++s.i;
        }
    }
    return count;
}

}  // namespace

bool JapaneseCodeConverter::IsShiftJisPair(std::uint8_t lead, std::uint8_t trail) {
    const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    const bool trailOk = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
    return leadOk && trailOk;
}

bool JapaneseCodeConverter::IsEucPair(std::uint8_t lead, std::uint8_t trail) {
    return lead >= 0xA1 && lead <= 0xFE && (InJisRange(trail) || (trail >= 0xA1 && trail <= 0xFE));
}

bool JapaneseCodeConverter::ToShiftJis(const ByteArray& in, ByteArray& out, JapaneseCode code) {
    if (in.empty()) return false;
    if (code == JapaneseCode::Detect) DetectCode(in, code);
    if (code == JapaneseCode::Plain || code == JapaneseCode::ShiftJis) {
        AppendBytes(in, out);
        return true;
    }
    ByteArray euc;
    ToEuc(in, euc, code);
    return EucToShiftJis(euc, out);
}

bool JapaneseCodeConverter::ToJis(const ByteArray& in, ByteArray& out, JapaneseCode code) {
    if (in.empty()) return false;
    if (code == JapaneseCode::Detect) DetectCode(in, code);
    if (code == JapaneseCode::Plain || code == JapaneseCode::Jis) {
        AppendBytes(in, out);
        return true;
    }
    ByteArray euc;
    ToEuc(in, euc, code);
    return EucToJis(euc, out);
}

bool JapaneseCodeConverter::ToJisText(const ByteArray& in, std::string& out, JapaneseCode code) {
    ByteArray jis;
    const bool ok = ToJis(in, jis, code);
    out = BytesToString(jis);
    return ok;
}

bool JapaneseCodeConverter::TextToJis(std::string_view in, ByteArray& out, JapaneseCode code) {
    return ToJis(StringToBytes(in), out, code);
}

bool JapaneseCodeConverter::DetectCode(const ByteArray& in, JapaneseCode& code) {
    if (in.empty()) return false;
    const int a = CountJisPairs(in);
    const int s = CountShiftJisPairs(in);
    const int e = CountEucPairs(in);
    if (s < a && e < a) {
        code = JapaneseCode::Jis;
    } else if (e < s) {
        code = JapaneseCode::ShiftJis;
    } else if (s < e) {
        code = JapaneseCode::EucJp;
    } else {
        code = JapaneseCode::Plain;
    }
    return true;
}

int JapaneseCodeConverter::CountJisPairs(const ByteArray& in) {
    int count = 0;
    bool kanji = false;
    Scan s(in.data(), in.size());
    while (s.More()) {
        const std::uint8_t b = s.B();
        if (b & 0x80) {
            ++s.i;
        } else if (b == kEsc && s.B1() == '$' && IsKanjiInFinal(s.B2())) {
            kanji = true;
            s.i += 3;
        } else if (b == kEsc && s.B1() == '(') {
            kanji = false;
            s.i += IsKanjiOutFinal(s.B2()) ? 3 : 1;
        } else if (b == kEsc && s.B1() == ',') {
            kanji = false;
            ++s.i;
        } else if (kanji && InJisRange(b) && InJisRange(s.B1())) {
            ++count;
            s.i += 2;
        } else {
            if (kanji && b == kLf) kanji = false;
            ++s.i;
        }
    }
    return count;
}

int JapaneseCodeConverter::CountShiftJisPairs(const ByteArray& in) {
    return CountPairs(in.data(), in.size(), &IsShiftJisPair);
}

int JapaneseCodeConverter::CountEucPairs(const ByteArray& in) { return CountPairs(in.data(), in.size(), &IsEucPair); }

bool JapaneseCodeConverter::CountShiftJisPairsIn(const ByteArray& in, int& count) {
    if (in.empty()) return false;
    count = CountShiftJisPairs(in);
    return true;
}

bool JapaneseCodeConverter::CountShiftJisPairsInText(std::string_view in, int& count) {
    if (in.empty()) return false;
    count = CountPairs(reinterpret_cast<const std::uint8_t*>(in.data()), in.size(), &IsShiftJisPair);
    return true;
}

bool JapaneseCodeConverter::ToEuc(const ByteArray& in, ByteArray& out, JapaneseCode source) {
    bool kanji = false;
    bool jisSeen = false;
    Scan s(in.data(), in.size());
    while (s.More()) {
        const std::uint8_t b = s.B();
        const std::uint8_t b1 = s.B1();
        if (b == 0x80 || (b == 0xA0 && jisSeen)) {
            ++s.i;
            continue;
        }
        if (b == kEsc) {
            if (b1 == '$' && IsKanjiInFinal(s.B2())) {
                kanji = jisSeen = true;
                s.i += 3;
                continue;
            }
            if (b1 == '(' && IsKanjiOutFinal(s.B2())) {
                kanji = false;
                s.i += 3;
                continue;
            }
            if (b1 == ',') {
                kanji = false;
                ++s.i;
                continue;
            }
            if (b1 == '$' || b1 == '(') kanji = false;
        }
        if (source == JapaneseCode::ShiftJis && IsShiftJisPair(b, b1)) {
            // Shift_JIS to JIS row and cell, then into the EUC-JP range.
            int s1 = b, s2 = b1;
            int j1 = s1 <= 0x9F ? 2 * (s1 - 0x71) + 1 : 2 * (s1 - 0xB1) + 1;
            if (s2 > 0x7F) --s2;
            int j2;
            if (s2 >= 0x9E) {
                ++j1;
                j2 = s2 - 0x7D;
            } else {
                j2 = s2 - 0x1F;
            }
            Put(out, static_cast<std::uint8_t>(j1 | 0x80));
            Put(out, static_cast<std::uint8_t>(j2 | 0x80));
            s.i += 2;
            continue;
        }
        if (source == JapaneseCode::EucJp && IsEucPair(b, b1)) {
            Put(out, b);
            Put(out, b1);
            s.i += 2;
            continue;
        }
        if (kanji) {
            if (InJisRange(b) && InJisRange(b1)) {
                Put(out, b | 0x80);
                Put(out, b1 | 0x80);
                s.i += 2;
                continue;
            }
            Put(out, b);
            if (b == kLf) kanji = false;
            ++s.i;
            continue;
        }
        Put(out, b);
        ++s.i;
    }
    return true;
}

bool JapaneseCodeConverter::EucToShiftJis(const ByteArray& in, ByteArray& out) {
    Scan s(in.data(), in.size());
    while (s.More()) {
        const std::uint8_t b = s.B();
        if (b < 0x80) {
            Put(out, b);
            ++s.i;
        } else if (s.HasB1() && s.B1() >= 0x80) {
            const int j1 = b & 0x7F;
            const int j2 = s.B1() & 0x7F;
            int s1 = ((j1 - 0x21) >> 1) + 0x81;
            if (s1 > 0x9F) s1 += 0x40;
            int s2 = (j1 & 1) ? j2 + 0x1F : j2 + 0x7D;
            if (s2 >= 0x7F) ++s2;
            Put(out, static_cast<std::uint8_t>(s1));
            Put(out, static_cast<std::uint8_t>(s2));
            s.i += 2;
        } else {
            ++s.i;  // a lone high byte has no Shift_JIS form
        }
    }
    return true;
}

bool JapaneseCodeConverter::EucToJis(const ByteArray& in, ByteArray& out) {
    static const std::uint8_t kKanjiIn[] = {kEsc, '$', 'B'};
    static const std::uint8_t kKanjiOut[] = {kEsc, '(', 'B'};
    bool kanji = false;
    bool rawSeen = false;
    Scan s(in.data(), in.size());
    while (s.More()) {
        const std::uint8_t b = s.B();
        const std::uint8_t b1 = s.B1();
        if (b < 0x80) {
            if (kanji) {
                out.insert(out.end(), std::begin(kKanjiOut), std::end(kKanjiOut));
                kanji = false;
            }
            Put(out, b);
            ++s.i;
        } else if (s.HasB1() && (b < 0xA1 || b > 0xFE) && (InJisRange(b1) || (b1 >= 0xA1 && b1 <= 0xFE))) {
            if (!(b == 0xA0 && rawSeen)) Put(out, b);
            rawSeen = true;
            ++s.i;
        } else {
            if (!kanji) {
                out.insert(out.end(), std::begin(kKanjiIn), std::end(kKanjiIn));
                kanji = true;
            }
            if (b1 & 0x80) {
                Put(out, b & 0x7F);
                Put(out, b1 & 0x7F);
                s.i += 2;
            } else {
                ++s.i;
            }
        }
    }
    if (kanji) out.insert(out.end(), std::begin(kKanjiOut), std::end(kKanjiOut));
    return true;
}

bool JapaneseCodeConverter::WidenKana(const ByteArray& in, ByteArray& out) {
    if (in.empty()) return false;
    Scan s(in.data(), in.size());
    while (s.More()) {
        const std::uint8_t b = s.B();
        const std::uint8_t b1 = s.B1();
        if (IsShiftJisPair(b, b1)) {
            Put(out, b);
            Put(out, b1);
            s.i += 2;
        } else if (b >= kHalfWidthKanaFirst && b <= kHalfWidthKanaLast) {
            const int index = b - kHalfWidthKanaFirst;
            if (b1 == kHalfWidthVoicedMark && HasVoicedForm(b)) {
                PutWide(out, kWideKanaVoiced[index]);
                s.i += 2;
            } else if (b1 == kHalfWidthSemiVoicedMark && HasSemiVoicedForm(b)) {
                PutWide(out, kWideKanaSemiVoiced[index]);
                s.i += 2;
            } else {
                PutWide(out, kWideKana[index]);
                ++s.i;
            }
        } else {
            Put(out, b);
            ++s.i;
        }
    }
    return true;
}

bool JapaneseCodeConverter::WidenKanaText(const ByteArray& in, std::string& out) {
    ByteArray wide;
    const bool ok = WidenKana(in, wide);
    out = BytesToString(wide);
    return ok;
}

}  // namespace pennaro
