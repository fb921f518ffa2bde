#include "platform/led/MarkerMovement.h"

namespace pennaro::Led {
namespace {

std::size_t AfterDeletion(std::size_t p, std::size_t from, std::size_t to) {
    if (p <= from) return p;
    if (p < to) return from;
    return p - (to - from);
}

MarkerRange Deleted(MarkerRange m, std::size_t from, std::size_t to) {
    return {AfterDeletion(m.start, from, to), AfterDeletion(m.end, from, to)};
}

bool TakesInsertionAt(MarkerRange m, std::size_t at) { return m.start <= at && at < m.end; }

}  // namespace

MarkerRange MovedMarkerRange(MarkerRange m, std::size_t from, std::size_t to, std::size_t inserted) {
    m = Deleted(m, from, to);
    if (m.start > from) return {m.start + inserted, m.end + inserted};
    if (TakesInsertionAt(m, from)) return {m.start, m.end + inserted};
    return m;
}

bool IsAffectedByEdit(MarkerRange m, std::size_t from, std::size_t to, std::size_t inserted) {
    const bool losesText = m.start < to && m.end > from;
    const bool collapsesInside = m.start == m.end && from < m.start && m.start < to;
    const bool getsText = inserted > 0 && TakesInsertionAt(Deleted(m, from, to), from);
    return losesText || collapsesInside || getsText;
}

}  // namespace pennaro::Led
