// Technical-dictionary words are reconciled with the system dictionary's
// reading of the same words: dropped when the system word already stands for
// the same topics, otherwise given the system nouns' semantic atoms.
#include <algorithm>
#include <optional>
#include <set>

#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/lookup/TechnicalEntries.h"
#include "engine/ej/morphology/DictionaryIds.h"
#include "engine/ej/morphology/EntryCopying.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {

namespace {

// Only choices with this part of speech lend their semantic atoms to a technical word. The topic
// comparison in ReconcileTechnicalEntries does not look at the part of speech.
constexpr int kNounPOS = 22;
// Must not exceed the length of SemanticSlot::atoms: ReconcileTechnicalEntries copies up to this
// many values into that array with no further check.
constexpr std::size_t kAtomsPerSlot = 10;

int DictionaryIdOf(const FinePOS_EX& choice) {
    return choice.GetEntry().GetDictionary().GetDictionaryId();
}

// Collects the distinct atoms of the cell's nouns whose dictionary id is of class 0, over all
// their paraphrases and slots. The set removes duplicates and gives ascending order, so the groups
// the caller cuts do not depend on the order of the items.
std::set<std::int16_t> NounAtoms(const Chart& chart, const ChartCell& cell) {
    std::set<std::int16_t> atoms;
    for (const LexicalItem& item : cell.items) {
        const FinePOS_EX& choice = chart.ChoiceOf(item);
        if (choice.GetPOS() != kNounPOS || DictionaryIdClass(DictionaryIdOf(choice)) != 0) continue;
        for (auto it = choice.GetParaphrases(); !it.AtEnd(); it.Advance()) {
            const SemanticSlots slots = it.Current().GetSemanticSlots();
            for (const SemanticSlot& slot : slots) {
                for (std::int16_t atom : slot.atoms) {
                    // A zero ends the list of this slot only; the next slot is still read.
                    if (atom == 0) break;
                    atoms.insert(atom);
                }
            }
        }
    }
    return atoms;
}

}  // namespace

// Only the domain number of a pair counts here. A pair with a count of zero or less still puts its
// domain into the set.
DomainSet DomainSetOfCounts(const FinePOS_EX& finePOS) {
    DomainSet set;
    for (const DomainCount& count : finePOS.GetDomainCounts()) {
        if (!DomainCounts::IsDomainNumber(count.domain)) {
            NoteBadDomainNumber(finePOS, count.domain);
            continue;
        }
        set.Add(count.domain);
    }
    return set;
}

// Puts the copy in a dictionary of the sentence, so the new slots and the changed code below are
// set on the clone and not on the choice. The clone dictionary carries the same id as the choice's
// own, so tests on the dictionary id treat both alike. The caller has to put the clone into the
// chart.
FinePOS_EX CloneChoice(SentenceAnalysis& sentence, const FinePOS_EX& choice,
                       const SemanticSlots& slots) {
    const std::int16_t id = choice.GetEntry().GetDictionary().GetDictionaryId();
    // The empty handle is only a placeholder: the first clone for an id replaces it with a real
    // dictionary, and later clones of the sentence for that id join the same one.
    auto [where, added] =
        sentence.cloneDictionaries.try_emplace(static_cast<std::uint16_t>(id), Dictionary_EX());
    if (added) {
        where->second = MakeTemporaryDictionary();
        where->second.SetDictionaryId(id);
    }
    const Entry_EX entry = FindOrAddEntry(where->second, choice.GetEntry().GetHeadword());
    const FinePOS_EX clone = CopyFinePOSInto(entry, choice);
    auto paraphrases = choice.GetParaphrases();
    // A choice without paraphrases is cloned as it is, and the given slots are then not used.
    if (!paraphrases.AtEnd()) {
        const Paraphrase_EX paraphrase = CopyParaphraseInto(clone, paraphrases.Current());
        paraphrase.SetSemanticSlots(slots);
    }
    FeatureStrings strings = clone.GetFeatureStrings();
    char* code = strings.Field(0);
    // Index 11 is a real character only when the code has at least twelve. An 'M' there becomes
    // 'N', a 'U' becomes '9', and any other letter stays as it is.
    if (std::char_traits<char>::length(code) >= 12) {
        if (code[11] == 'M') code[11] = 'N';
        else if (code[11] == 'U') code[11] = '9';
        clone.SetFeatureStrings(strings);
    }
    return clone;
}

