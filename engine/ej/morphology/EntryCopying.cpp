/*
 * Builds entries in a target dictionary from the records of another. The copies go from the
 * outside in: the entry must exist before a fine part of speech is added to it, and that before a
 * paraphrase, because each step creates its record through the parent's handle.
 */
#include "engine/ej/morphology/EntryCopying.h"

#include "engine/ej/lexicon/DictionaryInterfaces.h"

namespace pennaro {

Entry_EX FindOrAddEntry(const Dictionary_EX& dictionary, const std::string& word) {
    for (auto entries = dictionary.Lookup(word); !entries.AtEnd(); entries.Advance()) {
        Entry_EX entry = entries.Current();
        // Entries the lookup gives under another headword, such as one differing in case, are
        // passed over.
        if (entry.GetHeadword() == word) return entry;
    }
    return dictionary.AddEntry(word);
}

FinePOS_EX CopyFinePOSInto(const Entry_EX& target, const FinePOS_EX& source) {
    FinePOS_EX copy = target.AddFinePOS();
    copy.SetPOS(source.GetPOS());
    copy.SetMarkA0(source.GetMarkA0());
    copy.SetMarkA1(source.GetMarkA1());
    copy.SetVariantCode(source.GetVariantCode());
    copy.SetMarkB0(source.GetMarkB0());
    copy.SetMarkB1(source.GetMarkB1());
    copy.SetCannotBeginSent(source.GetCannotBeginSent());
    copy.SetCannotEndSent(source.GetCannotEndSent());
    copy.SetFinePOSWeight(source.GetFinePOSWeight());
    copy.SetFeatureStrings(source.GetFeatureStrings());
    // A source without counts leaves the new record's counts as AddFinePOS made them.
    if (source.GetDomainCountsSize() > 0) copy.SetDomainCounts(source.GetDomainCounts());
    return copy;
}

Paraphrase_EX CopyParaphraseInto(const FinePOS_EX& target, const Paraphrase_EX& source) {
    Paraphrase_EX copy = target.AddParaphrase();
    copy.SetTargetText(source.GetTargetText());
    copy.SetTargetPOS(source.GetTargetPOS());
    copy.SetParaphraseNote(source.GetParaphraseNote());
    copy.SetParaphraseCode3(source.GetParaphraseCode3());
    copy.SetParaphraseMark(source.GetParaphraseMark());
    copy.SetParaphraseDomains(source.GetParaphraseDomains());
    copy.SetSemanticSlots(source.GetSemanticSlots());
    copy.SetParaphraseSerial(source.GetParaphraseSerial());
    copy.SetParaphraseWeight(source.GetParaphraseWeight());
    auto* from = source.GetEntry().GetDictionary().GetLearningInterface(false);
    auto* to = target.GetEntry().GetDictionary().GetLearningInterface(false);
    float value = 0;
    // The learned value is reached through the dictionary, not the paraphrase, so it is stored
    // anew under the copy's own handles. Nothing is stored when either interface is null or the
    // source has no learned value.
    if (from && to && from->GetLearned(source.GetFinePOS(), source, &value))
        to->SetLearned(target, copy, value);
    return copy;
}

}  // namespace pennaro
