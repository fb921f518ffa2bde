#pragma once
// A test hook on the cost of part access: while a PartVisitCount lives on a
// thread, each part that the part-tree code visits on that thread (a step of
// a tree walk, or an index lookup) is counted. Without one nothing is kept.
#include <cstdint>

namespace pennaro {

// Adds n visits to the innermost live count of this thread, if any.
void CountPartVisits(std::int64_t n = 1);

class PartVisitCount {
public:
    PartVisitCount();
    ~PartVisitCount();
    PartVisitCount(const PartVisitCount&) = delete;
    PartVisitCount& operator=(const PartVisitCount&) = delete;

    std::int64_t Visits() const { return visits_; }

private:
    friend void CountPartVisits(std::int64_t);
    std::int64_t visits_ = 0;
    PartVisitCount* outer_;
};

}  // namespace pennaro
