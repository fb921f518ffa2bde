#pragma once
// The translator's word records as the markup annotator reads them: for the
// end token of a sentence, the source tokens and the translated tokens of
// each record, in the records' order. The chain's alignment store is read at
// each question, so a sentence whose list the translator replaced is
// answered with the new list.
#include <cstdint>
#include <vector>

#include "engine/common/CoreWordRecord.h"
#include "engine/common/markup/WordAlignmentStore.h"

namespace pennaro {

class CoreWordAlignments : public WordAlignmentStore {
public:
    explicit CoreWordAlignments(const AlignmentStore* records) : records_(records) {}

    const std::vector<WordAlignment>* RecordsOf(std::uint32_t endSerial) const override;

private:
    const AlignmentStore* records_;
    // The last answer; the interface keeps it valid until the next call.
    mutable std::vector<WordAlignment> answer_;
};

}  // namespace pennaro
