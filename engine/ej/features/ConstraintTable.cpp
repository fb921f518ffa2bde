/*
 * Packs constraints into a flat array of 16-bit words and reads them back as views. The builder
 * appends a flags word and its masks, pads to a four-word unit and returns the number of the unit
 * it began at; Get turns that number back into a position and checks the bounds before it hands
 * out spans. Both sides ask the feature table for a type's word count, so that table must outlive
 * them.
 */
#include "engine/ej/features/ConstraintTable.h"

#include <string>

namespace pennaro {

std::optional<uint16_t> Constraint::FirstMask() const {
    if (!required.empty()) return required[0];
    if (!forbidden.empty()) return forbidden[0];
    return std::nullopt;
}

ConstraintTable::ConstraintTable(const FeatureTable& table, std::vector<uint16_t> words)
    : table_(&table), words_(std::move(words)) {}

Constraint ConstraintTable::Get(uint16_t id) const {
    size_t at = size_t(id) * 4;
    if (!table_ || at >= words_.size())
        throw FeatureTableError("constraint " + std::to_string(id) + " lies outside the table");
    uint16_t flags = words_[at];
    Constraint c;
    c.type = flags & 0xFF;
    if (c.type >= kFeatureGroupTypeCount || table_->GroupType(c.type).words == 0)
        throw FeatureTableError("constraint " + std::to_string(id) + " names group type " +
                                std::to_string(c.type));
    size_t n = table_->GroupType(c.type).words;
    size_t next = at + 1;
    // The whole constraint is measured before a span is made: with both masks on a two-word type,
    // Get(1) needs 5 + 2 + 2 = 9 words in the table.
    size_t needed = next + ((flags & kConstraintRequired) ? n : 0) +
                    ((flags & kConstraintForbidden) ? n : 0);
    if (needed > words_.size())
        throw FeatureTableError("constraint " + std::to_string(id) + " runs past the table");
    if (flags & kConstraintRequired) {
        // The spans view words_ without copying, so a Constraint must not be used after its table
        // is gone.
        c.required = std::span<const uint16_t>(words_.data() + next, n);
        next += n;
    }
    if (flags & kConstraintForbidden) c.forbidden = std::span<const uint16_t>(words_.data() + next, n);
    return c;
}

// Unit 0 is filled with zeros, which keeps id 0 from ever being handed out.
ConstraintTableBuilder::ConstraintTableBuilder(const FeatureTable& table)
    : table_(table), words_(4, 0) {}

uint16_t ConstraintTableBuilder::Add(unsigned type, std::optional<std::vector<uint16_t>> required,
                                     std::optional<std::vector<uint16_t>> forbidden) {
    const auto& t = table_.GroupType(type);
    if (type >= kFeatureGroupTypeCount || t.words == 0)
        throw FeatureTableError("constraint on undefined group type " + std::to_string(type));
    for (const auto* masks : {&required, &forbidden})
        if (*masks && (*masks)->size() != t.words)
            throw FeatureTableError("constraint masks must match the group's " +
                                    std::to_string(t.words) + " words");
    if (words_.size() / 4 > UINT16_MAX) throw FeatureTableError("constraint table is full");
    auto id = static_cast<uint16_t>(words_.size() / 4);
    words_.push_back(uint16_t(type | (required ? kConstraintRequired : 0) |
                              (forbidden ? kConstraintForbidden : 0)));
    if (required) words_.insert(words_.end(), required->begin(), required->end());
    if (forbidden) words_.insert(words_.end(), forbidden->begin(), forbidden->end());
    // Rounds up to whole units: after a first constraint of five words, 4 + 5 = 9 becomes 12, and
    // the next id is 3.
    words_.resize((words_.size() + 3) / 4 * 4, 0);
    return id;
}

}  // namespace pennaro
