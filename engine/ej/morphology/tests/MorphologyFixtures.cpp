/*
 * Supplies the tables, dictionaries and counting helpers that the morphology tests share. Tests
 * fill a dictionary through AddEntry, look words up in it, and turn the resulting iterators into
 * vectors that can be counted and compared. Category names are resolved through CategoryCode on
 * the way in.
 */
#include "engine/ej/morphology/tests/MorphologyFixtures.h"

#include <gtest/gtest.h>

#include "engine/ej/data/CategoryNames.h"

namespace pennaro::testing {

const MorphologyTableSet& ShippedTables() {
    // Loaded at the first call and then kept, so the tests of one process share a single read-only
    // set.
    static const MorphologyTableSet tables = LoadMorphologyTableSet(PENNARO_EJ_DATA_DIR);
    return tables;
}

int CategoryCode(const char* name) {
    const int code = CategoryCodeOfName(name);
    // This expectation does not stop the test: a negative code is still returned to the caller.
    EXPECT_GE(code, 0) << name;
    return code;
}

Entry_EX AddEntry(const Dictionary_EX& dictionary, const std::string& headword,
                  const std::vector<Sense>& senses) {
    Entry_EX entry = dictionary.AddEntry(headword);
    for (const Sense& s : senses) {
        FinePOS_EX fp = entry.AddFinePOS();
        fp.SetPOS(CategoryCode(s.category.c_str()));
        fp.SetFinePOSWeight(s.weight);
        FeatureStrings strings;
        CopyFeatureString(strings.fields[0], s.features0.c_str());
        CopyFeatureString(strings.fields[1], s.features1.c_str());
        CopyFeatureString(strings.fields[2], s.features2.c_str());
        fp.SetFeatureStrings(strings);
        Paraphrase_EX pp = fp.AddParaphrase();
        pp.SetTargetText(s.target);
        pp.SetTargetPOS(s.targetPOS);
    }
    return entry;
}

std::vector<std::string> Headwords(ForwardIterator<Entry_EX> entries) {
    std::vector<std::string> headwords;
    for (; !entries.AtEnd(); entries.Advance()) headwords.push_back(entries.Current().GetHeadword());
    return headwords;
}

std::vector<Entry_EX> Entries(ForwardIterator<Entry_EX> entries) {
    std::vector<Entry_EX> all;
    for (; !entries.AtEnd(); entries.Advance()) all.push_back(entries.Current());
    return all;
}

std::size_t EntryCount(const Dictionary_EX& dictionary) {
    // The cast is unchecked, so the handle must be of an in-memory dictionary, not a compiled or
    // rewriting one.
    return static_cast<DictionaryRep_EX_Temporary*>(dictionary.Body())->Entries().size();
}

std::size_t FinePOSCount(const Entry_EX& entry) {
    std::size_t n = 0;
    for (auto it = entry.GetFinePOSes(); !it.AtEnd(); it.Advance()) ++n;
    return n;
}

}  // namespace pennaro::testing