// Treats each technical item of a cell in three steps and stops at the first that applies: drop it
// for a system word with the same topics, give it the slots of a system noun with the same
// translation, or give it the atoms of the nouns around it. The items are replaced by pointing
// them at a cloned entry; the old entry stays in the chart's list.
void LexicalLookup::ReconcileTechnicalEntries() {
    auto& entries = chart_.Entries();
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        ChartCell& cell = chart_.CellAt(c);
        // Items added here are clones and are not visited again.
        const std::size_t original = cell.items.size();
        // Removal is only marked here and done after the loop, so i and j keep naming the same
        // items throughout.
        std::vector<bool> removed(original, false);
        for (std::size_t i = 0; i < original; ++i) {
            // Held by value, because technical is still needed after push_back and Add may have
            // moved the chart's entries.
            const FinePOS_EX technical = chart_.ChoiceOf(cell.items[i]);
            const Dictionary_EX dictionary = technical.GetEntry().GetDictionary();
            if (!IsTechnicalDictionaryId(dictionary.GetDictionaryId())) continue;

            const DomainSet domains = dictionary.GetDomains();
            bool sameTopics = false;
            // A dictionary without domains skips this search and is not dropped. The sets must be
            // equal: {5, 6} against {5} keeps the technical word.
            for (std::size_t j = 0; j < original && !domains.IsEmpty() && !sameTopics; ++j) {
                const FinePOS_EX& other = chart_.ChoiceOf(cell.items[j]);
                if (!IsSystemDictionaryId(DictionaryIdOf(other))) continue;
                sameTopics = other.GetDomainCountsSize() > 0 && DomainSetOfCounts(other) == domains;
            }
            if (sameTopics) {
                removed[i] = true;
                continue;
            }

            std::string target;
            if (auto first = technical.GetParaphrases(); !first.AtEnd())
                target = first.Current().GetTargetText();
            std::optional<SemanticSlots> matching;
            // The first system noun in item order with the same target text wins. The break leaves
            // only the paraphrase loop; the test of matching ends the outer one.
            for (std::size_t j = 0; j < original && !matching; ++j) {
                if (j == i) continue;
                const FinePOS_EX& other = chart_.ChoiceOf(cell.items[j]);
                if (other.GetPOS() != kNounPOS || !IsSystemDictionaryId(DictionaryIdOf(other)))
                    continue;
                for (auto it = other.GetParaphrases(); !it.AtEnd(); it.Advance()) {
                    if (it.Current().GetTargetText() == target) {
                        matching = it.Current().GetSemanticSlots();
                        break;
                    }
                }
            }
            if (matching) {
                // With the chart full the item keeps its unchanged entry. Below, the index is
                // taken before push_back because the new entry lands at the old size.
                if (entries.size() >= Chart::kMaxEntries) continue;
                cell.items[i].entryIndex = static_cast<std::uint16_t>(entries.size());
                entries.push_back(CloneChoice(sentence_, technical, *matching));
                continue;
            }

            std::set<std::int16_t> atoms = NounAtoms(chart_, cell);
            // A phrase without noun atoms of its own borrows those of its last word: cell 1..3
            // looks in cell 3..3.
            if (atoms.empty() && cell.last > cell.first)
                atoms = NounAtoms(chart_, chart_.Cell(cell.last, cell.last));
            if (atoms.empty()) continue;
            const std::vector<std::int16_t> sorted(atoms.begin(), atoms.end());
            // Twenty-three atoms make groups of 10, 10 and 3. The slots start zeroed, so a short
            // group ends in the zero that NounAtoms takes as the end of a list.
            for (std::size_t start = 0; start < sorted.size(); start += kAtomsPerSlot) {
                SemanticSlots slots{};
                slots[0].flags = 0x0003;
                const std::size_t end = std::min(sorted.size(), start + kAtomsPerSlot);
                std::copy(sorted.begin() + static_cast<std::ptrdiff_t>(start),
                          sorted.begin() + static_cast<std::ptrdiff_t>(end), slots[0].atoms);
                const FinePOS_EX clone = CloneChoice(sentence_, technical, slots);
                // The first group takes over the existing item; each further group becomes an
                // additional item of the same cell. Add wants a start and a length, so cell 1..3
                // is passed as 1 and 3.
                if (start == 0) {
                    if (entries.size() >= Chart::kMaxEntries) break;
                    cell.items[i].entryIndex = static_cast<std::uint16_t>(entries.size());
                    entries.push_back(clone);
                } else {
                    Add(clone, cell.first, cell.last - cell.first + 1, false);
                }
            }
        }
        // Moves the kept items forward in their old order. Items from index original on are clones
        // added above and have no mark in removed. Since kept never passes i, no item is
        // overwritten before it is read.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < cell.items.size(); ++i) {
            if (i < original && removed[i]) continue;
            cell.items[kept++] = cell.items[i];
        }
        cell.items.resize(kept);
    }
}

}  // namespace pennaro
