// The word matrix: alternative translations of a sentence, the other senses
// of one of its words, and learning the sense a user chose.
#include <algorithm>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorSession.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/userdict/UserDictionaryStore.h"

namespace pennaro::je {
namespace {

constexpr int kMostMatrixRecords = 4;

std::string JoinedEnglish(const std::vector<TargetPiece>& english) {
    std::string text;
    for (const std::string& piece : SpacedTexts(english)) text += piece;
    return text;
}

bool IsPronoun(const TransferredSentence& sentence, const TransferredWord& word) {
    return word.firstWord < sentence.words.size() && sentence.words[word.firstWord].subclass == "代名詞";
}

// The content word with the most senses (two or more), the first of equals;
// none when no word has a choice. A pronoun's other senses (彼: that) read
// as another word, not another sense, so pronouns are passed over.
std::optional<std::size_t> MostAmbiguousWord(const TransferredSentence& sentence,
                                             const JeDictionaries& dictionaries,
                                             std::vector<WordSense>& senses) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < sentence.transfer.words.size(); ++i) {
        if (IsPronoun(sentence, sentence.transfer.words[i])) continue;
        std::vector<WordSense> own = SensesOfWord(sentence.words, sentence.transfer.words[i], dictionaries);
        if (own.size() < 2 || (best && own.size() <= senses.size())) continue;
        best = i;
        senses = std::move(own);
    }
    return best;
}

// The senses of a word other than the English it has.
std::vector<WordSense> OtherSenses(const TransferredSentence& sentence, const TransferredWord& word,
                                   const JeDictionaries& dictionaries) {
    std::vector<WordSense> senses = SensesOfWord(sentence.words, word, dictionaries);
    std::erase_if(senses, [&](const WordSense& s) { return s.english == word.english; });
    return senses;
}

// The learning dictionary's base name: the first DICT_USER name ending in "_".
std::string LearningDictionaryName(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, path] : files)
        if (!name.empty() && name.back() == '_') return name;
    return {};
}

}  // namespace

int VendorSession::TranslateAlternatives(int context, VendorSentenceResult* results, int capacity, int* count) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!results || !count || capacity < 1) return Fail(kInvalidArgument);
    capacity = std::min(capacity, kMostMatrixRecords);
    *count = 0;
    const JeDictionaries* dictionaries = DictionariesFor(*c, code);
    if (!dictionaries) return code;
    c->matrix.clear();
    c->matrixReadings.clear();
    const SourceSentence sentence = NextSentence(c->source, c->sentenceCursor);
    if (sentence.normalised.empty()) {
        c->sentenceCursor = c->source.size();
        c->matrixResults[0].FillEnd(results[0]);
        *count = 1;
        return kVendorSuccess;
    }

    struct Made {
        TransferredSentence sentence;
        std::vector<TargetPiece> english;
        OtherReading reading;
    };
    std::vector<Made> made;
    std::vector<std::string> texts;
    // Adds the alternative when it reads differently from every one before.
    auto offer = [&](TransferredSentence transferred, OtherReading other) {
        if (static_cast<int>(made.size()) >= capacity) return true;
        std::vector<TargetPiece> english;
        if (!GenerateSentence(*c, transferred, english, code, other)) return false;
        std::string text = JoinedEnglish(english);
        if (std::find(texts.begin(), texts.end(), text) != texts.end()) return true;
        texts.push_back(std::move(text));
        made.push_back({std::move(transferred), std::move(english), other});
        return true;
    };

    const TransferredSentence plain = TransferSentence(*c, sentence.normalised, *dictionaries);
    if (!offer(plain, {})) return code;
    std::vector<WordSense> senses;
    const std::optional<std::size_t> ambiguous = MostAmbiguousWord(plain, *dictionaries, senses);
    // Another sense of the most ambiguous word, the other readings, then the
    // word's further senses.
    std::vector<std::size_t> otherSenses;
    if (ambiguous) {
        for (std::size_t s = 0; s < senses.size(); ++s)
            if (senses[s].english != plain.transfer.words[*ambiguous].english) otherSenses.push_back(s);
    }
    auto withSense = [&](std::size_t s) {
        TransferredSentence changed = plain;
        TransferredWord& word = changed.transfer.words[*ambiguous];
        word.english = senses[s].english;
        word.dictionary = senses[s].dictionary;
        return changed;
    };
    if (!otherSenses.empty() && !offer(withSense(otherSenses.front()), {})) return code;
    if (!offer(plain, {.rareru = true}) || !offer(plain, {.teiru = true})) return code;
    for (std::size_t k = 1; k < otherSenses.size(); ++k)
        if (!offer(withSense(otherSenses[k]), {})) return code;

    c->sentenceCursor = sentence.end;
    for (std::size_t i = 0; i < made.size(); ++i) {
        c->matrix.push_back(made[i].sentence);
        c->matrixReadings.push_back(made[i].reading);
        c->matrixResults[i].Fill(sentence.normalised, std::move(made[i].sentence.transfer),
                                 std::move(made[i].english), results[i]);
    }
    *count = static_cast<int>(made.size());
    return kVendorSuccess;
}

