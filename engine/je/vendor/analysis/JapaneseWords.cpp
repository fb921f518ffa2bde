/*
 * Splits a CP932 sentence into words with mecab, which is fed UTF-8, and maps its pieces back to
 * whole CP932 characters. Words cuts out marker spans as single words and hands the text between
 * them to Tagger::Analyse, which fills in and labels the words and lets MergeRuns join numbers and
 * katakana. IsPotentialForm uses the same Analyse to look up a verb it has built. Analyzers share
 * one counted model behind a mutex, but each has its own tagger and lattice, used without a lock,
 * so one analyzer must not run on two threads at once.
 */
#include "engine/je/vendor/analysis/JapaneseWords.h"

#include <mecab.h>

#include <mutex>
#include <stdexcept>

#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"

namespace pennaro::je {

namespace {

constexpr std::string_view kMarkerOpen = "\x81\xB2";
constexpr std::string_view kMarkerClose = "\x81\xB3";
constexpr std::string_view kFullWidthComma = "\x81\x43";
constexpr std::string_view kFullWidthStop = "\x81\x44";

// The model is shared while any analyzer exists; the last one releases it,
// so a library that is unloaded leaves nothing of mecab behind.
std::mutex modelMutex;
MeCab::Model* sharedModel = nullptr;
// Successful AcquireModel calls not yet matched by ReleaseModel; read and changed only under
// modelMutex.
std::size_t modelUsers = 0;

MeCab::Model& AcquireModel() {
    std::lock_guard<std::mutex> lock(modelMutex);
    if (!sharedModel) {
        // An empty resource file: nothing is read from ~/.mecabrc or /etc/mecabrc.
        const std::string folder = MecabDictionaryFolder();
        // The array borrows folder's buffer, so folder must outlive the createModel call, and the
        // count passed there must match the entries here.
        const char* argv[] = {"mecab", "-r", "/dev/null", "-d", folder.c_str()};
        sharedModel = MeCab::createModel(5, const_cast<char**>(argv));
        // Thrown before the count goes up, so a failed load needs no release and the next analyzer
        // tries again.
        if (!sharedModel) throw std::runtime_error("cannot load the mecab dictionary " + folder);
    }
    ++modelUsers;
    return *sharedModel;
}

void ReleaseModel() {
    std::lock_guard<std::mutex> lock(modelMutex);
    // The test for zero keeps the unsigned count from wrapping. Deleting under the lock stops a
    // new analyzer from picking up a model that is being freed.
    if (modelUsers > 0 && --modelUsers == 0) {
        delete sharedModel;
        sharedModel = nullptr;
    }
}

std::string Utf8(std::string_view cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    return wide ? EncodeCodePage(*wide, kCodePageUtf8).value_or(std::string()) : std::string();
}

std::string Cp932(std::string_view utf8) {
    const auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    return wide ? EncodeCodePage(*wide, kCodePageShiftJis).value_or(std::string()) : std::string();
}

// The views point into text, which must outlive them. A lead byte with nothing after it counts as
// a character of one byte.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    for (std::size_t at = 0; at < text.size();) {
        const bool dbcs = IsDBCSLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size();
        characters.push_back(text.substr(at, dbcs ? 2 : 1));
        at += dbcs ? 2 : 1;
    }
    return characters;
}

