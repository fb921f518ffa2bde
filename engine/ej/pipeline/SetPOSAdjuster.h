#pragma once
// Part-of-speech settings tried against the analysis of one sentence: the
// chain's front stages and the translator analyse the first sentence of a
// text once, at construction; AdjustPOS then merges the caller's settings
// into that analysis one by one, as the core does for a sentence that
// carries them, and GetPOSRecords reads back the settings the core holds.
//
// Offsets are UTF-16 positions in the text given; the core widens a setting
// to the words it touches. The adjuster lives for one engine call; stage
// failures are thrown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/pipeline/BasicTranslator.h"

namespace pennaro {

class SentenceAnalysis;
struct PosSpan;

class SetPOSAdjuster : public BasicTranslator {
public:
    // Answers of AdjustPOS.
    static constexpr std::uint16_t kAdjusted = 0;
    static constexpr std::uint16_t kOverlapsSetting = 1;
    static constexpr std::uint16_t kInsideWordSetting = 2;
    static constexpr std::uint16_t kNoAnalysis = 3;

    SetPOSAdjuster(std::u16string sentence, const DecorePrefs& prefs, const CoreTables& tables);
    ~SetPOSAdjuster() override;

    // Merges `requested` into the analysis: kAdjusted, with the setting as
    // stored (none after a delete leaves `work` as it was); kOverlapsSetting
    // or kInsideWordSetting, with the stored setting in the way, when the
    // core refuses it; kNoAnalysis when the sentence has no analysed words.
    std::uint16_t AdjustPOS(UserPOSRecord& work, const UserPOSRecord& requested);
    // The settings as the core holds them now, in its order.
    std::vector<UserPOSRecord> GetPOSRecords() const;

private:
    std::uint16_t ToBytes(std::uint16_t offset) const;
    std::uint16_t ToCharacters(std::uint16_t bytes) const;
    UserPOSRecord ToRecord(const PosSpan& span) const;

    std::u16string sentence_;
    // Code page 932 bytes before each character of the sentence, and after
    // its last one.
    std::vector<std::uint32_t> byteOffsets_;
    Dictionary_EX dictionarySet_;
    std::unique_ptr<SentenceAnalysis> analysis_;
};

}  // namespace pennaro
