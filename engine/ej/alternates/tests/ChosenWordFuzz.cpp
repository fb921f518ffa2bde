// Any word and note from a client through the analysis of a chosen word, the
// inflection of fixed choices into it, and the case particle steps (the note
// as a chosen translation's case frame) on a fixed sentence: nothing may read outside its text, and every span of the
// sentence's alignment stays inside the sentence.
//
// Input: byte 0 the Japanese part-of-speech code of the word, byte 1 its
// form features, byte 2 its dictionary word length, byte 3 the start of the
// word in the sentence; then the word, a zero byte, and the note.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ej/alternates/CaseParticle.h"
#include "engine/ej/alternates/InflectChoice.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace {

using namespace pennaro;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// 手紙を書いたので寝た in UTF-16.
const std::u16string kSentence = u"\u624b\u7d19\u3092\u66f8\u3044\u305f\u306e\u3067\u5bdd\u305f";

struct Choices {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    std::vector<TranslationChoice> all;

    Choices() {
        // Target texts in romaji, code page 932: 描k (VCk), 取r (VCr),
        // 本dear (VCr), 長 (ADJ), 静ka (NAna).
        Add("VT01", "\x95\x60k", "VCk");
        Add("VT01", "\x8e\xe6r", "VCr");
        Add("VT01",
            "\x96\x7b"
            "dear",
            "VCr");
        Add("ADJ01", "\x92\xb7", "ADJ");
        Add("ADJ01", "\x90\xc3ka", "NAna");
    }
    void Add(std::string_view category, std::string_view target, std::string_view japanese) {
        Entry_EX entry = dictionary.AddEntry("word");
        FinePOS_EX finePOS = entry.AddFinePOS();
        finePOS.SetPOS(CategoryCodeOfName(category));
        Paraphrase_EX paraphrase = finePOS.AddParaphrase();
        paraphrase.SetTargetText(std::string(target));
        paraphrase.SetTargetPOS(JapaneseCategoryIndexOfName(japanese));
        all.push_back({finePOS, paraphrase});
    }
};

void CheckSpansInside(const SentenceAlignment& alignment, const std::u16string& sentence) {
    for (const SharedWordEntry& entry : alignment.entries)
        for (const TextSpan& span : entry.targetSpans)
            Check(span.start <= sentence.size() && span.length <= sentence.size() - span.start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Choices choices;
    if (size < 4) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::size_t zero = rest.find('\0');
    const std::string_view word = rest.substr(0, zero);
    const std::string_view note =
        zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);

    AltWordInfo info;
    info.targetPOS = static_cast<std::uint16_t>(data[0] | (data[1] & 0xFC) << 8);
    info.dictionaryWordLength = data[2] == 0xFF ? kUnknownDictionaryWordLength : data[2];
    const int posClass = JapanesePOSClass(JapanesePOSIndexOfCode(data[0]));

    TargetWordAnalysisCache cache;
    cache.widthMode = data[1] & 3;
    std::string base;
    const std::int16_t form = cache.Add(base, word, info, posClass);
    Check(form >= -1);
    if (form < 0) Check(base == word && cache.analyses.back().trailing.empty());
    for (const TranslationChoice& choice : choices.all) {
        std::optional<std::string> text;
        AltWordInfo out;
        InflectChoice(text, out, word, info, cache, &choice);
        Check(text.has_value());
    }

    // The note as the chosen translation's case frame, and as the old
    // particle before a word that starts anywhere in the sentence or past it.
    const std::string particle = ExtractCaseParticle(note);
    Check(particle.size() <= note.size());
    SentenceAlignment alignment;
    alignment.entries.resize(3);
    alignment.entries[0].targetSpans = {{0, 2}};
    alignment.entries[1].targetSpans = {{data[3] % 12u, 0}};
    alignment.entries[1].targetSpans.front().length =
        alignment.entries[1].targetSpans.front().start <= kSentence.size()
            ? static_cast<std::uint32_t>(kSentence.size()) -
                  alignment.entries[1].targetSpans.front().start
            : 0;
    alignment.entries[2].targetSpans = {{8, 2}, {3, 7}};
    std::u16string sentence = kSentence;
    const bool inside = alignment.entries[1].targetSpans.front().start <= kSentence.size();
    const bool replaced =
        ReplaceParticle(std::string(word.substr(0, 8)), particle, alignment, 1, sentence);
    if (!replaced) Check(sentence == kSentence);
    if (inside) CheckSpansInside(alignment, sentence);
    ReplaceParticle("wo", particle, alignment, 1, sentence);
    if (inside) CheckSpansInside(alignment, sentence);

    // The whole adjustment, with the note and the word as the case frames of
    // two of the alternatives and the first one chosen.
    choices.all[0].paraphrase.SetParaphraseNote(std::string(note));
    choices.all[1].paraphrase.SetParaphraseNote(std::string(word));
    alignment.entries[1].SetTargetPOS(34);  // VCk
    alignment.entries[1].SetSourcePOS(
        static_cast<std::uint32_t>(CategoryIndexToPOSCode(CategoryCodeOfName("VT01"))));
    const std::u16string beforeAdjusting = sentence;
    if (!AdjustParticleForChoice(choices.all[0], choices.all, alignment, 1, sentence))
        Check(sentence == beforeAdjusting);
    if (inside) CheckSpansInside(alignment, sentence);
    return 0;
}