std::vector<std::string> SplitFeature(const char* feature) {
    std::vector<std::string> fields;
    std::string_view rest = feature ? feature : "";
    for (;;) {
        const std::size_t comma = rest.find(',');
        fields.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Callers index fields without checking, so a short feature, such as that of an unknown word
    // without a reading, is padded with empty strings.
    fields.resize(9);
    for (std::string& field : fields)
        if (field == "*") field.clear();
    return fields;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The row (あ, い, う, え or お) of the last kana of a UTF-8 text; 0 when none.
char VowelOfLastKana(const std::string& utf8) {
    const auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    if (!wide || wide->empty()) return 0;
    char16_t c = wide->back();
    // The two blocks lie 0x60 apart: ミ (0x30DF) becomes み (0x307F).
    if (c >= 0x30A1 && c <= 0x30F6) c = static_cast<char16_t>(c - 0x60);  // katakana to hiragana
    // Only the い and え rows are told apart, which is all OneRowLabel needs; any other sound gives
    // 0.
    static const std::u16string i = u"いきぎしじちぢにひびぴみりぃ";
    static const std::u16string e = u"えけげせぜてでねへべぺめれぇ";
    if (i.find(c) != std::u16string::npos) return 'i';
    if (e.find(c) != std::u16string::npos) return 'e';
    return 0;
}

// Whether a text is all hiragana.
bool IsHiragana(char16_t c) { return c >= 0x3041 && c <= 0x309F; }

// 上一 or 下一 for a one-row verb: the row of its stem's last sound.
std::string OneRowLabel(const JapaneseWord& word, const std::string& surfaceUtf8) {
    // When the kana before る is written out, it decides: 起きる has き and is 上一, 食べる has べ and is 下一.
    const auto base = DecodeCodePage(word.baseForm, kCodePageUtf8).value_or(u"");
    if (base.size() >= 2 && IsHiragana(base[base.size() - 2])) {
        const std::string stem = EncodeCodePage(base.substr(base.size() - 2, 1), kCodePageUtf8).value_or("");
        return VowelOfLastKana(stem) == 'i' ? "上一" : "下一";
    }
    // A kanji stem: its sound is the reading without the surface's kana ending.
    const auto surface = DecodeCodePage(surfaceUtf8, kCodePageUtf8).value_or(u"");
    // For 見れ (reading ミレ) the kana ending is one long, which cuts the reading to ミ and gives 上一.
    std::size_t ending = 0;
    while (ending < surface.size() && IsHiragana(surface[surface.size() - 1 - ending])) ++ending;
    auto reading = DecodeCodePage(word.reading, kCodePageUtf8).value_or(u"");
    // A reading no longer than the ending is left whole, so that a last sound remains to be
    // tested.
    if (reading.size() > ending) reading.resize(reading.size() - ending);
    return VowelOfLastKana(EncodeCodePage(reading, kCodePageUtf8).value_or("")) == 'i' ? "上一" : "下一";
}

// The library's label (UTF-8) of one morpheme.
std::string LabelOf(const JapaneseWord& w, const std::string& surfaceUtf8) {
    const std::string& pos = w.partOfSpeech;
    const std::string& sub = w.subclass;
    if (pos == "名詞") {
        if (sub == "固有名詞") return "固名";
        if (sub == "サ変接続") return "サ名";
        if (sub == "形容動詞語幹") return "形動";
        if (sub == "接尾") return w.detail == "助数詞" ? "別尾" : "接尾";
        return "名";
    }
    if (pos == "動詞") {
        // Tested before the conjugation type, so a dependent verb such as the いる of ている is a
        // function word and not a one-row verb.
        if (sub == "接尾" || sub == "非自立") return "機能";
        const std::string& type = w.conjugationType;
        if (StartsWith(type, "五段")) return "五段";
        if (StartsWith(type, "一段")) return OneRowLabel(w, surfaceUtf8);
        if (StartsWith(type, "カ変")) return "か変";
        if (StartsWith(type, "サ変")) return "さ変";
        return "動";
    }
    if (pos == "形容詞") return sub == "自立" ? "形" : "機能";
    if (pos == "副詞") return "副";
    if (pos == "接続詞") return "接続";
    if (pos == "連体詞") return "連体";
    if (pos == "接頭詞") return "接頭";
    if (pos == "助詞" || pos == "助動詞") return "機能";
    // Symbols, interjections and whatever else is not listed get an empty label.
    return "";
}

bool IsNumber(const JapaneseWord& w) { return w.partOfSpeech == "名詞" && w.subclass == "数"; }

bool IsKatakanaText(std::string_view cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    if (!wide || wide->empty()) return false;
    // The long vowel mark 0x30FC counts as katakana; the middle dot 0x30FB falls between the
    // ranges, so it ends a run.
    for (char16_t c : *wide)
        if (!((c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC)) return false;
    return true;
}

// Only these three fields grow. Part of speech, label and the unknown flag stay those of the first
// piece, so a merged number still passes IsNumber and can take more digits.
void Append(JapaneseWord& into, const JapaneseWord& next) {
    into.text += next.text;
    into.baseForm += next.baseForm.empty() ? Utf8(next.text) : next.baseForm;
    into.reading += next.reading;
}

// One word out of a number with its separators, and out of a run of
// unknown katakana.
std::vector<JapaneseWord> MergeRuns(std::vector<JapaneseWord> words) {
    std::vector<JapaneseWord> merged;
    for (std::size_t i = 0; i < words.size(); ++i) {
        JapaneseWord& w = words[i];
        if (!merged.empty()) {
            JapaneseWord& last = merged.back();
            if (IsNumber(last) && IsNumber(w)) {
                Append(last, w);
                continue;
            }
            const bool separator = w.text == kFullWidthComma || w.text == kFullWidthStop;
            // The separator joins only with a number right after it: １，２ becomes one word, while
            // the comma in １，と stays separate. The number is consumed here too, hence the extra
            // step of i.
            if (IsNumber(last) && separator && i + 1 < words.size() && IsNumber(words[i + 1])) {
                Append(last, w);
                Append(last, words[i + 1]);
                ++i;
                continue;
            }
            if (last.unknown && w.unknown && IsKatakanaText(last.text) && IsKatakanaText(w.text)) {
                Append(last, w);
                continue;
            }
            // いつですか read as い (いる) and the classical auxiliary つ,
            // which modern text does not use: the question word いつ.
            if (last.partOfSpeech == "動詞" && last.baseForm == "いる" && last.conjugationForm == "連用形" &&
                last.reading == "イ" && w.partOfSpeech == "助動詞" && w.baseForm == "つ") {
                // Built afresh so that nothing of the verb's conjugation remains in the noun.
                JapaneseWord when;
                when.text = last.text + w.text;
                when.partOfSpeech = "名詞";
                when.subclass = "代名詞";
                when.detail = "一般";
                when.baseForm = "いつ";
                when.reading = "イツ";
                // LabelOf gives UTF-8, but labels are stored in CP932 like the text.
                when.label = Cp932(LabelOf(when, "いつ"));
                last = std::move(when);
                continue;
            }
        }
        merged.push_back(std::move(w));
    }
    return merged;
}

}  // namespace

const std::string& MecabDictionaryFolder() {
    static const std::string folder = PENNARO_MECAB_DICTIONARY_DIR;
    return folder;
}

// Owns both mecab objects. They come from the shared model, so this must be destroyed before
// ReleaseModel is called.
struct JapaneseAnalyzer::Tagger {
    MeCab::Tagger* tagger = nullptr;
    MeCab::Lattice* lattice = nullptr;
    ~Tagger() {
        delete lattice;
        delete tagger;
    }

    // The words of a text without marker spans.
    void Analyse(std::string_view cp932, std::vector<JapaneseWord>& out) {
        // Happens when a marker span opens or closes the sentence, or when two spans touch.
        if (cp932.empty()) return;
        const std::vector<std::string_view> characters = Characters(cp932);
        // Each character's UTF-8 offset, so mecab's pieces map back to whole characters.
        std::string utf8;
        // For "aあ" the offsets are 0, 1 and 4; the last is the end of the text, so a piece's end
        // offset also maps to an index.
        std::vector<std::size_t> starts;
        for (std::string_view c : characters) {
            starts.push_back(utf8.size());
            utf8 += Utf8(c);
        }
        starts.push_back(utf8.size());
        // Finds the last character starting at or before the byte. A character that converts to
        // nothing shares its offset with the next one, and the later index wins, so its bytes stay
        // with the text before it.
        auto characterAt = [&](std::size_t byte) {
            std::size_t index = 0;
            while (index + 1 < starts.size() && starts[index + 1] <= byte) ++index;
            return index;
        };
        auto textOf = [&](std::size_t from, std::size_t to) {
            std::string text;
            for (std::size_t i = from; i < to; ++i) text += characters[i];
            return text;
        };
        // The node surfaces below are measured against utf8.data(), so utf8 must stay alive and
        // unchanged until the loop ends.
        lattice->set_sentence(utf8.data(), utf8.size());
        if (!tagger->parse(lattice)) throw std::runtime_error("mecab cannot analyse the sentence");
        std::vector<JapaneseWord> words;
        std::size_t done = 0;  // characters covered
        for (const MeCab::Node* node = lattice->bos_node(); node; node = node->next) {
            if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0) continue;
            const std::size_t begin = characterAt(static_cast<std::size_t>(node->surface - utf8.data()));
            const std::size_t end = characterAt(static_cast<std::size_t>(node->surface - utf8.data()) + node->length);
            // Mecab skips white space between its pieces. The gap becomes a word with text only,
            // whose empty part of speech makes ChunkWords keep it in the current chunk.
            if (begin > done) {
                JapaneseWord blank;
                blank.text = textOf(done, begin);
                words.push_back(std::move(blank));
            }
            if (end <= begin) continue;
            const std::vector<std::string> f = SplitFeature(node->feature);
            JapaneseWord word;
            word.text = textOf(begin, end);
            // Positions follow the IPA dictionary's layout; f[3], the last subdivision, and f[8],
            // the pronunciation, are not kept.
            word.partOfSpeech = f[0];
            word.subclass = f[1];
            word.detail = f[2];
            word.conjugationType = f[4];
            word.conjugationForm = f[5];
            word.baseForm = f[6];
            word.reading = f[7];
            word.unknown = node->stat == MECAB_UNK_NODE;
            // Comes last because LabelOf reads the fields set above.
            word.label = Cp932(LabelOf(word, std::string(node->surface, node->length)));
            words.push_back(std::move(word));
            done = end;
        }
        // Blanks after the last piece have no following node to reveal them.
        if (done < characters.size()) {
            JapaneseWord blank;
            blank.text = textOf(done, characters.size());
            words.push_back(std::move(blank));
        }
        // Merging sees the words of this call alone, so digits on either side of a marker span
        // never join.
        for (JapaneseWord& w : MergeRuns(std::move(words))) out.push_back(std::move(w));
    }
};

JapaneseAnalyzer::JapaneseAnalyzer() : tagger_(std::make_unique<Tagger>()) {
    MeCab::Model& model = AcquireModel();
    tagger_->tagger = model.createTagger();
    tagger_->lattice = model.createLattice();
    // The destructor does not run when a constructor throws, so the tagger and the model's count
    // are given back here, in the destructor's order.
    if (!tagger_->tagger || !tagger_->lattice) {
        tagger_.reset();
        ReleaseModel();
        throw std::runtime_error("cannot make a mecab tagger");
    }
}

JapaneseAnalyzer::~JapaneseAnalyzer() {
    // Must come first: ReleaseModel may delete the model that the tagger and lattice were made
    // from.
    tagger_.reset();
    ReleaseModel();
}

std::vector<JapaneseWord> JapaneseAnalyzer::Words(std::string_view sentence) {
    std::vector<JapaneseWord> words;
    // Start of the text not yet analysed; it moves only when a span closes.
    std::size_t plain = 0;
    for (std::size_t at = 0; at < sentence.size();) {
        const bool dbcs = IsDBCSLeadByte(static_cast<unsigned char>(sentence[at])) && at + 1 < sentence.size();
        // Compared only at character starts, so the second byte of one character and the first of
        // the next are not taken for a marker.
        if (sentence.substr(at, 2) != kMarkerOpen) {
            at += dbcs ? 2 : 1;
            continue;
        }
        tagger_->Analyse(sentence.substr(plain, at - plain), words);
        // The span up to and including its closing marker, as one word.
        std::size_t end = at + 2;
        // Without a closing marker the span runs to the end of the sentence.
        while (end < sentence.size()) {
            const bool lead = IsDBCSLeadByte(static_cast<unsigned char>(sentence[end])) && end + 1 < sentence.size();
            const bool close = sentence.substr(end, 2) == kMarkerClose;
            end += lead ? 2 : 1;
            if (close) break;
        }
        JapaneseWord span;
        span.text = std::string(sentence.substr(at, end - at));
        span.label = Cp932("名");
        // The part of speech stays empty, so it is this flag that makes chunking treat the span as
        // a noun.
        span.markerSpan = true;
        words.push_back(std::move(span));
        at = plain = end;
    }
    tagger_->Analyse(sentence.substr(plain), words);
    return words;
}

bool JapaneseAnalyzer::IsPotentialForm(const JapaneseWord& verb) {
    if (verb.partOfSpeech != "動詞" || verb.conjugationType.rfind("一段", 0) != 0) return false;
    auto base = DecodeCodePage(verb.baseForm, kCodePageUtf8).value_or(u"");
    if (base.size() < 2 || base.back() != u'る') return false;
    // The two strings pair by position and must stay aligned: for 読める, め is at index 7, where the
    // other has む, giving 読む. For 起きる, き is not in the row, so the answer is false.
    static const std::u16string eRow = u"えけげせてねべめれ";
    static const std::u16string uRow = u"うくぐすつぬぶむる";
    const std::size_t row = eRow.find(base[base.size() - 2]);
    if (row == std::u16string::npos) return false;
    std::u16string fiveRow = base.substr(0, base.size() - 2);
    fiveRow += uRow[row];
    const std::string cp932 = EncodeCodePage(fiveRow, kCodePageShiftJis).value_or("");
    std::vector<JapaneseWord> words;
    // If the CP932 conversion failed, the text is empty, no word is added and the size test below
    // fails.
    tagger_->Analyse(cp932, words);
    const std::string expected = EncodeCodePage(fiveRow, kCodePageUtf8).value_or("");
    // The candidate must come back whole, as an independent five-row verb in its own dictionary
    // form; one that mecab splits or reads as a form of another verb does not count.
    return words.size() == 1 && words[0].partOfSpeech == "動詞" && words[0].subclass == "自立" &&
           words[0].conjugationType.rfind("五段", 0) == 0 && words[0].baseForm == expected;
}

}  // namespace pennaro::je
