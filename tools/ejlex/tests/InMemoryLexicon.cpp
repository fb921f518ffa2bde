#include "tools/ejlex/tests/InMemoryLexicon.h"

#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/lexicon/Iterators.h"
#include "engine/ej/lexicon/LexiconValues.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lexsource/LexiconEncoding.h"
#include "tools/ejlex/LexiconBuilder.h"

namespace pennaro::testing {

Dictionary_EX LoadInMemory(const Lexicon& lexicon) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.SetDictionaryId(static_cast<std::int16_t>(lexicon.dictionaryId));
    using Group = std::tuple<std::string, std::string, std::string>;  // headword, category, key
    std::map<Group, FinePOS_EX> leaders;
    std::vector<std::pair<FinePOS_EX, Group>> members;
    for (const auto& [headword, entry] : lexicon.entries) {
        Entry_EX e = dictionary.AddEntry(headword);
        for (const auto& fp : entry.finePOSes) {
            FinePOS_EX f = e.AddFinePOS();
            f.SetPOS(CategoryCodeOfName(fp.category));
            f.SetFinePOSWeight(fp.weight);
            FeatureStrings strings;
            for (int i = 0; i < 3; ++i)
                CopyFeatureString(strings.fields[i], fp.features[i].c_str());
            f.SetFeatureStrings(strings);
            if (fp.IsLeader())
                leaders.emplace(Group{headword, fp.category, fp.key}, f);
            else
                members.push_back({f, {fp.leaderHeadword, fp.leaderCategory, fp.leaderKey}});
            for (const auto& p : fp.paraphrases) {
                Paraphrase_EX pp = f.AddParaphrase();
                pp.SetTargetText(p.target);
                pp.SetTargetPOS(p.targetPOS);
                pp.SetParaphraseWeight(p.weight);
                pp.SetParaphraseSerial(static_cast<int>(p.serial));
                if (!p.slots.empty()) {
                    WorkingSemanticSlots parsed = ParseSemanticSlots(p.slots);
                    pp.SetSemanticSlots({parsed[0], parsed[1], parsed[2]});
                }
            }
        }
    }
    for (const auto& [member, leader] : members) member.SetCFLeader(leaders.at(leader));
    return dictionary;
}

Lexicon ReadBuiltLexicon(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return ParseCoreLexicon(LexiconTextToCp932(text.str(), LexiconEncoding::kUtf8));
}

}  // namespace pennaro::testing
