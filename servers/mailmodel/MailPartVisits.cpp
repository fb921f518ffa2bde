#include "servers/mailmodel/MailPartVisits.h"

namespace pennaro {

namespace {
thread_local PartVisitCount* current = nullptr;
}  // namespace

PartVisitCount::PartVisitCount() : outer_(current) { current = this; }

PartVisitCount::~PartVisitCount() { current = outer_; }

void CountPartVisits(std::int64_t n) {
    if (current) current->visits_ += n;
}

}  // namespace pennaro
