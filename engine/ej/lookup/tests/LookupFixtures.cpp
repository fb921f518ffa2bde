/*
 * Fills a test dictionary with words, stands in for the template and guessing services, and reads
 * a finished chart back as plain strings. Entries made here carry a paraphrase note that tells
 * their source, and LabelOf reads the note back, so a test can see from ItemLabels which route
 * produced an item.
 */
#include "LookupFixtures.h"

namespace pennaro {

FinePOS_EX AddWord(const Dictionary_EX& dictionary, const std::string& headword, int pos,
                   int variant, const std::vector<std::string>& features) {
    const Entry_EX entry = dictionary.AddEntry(headword);
    const FinePOS_EX finePOS = entry.AddFinePOS();
    finePOS.SetPOS(pos);
    finePOS.SetVariantCode(variant);
    FeatureStrings strings;
    // Features past the third are dropped without an error; with fewer, the other fields stay as
    // FeatureStrings sets them up.
    for (std::size_t i = 0; i < features.size() && i < 3; ++i)
        CopyFeatureString(strings.fields[i], features[i].c_str());
    finePOS.SetFeatureStrings(strings);
    const Paraphrase_EX paraphrase = finePOS.AddParaphrase();
    paraphrase.SetTargetText(headword);
    paraphrase.SetParaphraseNote("dictionary");
    return finePOS;
}

LookupServices TestServices() {
    LookupServices services;
    services.applyWordTemplate = [](const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                                    const std::string&, const std::string& translation,
                                    const std::string& label) {
        finePOS.SetPOS(22);
        // Only the start of the label counts: HEAVY_X weighs -20000, X_HEAVY weighs -100.
        finePOS.SetFinePOSWeight(label.starts_with("HEAVY") ? -20000 : -100);
        paraphrase.SetTargetText(translation);
        paraphrase.SetParaphraseNote(label);
    };
    services.addGuessedEntries = [](const std::string& word, bool skipCommon,
                                    const Dictionary_EX& dictionary) {
        const Entry_EX entry = dictionary.AddEntry(word);
        const FinePOS_EX finePOS = entry.AddFinePOS();
        finePOS.SetPOS(22);
        // The note keeps the skipCommon argument, so a test can see how the guesser was called.
        finePOS.AddParaphrase().SetParaphraseNote(skipCommon ? "guess-skip" : "guess");
        return std::vector<FinePOS_EX>{finePOS};
    };
    return services;
}

std::string LabelOf(const FinePOS_EX& finePOS) {
    auto it = finePOS.GetParaphrases();
    // Only the first paraphrase is read. An entry without one gives an empty string, so label
    // lists stay as long as the item lists.
    return it.AtEnd() ? std::string() : it.Current().GetParaphraseNote();
}

std::vector<std::string> ItemLabels(const Chart& chart, std::size_t first, std::size_t last) {
    std::vector<std::string> labels;
    for (const LexicalItem& item : chart.Cell(first, last).items)
        labels.push_back(LabelOf(chart.ChoiceOf(item)));
    return labels;
}

std::vector<std::string> ItemHeadwords(const Chart& chart, std::size_t first, std::size_t last) {
    std::vector<std::string> headwords;
    for (const LexicalItem& item : chart.Cell(first, last).items)
        headwords.push_back(chart.ChoiceOf(item).GetEntry().GetHeadword());
    return headwords;
}

}  // namespace pennaro
