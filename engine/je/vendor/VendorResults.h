#pragma once
// What the translation and dictionary entry points hand out, kept until the
// next call of the same kind: the records point into these holders.
#include <string>
#include <vector>

#include "engine/je/vendor/VendorLibrary.h"
#include "engine/je/vendor/generate/EnglishGenerator.h"
#include "engine/je/vendor/lexicon/DictionaryQueries.h"
#include "engine/je/vendor/lexicon/WordTranslation.h"

namespace pennaro::je {

// A sentence result: the source words (ids from 1, the label of each), the
// target words in output order with "(tag)" as dictionary information when
// a dictionary gave the word, the translation (the target texts one after
// the other, the spaces inside them) and the table of the tags used. A word
// the generator added carries kAddedTargetWordId, which no source word has.
inline constexpr std::uint32_t kAddedTargetWordId = 0;

class SentenceResultHolder {
public:
    // Fills `result` for the normalised sentence, its transfer and the
    // English generated from it.
    void Fill(std::string sentence, SentenceTransfer transfer, std::vector<TargetPiece> english,
              VendorSentenceResult& result);
    // The result after the last sentence: no source sentence.
    void FillEnd(VendorSentenceResult& result);

private:
    std::string source_;
    SentenceTransfer transfer_;
    std::string translation_;
    std::vector<TargetPiece> english_;
    std::vector<std::string> targetTexts_;
    std::vector<std::string> information_;
    std::vector<std::string> tagTexts_;
    std::vector<std::string> tagNames_;
    std::vector<VendorSourceWord> sourceWords_;
    std::vector<VendorTargetWord> targetWords_;
    std::vector<VendorDictionaryTag> tags_;
};

// The table of mt_dic_show_ex; null when there are no rows.
class DictionaryTableHolder {
public:
    const VendorDictionaryRow* Fill(std::vector<DictionaryRow> rows);

private:
    std::vector<DictionaryRow> rows_;
    std::vector<std::vector<VendorTranslationRecord>> records_;
    std::vector<VendorDictionaryRow> table_;
};

// A list of texts ended by a null pointer.
class TextListHolder {
public:
    void Fill(std::vector<std::string> texts, VendorTextList& list);

private:
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
};

}  // namespace pennaro::je
