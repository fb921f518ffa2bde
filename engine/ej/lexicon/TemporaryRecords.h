#pragma once
// The records inside an in-memory entry. A FinePOS_EX or Paraphrase_EX names
// one by its index in the entry's record table; the records link to each
// other directly (CF groups may span entries).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/lexicon/LexiconValues.h"

namespace pennaro {

class EntryRep_EX_Temporary;
struct ParaphraseRecord;

struct FinePOSRecord {
    EntryRep_EX_Temporary* entry = nullptr;
    FinePOSId id = 0;
    FinePOSRecord* leader = this;  // this record when it leads its CF group
    FinePOSRecord* nextMember = nullptr;
    FinePOSRecord* nextInEntry = nullptr;
    std::int16_t weight = 0;
    FeatureStrings featureStrings;
    std::int16_t pos = 0;
    bool markA0 = false;
    bool markA1 = false;
    std::uint8_t variantCode = 0;  // 4 bits, read back sign-extended
    bool markB0 = false;
    bool markB1 = false;
    bool cannotBeginSent = false;
    bool cannotEndSent = false;
    bool cannotBeginAndEndSent = false;
    std::vector<DomainCount> domainCounts;
    ParaphraseRecord* paraphrases = nullptr;  // newest first

    FinePOSRecord() = default;
    FinePOSRecord(const FinePOSRecord&) = delete;
    FinePOSRecord& operator=(const FinePOSRecord&) = delete;

    bool IsLeader() const { return leader == this; }
};

struct ParaphraseRecord {
    static constexpr int kTargetPOSBits = 10;
    static constexpr int kCode3Bits = 3;

    FinePOSRecord* owner = nullptr;
    ParaphraseId id = 0;
    std::string targetText;
    ParaphraseRecord* next = nullptr;
    std::int32_t serial = 0;
    SemanticSlots semanticSlots{};
    std::unique_ptr<DomainSet> domains;  // none when no domain is set
    std::int16_t weight = 0;
    std::string note;
    std::uint32_t codes = 0;  // target POS in bits 0-9, code 3 in bits 10-12
    bool mark = false;
};

// Takes a record out of its CF group: when it leads, the other members follow
// its first follower in their order; it becomes its own leader, alone.
void TakeOutOfCFGroup(FinePOSRecord& record);

// Links a record (its own leader, alone) into the leader's group directly
// after the leader.
void LinkIntoCFGroup(FinePOSRecord& record, FinePOSRecord& leader);

// The low bits of a value, read back as a signed number.
int SignExtend(std::uint32_t value, int bits);

}  // namespace pennaro
