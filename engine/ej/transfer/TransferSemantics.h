#pragma once
// Semantic codes as transfer tests them: a code holds for a node's semantic
// record when the record lists it or lists a code that is a kind of it.
#include <cstdint>
#include <vector>

#include "engine/ej/tree/HeadRecord.h"

namespace pennaro {

class GrammarTables;

// The is-a relations between semantic codes.
class SemanticCodeRelations {
  public:
    virtual ~SemanticCodeRelations() = default;
    // The codes that `code` is a kind of through is-a links, itself excluded.
    virtual std::vector<std::uint16_t> KindsOf(std::uint16_t code) const = 0;
};

// The relations of a compiled grammar's semantic hierarchy.
class GrammarSemanticRelations : public SemanticCodeRelations {
  public:
    explicit GrammarSemanticRelations(const GrammarTables& grammar) : grammar_(grammar) {}
    std::vector<std::uint16_t> KindsOf(std::uint16_t code) const override;

  private:
    const GrammarTables& grammar_;
};

// Whether a code holds for a record (codes up to the first 0): listed, or a
// kind of a listed code. A negative code holds where its positive does not.
// Without relations only listed codes hold.
bool SemanticRecordHolds(const HeadRecord& record, std::int32_t code,
                         const SemanticCodeRelations* relations);

}  // namespace pennaro
