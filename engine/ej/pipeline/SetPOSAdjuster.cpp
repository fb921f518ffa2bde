#include "engine/ej/pipeline/SetPOSAdjuster.h"

#include <algorithm>

#include "engine/common/StringProducer.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The code page 932 bytes before each character of `text`, and after it.
std::vector<std::uint32_t> Cp932Offsets(std::u16string_view text) {
    std::vector<std::uint32_t> offsets(text.size() + 1, 0);
    std::uint32_t bytes = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t width = IsHighSurrogate(text[i]) && i + 1 < text.size() ? 2 : 1;
        offsets[i] = bytes;
        if (width == 2) offsets[i + 1] = bytes;
        bytes += static_cast<std::uint32_t>(
            ConvertWideToCp932String(std::u16string(text.substr(i, width)).c_str()).size());
        i += width;
    }
    offsets[text.size()] = bytes;
    return offsets;
}

}  // namespace

SetPOSAdjuster::SetPOSAdjuster(std::u16string sentence, const DecorePrefs& prefs,
                               const CoreTables& tables)
    : BasicTranslator(nullptr, nullptr, prefs, tables), sentence_(std::move(sentence)) {
    byteOffsets_ = Cp932Offsets(sentence_);
    // The chain runs once, over the text and with an end stage that reads
    // nothing, so that the translator can be asked for one sentence.
    StringProducer text(&Allocator(), &TextTable(), sentence_);
    DummyTerminalConsumer end;
    head_ = &text;
    endStage_ = &end;
    RunWithOptions();
    dictionarySet_ = Translator()->BuildDictionarySet();
    analysis_ = std::make_unique<SentenceAnalysis>(Options());
    if (!Translator()->AnalyseNextSentence(*analysis_, dictionarySet_)) analysis_->Clear();
    head_ = nullptr;
    endStage_ = nullptr;
}

SetPOSAdjuster::~SetPOSAdjuster() = default;

std::uint16_t SetPOSAdjuster::ToBytes(std::uint16_t offset) const {
    const std::size_t at = std::min<std::size_t>(offset, sentence_.size());
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(byteOffsets_[at], 0xFFFF));
}

std::uint16_t SetPOSAdjuster::ToCharacters(std::uint16_t bytes) const {
    // The first character that starts at or after the byte offset.
    const auto at = std::lower_bound(byteOffsets_.begin(), byteOffsets_.end(), bytes);
    return static_cast<std::uint16_t>(at - byteOffsets_.begin());
}

UserPOSRecord SetPOSAdjuster::ToRecord(const PosSpan& span) const {
    return {span.Type(), ToCharacters(span.start), ToCharacters(span.end)};
}

std::uint16_t SetPOSAdjuster::AdjustPOS(UserPOSRecord& work, const UserPOSRecord& requested) {
    if (analysis_->tokens.empty()) return kNoAnalysis;
    PosSpan span;
    span.kind = static_cast<std::uint8_t>(requested.code & 0xFF);
    span.flags = static_cast<std::uint8_t>(requested.code >> 8);
    span.start = ToBytes(requested.start);
    span.end = ToBytes(requested.end);
    const SentenceAnalysis::PosSpanMerge merge = analysis_->MergePosSpan(span);
    if (merge.span) work = ToRecord(*merge.span);
    switch (merge.result) {
        case SentenceAnalysis::kPosSpanInsideWordSetting:
            return kInsideWordSetting;
        case SentenceAnalysis::kPosSpanOverlaps:
            return kOverlapsSetting;
        default:
            return kAdjusted;
    }
}

std::vector<UserPOSRecord> SetPOSAdjuster::GetPOSRecords() const {
    std::vector<UserPOSRecord> records;
    for (const PosSpan& span : analysis_->ExportPosSpans()) records.push_back(ToRecord(span));
    return records;
}

}  // namespace pennaro
