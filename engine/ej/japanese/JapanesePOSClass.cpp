/*
 * Sorts part-of-speech names into coarse classes by testing prefixes in a fixed order, where the
 * first match wins. A list position is turned into its name and then goes through the same tests.
 */
#include "engine/ej/japanese/JapanesePOSClass.h"

#include "engine/ej/data/JapaneseCategoryNames.h"

namespace pennaro {

int JapanesePOSClassOfName(std::string_view name) {
    // Order matters: VADJ words are adjective-like though they begin with V.
    if (name.starts_with("VADJ")) return kJapaneseAdjectiveLike;
    if (name.starts_with("V")) return kJapaneseVerb;
    if (name.starts_with("NA")) return kJapaneseAdjectiveLike;
    if (name.starts_with("ADJ")) return kJapaneseAdjectiveLike;
    if (name.starts_with("ADV")) return kJapaneseAdverb;
    // Only the exact name matches, so "Nom" names still reach the particle test below.
    if (name == "N") return kJapaneseNoun;
    if (name.starts_with("PostP") || name.starts_with("Acc") || name.starts_with("Nom"))
        return kJapaneseParticle;
    return kJapaneseOther;
}

int JapanesePOSClass(int runTimeIndex) {
    const char* name = GetJapaneseCategoryName(runTimeIndex);
    // The null test must come first, since a string_view cannot be built from a null pointer.
    return name ? JapanesePOSClassOfName(name) : kJapaneseOther;
}

}  // namespace pennaro
