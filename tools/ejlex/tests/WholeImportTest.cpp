// The import of the installed EDICT and WordNet as a whole.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "tools/ejlex/EdictImport.h"
#include "tools/ejlex/TargetText.h"

namespace pennaro {
namespace {

// Imports the installed dictionary against WordNet and takes each paraphrase's target text back to
// a word, using the word class of its target part of speech; the result must equal the
// paraphrase's source. Missing data files skip the test, and the two size floors keep a nearly
// empty import from passing.
TEST(WholeImport, EveryTargetTextConvertsBackToItsEdictWord) {
    std::ifstream edictFile(EJLEX_EDICT_FILE, std::ios::binary);
    WordNet wordnet;
    if (!edictFile || !wordnet.ReadFolder(EJLEX_WORDNET_DIR))
        GTEST_SKIP() << "EDICT or WordNet not installed";
    EdictReadResult edict = ReadEdict(edictFile);
    ASSERT_GT(edict.entries.size(), 100000u);
    std::map<std::string, std::string> atoms;
    EdictImport import(wordnet, atoms);
    Lexicon lexicon;
    import.Import(edict.entries, lexicon);
    std::size_t checked = 0, failed = 0;
    for (const auto& [headword, entry] : lexicon.entries)
        for (const auto& fp : entry.finePOSes) {
            EXPECT_LE(fp.paraphrases.size(), ImportOptions{}.maxParaphrases);
            for (const auto& p : fp.paraphrases) {
                auto cls = JapaneseWordClassOf(GetJapaneseCategoryName(p.targetPOS));
                ++checked;
                if (!cls || WordOfTargetText(p.target, *cls) != p.source) {
                    // Only the first nine failures are reported one by one; the total is checked
                    // after the loops.
                    if (++failed < 10) ADD_FAILURE() << headword << " " << fp.category;
                }
            }
        }
    EXPECT_EQ(failed, 0u);
    EXPECT_GT(checked, 50000u);
}

}  // namespace
}  // namespace pennaro
