/*
 * Builds an in-memory dictionary from a parsed lexicon. A first pass creates the entries with
 * their fine parts of speech and paraphrases, noting each new object under its source indexes. A
 * second pass uses those notes to tie group members to their leaders, which needs all of them to
 * exist already.
 */
#include "engine/ej/lexsource/LexiconSourceLoader.h"

#include <map>
#include <vector>

#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lexsource/LexiconSourceText.h"

namespace pennaro {
namespace {

// Numbers outside 1 to 96 are dropped without an error.
DomainSet ToDomainSet(const std::vector<std::int64_t>& domains) {
    DomainSet set;
    for (std::int64_t d : domains)
        if (d >= 1 && d <= 96) set.Add(static_cast<int>(d));
    return set;
}

void LoadParaphrase(const SourceParaphrase& source, const Paraphrase_EX& pp) {
    pp.SetTargetText(source.target);
    pp.SetTargetPOS(static_cast<int>(source.targetPOS));
    pp.SetParaphraseCode3(static_cast<int>(source.code));
    pp.SetParaphraseMark(source.mark);
    // Going through an unsigned type keeps the low 32 bits, so a serial written as 4294967295 is
    // stored as -1.
    pp.SetParaphraseSerial(static_cast<std::int32_t>(static_cast<std::uint32_t>(source.serial)));
    pp.SetParaphraseWeight(static_cast<int>(source.weight));
    pp.SetParaphraseNote(source.note);
    pp.SetParaphraseDomains(ToDomainSet(source.domains));
    pp.SetSemanticSlots(source.slots);
}

// The casts narrow the wide source numbers without checking them, so a value too large for its
// field is stored changed.
void LoadFinePOS(const SourceFinePOS& source, const FinePOS_EX& fp) {
    fp.SetPOS(static_cast<int>(source.pos));
    fp.SetVariantCode(static_cast<int>(source.variant));
    fp.SetFinePOSWeight(static_cast<int>(source.weight));
    fp.SetMarkA0(source.markA0);
    fp.SetMarkA1(source.markA1);
    fp.SetMarkB0(source.markB0);
    fp.SetMarkB1(source.markB1);
    fp.SetCannotBeginSent(source.cannotBegin);
    fp.SetCannotEndSent(source.cannotEnd);
    fp.SetCannotBeginAndEndSent(source.cannotBeginAndEnd);
    FeatureStrings strings;
    for (int i = 0; i < 3; ++i) CopyFeatureString(strings.fields[i], source.features[i].c_str());
    fp.SetFeatureStrings(strings);
    std::vector<DomainCount> counts;
    for (auto [domain, count] : source.counts)
        counts.push_back({static_cast<std::int32_t>(domain), static_cast<std::int16_t>(count)});
    fp.SetDomainCounts(counts);
    // Paraphrases are added from last to first, so the first one written is the last one added.
    for (auto it = source.paraphrases.rbegin(); it != source.paraphrases.rend(); ++it)
        LoadParaphrase(*it, fp.AddParaphrase());
}

}  // namespace

Dictionary_EX LoadLexiconSource(const LexiconSource& source) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.SetDictionaryId(static_cast<std::int16_t>(source.dictionaryId));
    dictionary.SetDomains(ToDomainSet(source.domains));
    std::map<SourceFinePOSRef, FinePOS_EX> made;
    for (std::size_t e = 0; e < source.entries.size(); ++e) {
        const SourceEntry& entry = source.entries[e];
        Entry_EX loaded = dictionary.AddEntry(entry.headword);
        // The index is unsigned, so it is tested before being decremented: three items give 2, 1,
        // 0, and an empty list gives no pass. The note below uses the source index, not the order
        // of creation.
        for (std::size_t k = entry.finePOSes.size(); k-- > 0;) {
            FinePOS_EX fp = loaded.AddFinePOS();
            LoadFinePOS(entry.finePOSes[k], fp);
            made.emplace(SourceFinePOSRef{e, k}, fp);
        }
    }
    // Members are attached backwards as well: for members m1, m2, m3 the calls run m3, m2, m1, to
    // end in the order SourceGroups gives. Each lookup succeeds because the groups refer only to
    // items of this same source.
    for (const auto& [leader, members] : SourceGroups(source))
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            made.at(*it).SetCFLeader(made.at(leader));
    return dictionary;
}

Dictionary_EX LoadLexiconText(std::string_view text, LexiconEncoding encoding) {
    return LoadLexiconSource(ParseLexiconSource(text, encoding));
}

}  // namespace pennaro
