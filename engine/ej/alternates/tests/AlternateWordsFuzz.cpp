// Any word, Japanese word and word description from a client through the
// alternate-words generator over a small dictionary, then every step a client
// can take on what it offered. Nothing may read outside its text; every
// alternate has a text and a choice; the sentence's own word always matches;
// switching a choice off and on again is seen by the next generator.
//
// Input: byte 0 the Japanese part of speech (from 0xF8 on a name of the list
// below, else its code), byte 1 the form features, bytes 2-3 the dictionary
// word length, byte 4 the English category (from 0xF8 on a name of the list
// below, else with byte 5 a code), byte 6 the digit setting; then the
// English word, a zero byte, and the Japanese word (code page 932).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ej/alternates/AlternateWordsGenerator.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/morphology/MorphologyTableFile.h"

namespace {

using namespace pennaro;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

const char* const kJapanese[8] = {"N", "VCk", "VCik", "VCs", "VV", "ADJ", "ADV", "NAna"};
const char* const kEnglish[8] = {"N", "VI01", "VT01", "ADJ", "ADV", "PREP", "CONJ", "VI04"};

// A count noun's feature strings.
const std::string kNoun = "SSSC1101110M0__";
const std::string kNounFeatures = "000000000000000";
const std::string kNounRest(24, '_');

struct Words {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    MorphologyTableSet tables = LoadMorphologyTableSet(PENNARO_EJ_DATA_DIR);

    Words() {
        // Target texts in romaji, code page 932: 本, 帳簿 twice, 書籍; 覗k,
        // 引k and 探s (look up), 捜s (look for); 行k with went in its family;
        // 箱 (box, a count noun); 速ku (fast).
        const std::string& noun = kNoun;
        const std::string& n1 = kNounFeatures;
        Add("book", "N", noun, n1, {{"\x96\x7b", "N"}});
        Add("book", "N", noun, n1, {{"\x92\xa0\x95\xeb", "N"}, {"\x8f\x91\x90\xd0", "N"}});
        Add("book", "N", noun, n1, {{"\x92\xa0\x95\xeb", "N"}});
        Add("look", "VI01", "P1I0__0000", "", {{"\x94\x60k", "VCk"}});
        Add("look", "VI01", "P1I0__0000", "up", {{"\x88\xf8k", "VCk"}, {"\x92\x54s", "VCs"}});
        Add("look", "VI01", "P1I0__0000", "for", {{"\x91\x7bs", "VCs"}});
        const FinePOS_EX go = Add("go", "VI01", "P1I0__0000", "", {{"\x8d\x73k", "VCik"}});
        Add("went", "VI01", "C2_0__0000", "", {{"\x8d\x73k", "VCik"}}).SetCFLeader(go);
        Add("box", "N", noun, n1, {{"\x94\xa0", "N"}});
        Add("fast", "ADJ", "01010", "",
            {{"\x91\xac"
              "ku",
              "ADJ"}});
    }

    FinePOS_EX Add(const std::string& headword, const char* category, const std::string& s0,
                   const std::string& s1,
                   std::initializer_list<std::pair<const char*, const char*>> translations) {
        const Entry_EX entry = dictionary.AddEntry(headword);
        const FinePOS_EX finePOS = entry.AddFinePOS();
        finePOS.SetPOS(CategoryCodeOfName(category));
        FeatureStrings strings;
        s0.copy(strings.Field(0), FeatureStrings::kMaxLength);
        s1.copy(strings.Field(1), FeatureStrings::kMaxLength);
        if (s0 == kNoun) kNounRest.copy(strings.Field(2), FeatureStrings::kMaxLength);
        finePOS.SetFeatureStrings(strings);
        for (const auto& [text, pos] : translations) {
            const Paraphrase_EX paraphrase = finePOS.AddParaphrase();
            paraphrase.SetTargetText(text);
            paraphrase.SetTargetPOS(JapaneseCategoryIndexOfName(pos));
            paraphrase.SetParaphraseSerial(++serial_);
        }
        return finePOS;
    }

  private:
    int serial_ = 0;
};

class CheckingSink final : public AlternateSink {
  public:
    void AddAlternate(const Alternate& alternate,
                      std::unique_ptr<TranslationChoice> choice) override {
        Check(!alternate.targetText.empty());
        Check(choice && *choice);
        Check(alternate.targetPOSNumber >= 0 &&
              alternate.targetPOSNumber <= kJapaneseClassCodeCount);
        Check(alternate.enabled == 0 || alternate.enabled == 1);
        Check(alternate.sourceText.empty() || alternate.sourceText.find(' ') != std::string::npos);
        alternates.push_back(alternate);
        choices.push_back(*choice);
    }

    std::vector<Alternate> alternates;
    std::vector<TranslationChoice> choices;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Words words;
    if (size < 7) return 0;
    AltWordInfo info;
    const bool namedJapanese = data[0] >= 0xF8;
    const int japaneseCode =
        namedJapanese
            ? JapanesePOSCodeOfIndex(JapaneseCategoryIndexOfName(kJapanese[data[0] - 0xF8]))
            : data[0];
    info.targetPOS = static_cast<std::uint16_t>((japaneseCode & 0xFF) | (data[1] << 8));
    info.dictionaryWordLength = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
    info.sourcePOS = data[4] >= 0xF8 ? static_cast<std::uint32_t>(CategoryIndexToPOSCode(
                                           CategoryCodeOfName(kEnglish[data[4] - 0xF8])))
                                     : static_cast<std::uint32_t>(data[4] | (data[5] << 8));
    const std::string_view rest(reinterpret_cast<const char*>(data) + 7, size - 7);
    const std::size_t zero = rest.find('\0');
    const std::string english(rest.substr(0, zero));
    const std::string japanese(zero == std::string_view::npos ? std::string_view{}
                                                              : rest.substr(zero + 1));

    const AlternateWordsContext context{{words.dictionary}, data[6] % 4, words.tables};
    CheckingSink sink;
    auto generator = CreateAlternateWordsGenerator(english, japanese, info, context, sink);
    Check(generator != nullptr);
    Check(MatchWord(english, japanese, info, false, false, *generator));
    MatchWord(english + "s", japanese + "a", info, data[1] & 1, data[1] & 2, *generator);

    for (const TranslationChoice& choice : sink.choices) {
        std::optional<std::string> text;
        AltWordInfo out;
        InflectChoice(text, out, japanese, info, generator->analyses, &choice);
        Check(text.has_value());
    }
    if (!sink.choices.empty()) {
        const TranslationChoice& last = sink.choices.back();
        Check(EnableChoice(*generator, last, false));
        CheckingSink again;
        DestroyAlternateWordsGenerator(
            CreateAlternateWordsGenerator(english, japanese, info, context, again).release());
        Check(again.alternates.size() == sink.alternates.size());
        Check(again.alternates.back().enabled == 0);
        Check(EnableChoice(*generator, last, true));
        Check(LearnChoice(*generator, last, 1));
        Check(EnableChoice(*generator, last, true));
    }
    return 0;
}
