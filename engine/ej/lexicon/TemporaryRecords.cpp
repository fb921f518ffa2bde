/*
 * Relinks the singly linked CF groups, whose members each point to their leader, and decodes small
 * signed bit fields.
 */
#include "engine/ej/lexicon/TemporaryRecords.h"

namespace pennaro {

void TakeOutOfCFGroup(FinePOSRecord& record) {
    if (record.IsLeader()) {
        // When a leaves a, c, b, both c and b get c as leader.
        FinePOSRecord* follower = record.nextMember;
        for (FinePOSRecord* member = follower; member; member = member->nextMember) {
            member->leader = follower;
        }
    } else {
        // Links run forward only, so the predecessor is found by walking from the leader.
        FinePOSRecord* previous = record.leader;
        while (previous->nextMember != &record) previous = previous->nextMember;
        previous->nextMember = record.nextMember;
    }
    record.leader = &record;
    record.nextMember = nullptr;
}

void LinkIntoCFGroup(FinePOSRecord& record, FinePOSRecord& leader) {
    record.leader = &leader;
    record.nextMember = leader.nextMember;
    leader.nextMember = &record;
}

// With 4 bits, 15 gives 15 ^ 8 = 7, then 7 - 8 = -1; bits must be 1 to 31.
int SignExtend(std::uint32_t value, int bits) {
    const std::uint32_t mask = (1u << bits) - 1;
    const std::uint32_t sign = 1u << (bits - 1);
    value &= mask;
    return static_cast<int>(value ^ sign) - static_cast<int>(sign);
}

}  // namespace pennaro
