#include "engine/je/vendor/VendorResults.h"

#include <algorithm>

namespace pennaro::je {

void SentenceResultHolder::FillEnd(VendorSentenceResult& result) {
    result = VendorSentenceResult{};
    source_.clear();
    transfer_ = {};
    translation_.clear();
    sourceWords_.assign(1, VendorSourceWord{VMT_END_OF_WORDS, nullptr, 0, nullptr, 0});
    targetWords_.assign(1, VendorTargetWord{});
    tags_.assign(1, VendorDictionaryTag{"", nullptr});
}

void SentenceResultHolder::Fill(std::string sentence, SentenceTransfer transfer, std::vector<TargetPiece> english,
                                VendorSentenceResult& result) {
    result = VendorSentenceResult{};
    source_ = std::move(sentence);
    transfer_ = std::move(transfer);
    english_ = std::move(english);
    const SentenceTransfer& kept = transfer_;
    for (auto& piece : english_)
        if (piece.source >= kept.words.size()) piece.source = kAddedWord;
    targetTexts_ = SpacedTexts(english_);
    translation_.clear();
    for (const auto& text : targetTexts_) translation_ += text;

    // The tags of the dictionaries the words came from, each once.
    std::vector<const TaggedDictionary*> used;
    information_.clear();
    for (const auto& piece : english_) {
        const TaggedDictionary* d = piece.source == kAddedWord ? nullptr : kept.words[piece.source].dictionary;
        information_.push_back(d ? "(" + d->tag + ")" : std::string());
        if (d && std::find(used.begin(), used.end(), d) == used.end()) used.push_back(d);
    }
    tagTexts_.clear();
    tagNames_.clear();
    for (const TaggedDictionary* d : used) {
        tagTexts_.push_back(d->tag);
        tagNames_.push_back(d->baseName);
    }

    sourceWords_.clear();
    for (std::size_t i = 0; i < kept.words.size(); ++i)
        sourceWords_.push_back({static_cast<uint32_t>(i + 1), kept.words[i].text.c_str(),
                                static_cast<int32_t>(i + 1), kept.words[i].label.c_str(), 0});
    sourceWords_.push_back({VMT_END_OF_WORDS, nullptr, 0, nullptr, 0});

    targetWords_.clear();
    for (std::size_t j = 0; j < english_.size(); ++j) {
        VendorTargetWord word{};
        word.sourceWordId = english_[j].source == kAddedWord ? kAddedTargetWordId
                                                             : static_cast<uint32_t>(english_[j].source + 1);
        word.text = targetTexts_[j].c_str();
        word.dictionaryInformation = information_[j].empty() ? nullptr : information_[j].c_str();
        targetWords_.push_back(word);
    }
    targetWords_.push_back(VendorTargetWord{});

    tags_.clear();
    for (std::size_t t = 0; t < tagTexts_.size(); ++t)
        tags_.push_back({tagTexts_[t].c_str(), tagNames_[t].c_str()});
    tags_.push_back({"", nullptr});

    result.source = source_.c_str();
    result.translation = translation_.c_str();
    result.sourceWords = sourceWords_.data();
    result.targetWords = targetWords_.data();
    result.dictionaryTags = tags_.data();
}

const VendorDictionaryRow* DictionaryTableHolder::Fill(std::vector<DictionaryRow> rows) {
    rows_ = std::move(rows);
    records_.clear();
    table_.clear();
    if (rows_.empty()) return nullptr;
    for (const auto& row : rows_) {
        std::vector<VendorTranslationRecord> records;
        for (const auto& t : row.translations) records.push_back({t.text.c_str(), t.code.c_str()});
        records.push_back({nullptr, nullptr});
        records_.push_back(std::move(records));
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        VendorDictionaryRow row{};
        row.headword = rows_[r].headword.c_str();
        row.partOfSpeech = rows_[r].partOfSpeech.c_str();
        row.translations = records_[r].data();
        table_.push_back(row);
    }
    table_.push_back(VendorDictionaryRow{});
    return table_.data();
}

void TextListHolder::Fill(std::vector<std::string> texts, VendorTextList& list) {
    texts_ = std::move(texts);
    pointers_.clear();
    for (const auto& t : texts_) pointers_.push_back(t.c_str());
    pointers_.push_back(nullptr);
    list.count = static_cast<int32_t>(texts_.size());
    list.texts = pointers_.data();
}

}  // namespace pennaro::je