int VendorSession::WordCandidates(int context, int sentenceIndex, std::uint32_t wordId,
                                  const VendorWordCandidate** candidates) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    if (!candidates || sentenceIndex < 0 || static_cast<std::size_t>(sentenceIndex) >= c->matrix.size())
        return Fail(kInvalidArgument);
    const TransferredSentence& sentence = c->matrix[static_cast<std::size_t>(sentenceIndex)];
    if (wordId == 0 || wordId > sentence.transfer.words.size()) return Fail(kInvalidArgument);
    const JeDictionaries* dictionaries = DictionariesFor(*c, code);
    if (!dictionaries) return code;
    const TransferredWord& word = sentence.transfer.words[wordId - 1];

    Context::Candidates& list = c->candidates;
    const std::int32_t serial = list.serial + 1;
    list = Context::Candidates{};
    list.serial = serial;
    list.wordId = wordId;
    list.key = word.key;
    const std::string& partOfSpeech = sentence.words[word.firstWord].partOfSpeech;
    list.partOfSpeech = partOfSpeech.empty() ? Cp932Literal("名詞") : Cp932OfUtf8(partOfSpeech);
    const OtherReading reading = c->matrixReadings[static_cast<std::size_t>(sentenceIndex)];
    for (const WordSense& sense : OtherSenses(sentence, word, *dictionaries)) {
        // The word as the sentence would have it with this sense.
        TransferredSentence changed = sentence;
        changed.transfer.words[wordId - 1].english = sense.english;
        std::vector<TargetPiece> english;
        if (!GenerateSentence(*c, changed, english, code, reading)) return code;
        const std::vector<std::string> pieces = SpacedTexts(english);
        std::string text = sense.english;
        for (std::size_t p = 0; p < english.size(); ++p) {
            if (english[p].source != wordId - 1) continue;
            text = pieces[p];
            break;
        }
        list.senses.push_back(sense.english);
        list.texts.push_back(std::move(text));
        list.information.push_back(sense.dictionary ? "(" + sense.dictionary->tag + ")" : std::string());
    }
    for (std::size_t i = 0; i < list.texts.size(); ++i) {
        list.list.push_back({list.texts[i].c_str(), static_cast<std::int32_t>(i + 1), serial,
                             list.information[i].empty() ? nullptr : list.information[i].c_str()});
    }
    list.list.push_back({nullptr, 0, 0, nullptr});
    *candidates = list.list.data();
    return kVendorSuccess;
}

int VendorSession::MemorizePreference(int context, std::int32_t wordId, std::int32_t number, std::int32_t serial) {
    int code = 0;
    Context* c = ContextOf(context, code);
    if (!c) return code;
    const Context::Candidates& list = c->candidates;
    if (serial == 0 || serial != list.serial || wordId < 0 || static_cast<std::uint32_t>(wordId) != list.wordId ||
        number < 1 || static_cast<std::size_t>(number) > list.texts.size() || list.key.empty())
        return Fail(kInvalidArgument);
    const auto files = UserDictionaryFiles(*c);
    const std::string name = LearningDictionaryName(files);
    const auto file = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == name; });
    if (name.empty() || file->second.empty()) return Fail(kDictionaryNotFound);
    const std::string& path = file->second;

    VendorEntry learned;
    learned.headword = WideOfCp932(list.key);
    learned.partOfSpeech = WideOfCp932(list.partOfSpeech);
    learned.translations.push_back({WideOfCp932(list.senses[static_cast<std::size_t>(number) - 1]), {}});
    const std::optional<std::u16string> line = WriteEntryLine(learned);
    if (!line) return Fail(kEntryDelimiterInField);

    // What was learnt before for the word gives way.
    std::vector<VendorEntry> entries;
    if (const int read = ReadUserDictionary(path, entries); read != kVendorSuccess) return Fail(read);
    for (const VendorEntry& entry : entries) {
        if (entry.headword != learned.headword || entry.partOfSpeech != learned.partOfSpeech) continue;
        if (entry == learned) return kVendorSuccess;
        const std::optional<std::u16string> old = WriteEntryLine(entry);
        if (!old) continue;
        if (const int deleted = DeleteUserDictionaryEntry(path, Cp932OfWide(*old)); deleted != kVendorSuccess)
            return Fail(deleted);
    }
    const int added = AddUserDictionaryEntry(path, Cp932OfWide(*line));
    return added == kVendorSuccess ? added : Fail(added);
}

}  // namespace pennaro::je
