// Opens arbitrary bytes as a compiled dictionary and, when they open, reads
// everything the dictionary hands out. Nothing may crash or loop; refusals
// are CorruptDictionary.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/compiled/CorruptDictionary.h"
#include "engine/ej/compiled/WordListInterfaces.h"

namespace {

using namespace pennaro;

// The loops test ++count < kMaxEntries, so at most 199 entries are read, however many the input
// claims.
constexpr int kMaxEntries = 200;
constexpr int kMaxItems = 2000;

// The results are dropped because the calls themselves are the test: each getter has to cope with
// whatever the bytes hold. The budget is shared by reference with the callers, so nested loops
// cannot multiply the work.
void ReadFinePOS(const FinePOS_EX& fp, int& budget) {
    fp.GetPOS();
    fp.GetMarkA0();
    fp.GetMarkA1();
    fp.GetMarkB0();
    fp.GetMarkB1();
    fp.GetVariantCode();
    fp.GetCannotBeginSent();
    fp.GetCannotEndSent();
    fp.GetCannotBeginAndEndSent();
    fp.GetFinePOSWeight();
    fp.GetFeatureStrings();
    fp.GetFeatureStringsData();
    fp.GetDomainCountsSize();
    fp.GetDomainCounts();
    fp.GetCFLeader().GetEntry().GetHeadword();
    // Once the budget reaches 0, each later test of it fails as well, which also ends the loops of
    // the callers.
    for (auto group = fp.GetCFGroup(); !group.AtEnd() && --budget > 0; group.Advance())
        group.Current().GetEntry().GetHeadword();
    for (auto it = fp.GetParaphrases(); !it.AtEnd() && --budget > 0; it.Advance()) {
        Paraphrase_EX pp = it.Current();
        pp.GetTargetText();
        pp.GetTargetPOS();
        pp.GetParaphraseWeight();
        pp.GetParaphraseSerial();
        pp.GetParaphraseCode3();
        pp.GetParaphraseMark();
        pp.GetSemanticSlots();
        pp.GetSemanticSlotsData();
        pp.GetParaphraseDomains();
        pp.GetParaphraseNote();
        pp.GetFinePOS().GetPOS();
    }
}

void ReadEntry(const Entry_EX& entry, int& budget) {
    entry.GetHeadword();
    entry.GetHeadwordLength();
    for (auto it = entry.GetFinePOSes(); !it.AtEnd() && --budget > 0; it.Advance())
        ReadFinePOS(it.Current(), budget);
}

// Each word gets a new budget of 2000, independent of the one used for the entry walk. The word is
// then put to the word lists as well.
void Query(const Dictionary_EX& dictionary, const std::string& word) {
    int budget = kMaxItems;
    for (auto it = dictionary.Lookup(word); !it.AtEnd() && --budget > 0; it.Advance())
        ReadEntry(it.Current(), budget);
    for (const char* name : {"LowerCaseWordsInterface_", "CannotBeginSentInterface_",
                             "CannotEndSentInterface_", "CannotBeginAndEndSentInterface_",
                             "CanUseUpPeriodInterface_", "SingleWordsWithPeriodsInterface_",
                             "GrammaticalFormWordsInterface_"}) {
        // An interface may be absent, as the one for both sentence ends is in a 4.0 dictionary.
        // dynamic_cast turns a null pointer into null, so such names are skipped.
        if (auto* list = dynamic_cast<WordListInterface_*>(dictionary.GetInterface(name)))
            list->Contains(word.c_str());
    }
}

}  // namespace

// libFuzzer calls this once per input. The bytes go into an anonymous memory file, since the
// reader takes a descriptor and not a buffer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int descriptor = memfd_create("dictionary", MFD_CLOEXEC);
    if (descriptor < 0) return 0;
    // An empty input skips the write and still reaches the reader as an empty file. After a failed
    // or short write the descriptor is closed here, because the reader has not yet received it.
    if (size > 0 && ::write(descriptor, data, size) != static_cast<ssize_t>(size)) {
        ::close(descriptor);
        return 0;
    }
    try {
        // The reader takes over the descriptor, also when it refuses the file, so there is no
        // close after this point.
        Dictionary_EX dictionary = ReadCompiledDictionary(descriptor);
        dictionary.GetDictionaryId();
        dictionary.GetDomains();
        int entries = 0, budget = kMaxItems * 4;
        std::string previous;
        // The entry walk shares one budget of 8000 over all entries.
        for (auto it = dictionary.Begin(); !it.AtEnd() && ++entries < kMaxEntries; it.Advance()) {
            Entry_EX entry = it.Current();
            ReadEntry(entry, budget);
            const std::string headword = entry.GetHeadword();
            Query(dictionary, headword);
            // Growing and shrinking words exercise the lookup cache.
            Query(dictionary, previous + headword);
            // If "taken" follows "take", the three queries are "taken", "taketaken" and "ta".
            Query(dictionary, headword.substr(0, headword.size() / 2));
            previous = headword;
            dictionary.FindEntry(entry);
        }
        int prefixed = 0;
        // The empty prefix matches every key, so this walks the key arrays where the loop above
        // walked the entry list.
        for (auto it = dictionary.LookupByPrefix(""); !it.AtEnd() && ++prefixed < kMaxEntries;
             it.Advance())
            it.Current().GetHeadword();
        if (auto* idioms = dynamic_cast<AlmightyIdiomInterface_*>(
                dictionary.GetInterface("AlmightyIdiomInterface_"))) {
            for (int group = 0; group < AlmightyIdiomInterface_::kGroupCount; ++group)
                idioms->GetGroup(group);
        }
        if (auto* info = dynamic_cast<MiscelaneousDictionaryInfoInterface_*>(
                dictionary.GetInterface("MiscelaneousDictionaryInfoInterface")))
            info->NumberOfEntries();
    } catch (const CorruptDictionary&) {
    }
    // Refused and fully read inputs both end here. Another kind of exception is not caught and so
    // stops the fuzzer as a finding.
    return 0;
}
