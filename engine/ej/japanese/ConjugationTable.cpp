/*
 * Looks up conjugation records in two constant tables, one for verbs and one for adjective-like
 * words. A caller picks a table by flag or kind, turns a part-of-speech code into a class index
 * and a form name into a form index, and reads the record at that pair. A table object holds only
 * spans, so the rows must outlive it.
 */
#include "engine/ej/japanese/ConjugationTable.h"

#include <stdexcept>

namespace pennaro {

ConjugationTable::ConjugationTable(std::span<const ConjugationFormName> forms,
                                   std::span<const ConjugationClassRow> classes,
                                   std::span<const ConjugationCell> bankA,
                                   std::span<const ConjugationCell> bankB)
    : forms_(forms), classes_(classes), bankA_(bankA), bankB_(bankB) {
    // Record reads without a bounds check, so each bank must hold exactly one cell per pair of
    // class and form.
    if (bankA.size() != forms.size() * classes.size() || bankB.size() != bankA.size())
        throw std::logic_error("conjugation table banks do not match its forms and classes");
}

const ConjugationRecord& ConjugationTable::Record(ConjugationBank bank, int cls, int form) const {
    const auto& cells = bank == ConjugationBank::A ? bankA_ : bankB_;
    // Cells lie class by class: with 10 forms, class 2 and form 3 give cell 23. Both indices must
    // be in range.
    return cells[static_cast<std::size_t>(cls) * forms_.size() + static_cast<std::size_t>(form)];
}

std::optional<int> ConjugationTable::FindForm(std::string_view name) const {
    for (std::size_t i = 0; i < forms_.size(); ++i)
        if (forms_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

const ConjugationTable& GetConjugationTable(bool isAdjectiveLike) {
    static const ConjugationTable verbs(VerbFormNames, VerbClasses, VerbBankA, VerbBankB);
    static const ConjugationTable adjectival(AdjectivalFormNames, AdjectivalClasses,
                                             AdjectivalBankA, AdjectivalBankB);
    return isAdjectiveLike ? adjectival : verbs;
}

const ConjugationTable* ConjugationTableAt(int kind) {
    if (kind != 0 && kind != 1) return nullptr;
    return &GetConjugationTable(kind == 1);
}

std::optional<int> FindConjugationClass(const ConjugationTable& table, std::int32_t code) {
    if (code == 0) return std::nullopt;
    for (int i = 0; i < table.ClassCount(); ++i)
        if (table.ClassCode(i) == code) return i;
    return std::nullopt;
}

}  // namespace pennaro
