/*
 * Builds temporary dictionaries whose paraphrases have known serials, and turns learning documents
 * into maps. MakeLearningFixtureDictionary passes its rows through AddLearnable, whose second call
 * for "bank" finds the entry made by the first, so that entry holds two fine parts of speech.
 * ReadLearningDocument works apart from these two and uses the dictionary only by handing it to
 * the importer.
 */
#include "engine/ej/learning/tests/LearningFixtures.h"

#include "engine/ej/learning/LearningDataImporter.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro::test {

Paraphrase_EX AddLearnable(const Dictionary_EX& dictionary, const std::string& headword,
                           int category, const std::string& feature0,
                           const std::string& feature1, const std::string& feature2,
                           std::int32_t serial) {
    Entry_EX entry;
    // Only an exact headword match counts, and the last one wins; with none, the entry stays empty
    // and a new one is made below.
    for (auto found = dictionary.Lookup(headword); !found.AtEnd(); found.Advance()) {
        if (found.Current().GetHeadword() == headword) entry = found.Current();
    }
    if (!entry) entry = dictionary.AddEntry(headword);
    FinePOS_EX finePOS = entry.AddFinePOS();
    finePOS.SetPOS(category);
    FeatureStrings features;
    CopyFeatureString(features.fields[0], feature0.c_str());
    CopyFeatureString(features.fields[1], feature1.c_str());
    CopyFeatureString(features.fields[2], feature2.c_str());
    finePOS.SetFeatureStrings(features);
    Paraphrase_EX paraphrase = finePOS.AddParaphrase();
    paraphrase.SetParaphraseSerial(serial);
    return paraphrase;
}

Dictionary_EX MakeLearningFixtureDictionary() {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    AddLearnable(dictionary, "bank", 22, "Xa", "", "", 7);
    AddLearnable(dictionary, "bank", 3, "Yb", "", "", 8);
    AddLearnable(dictionary, "river", 22, "Zc", "", "", 9);
    return dictionary;
}

LearnedValues ReadLearningDocument(const std::u16string& text, const Dictionary_EX& dictionary) {
    LearnedValues values;
    LearningDataImporter importer(
        [&values](const LearningKey& key, float value) { values.insert_or_assign(key, value); },
        dictionary);
    importer.Parse(text);
    return values;
}

}  // namespace pennaro::test
