/*
 * Rebuilds the lexicon text model from an open compiled dictionary. Most of it is read through the
 * public handles; form words and lookup keys come from the compiled representation behind them.
 * The entries are walked twice: the first walk labels the group leaders that have members, the
 * second copies the entries and refers to those labels, so a member can name a leader that is
 * written after it. What the group shares, its domain counts and paraphrases, is written at the
 * leader only.
 */
#include "tools/ejdictdump/DictionaryDump.h"

#include <map>
#include <stdexcept>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/compiled/CompiledEntry.h"
#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/strings/NarrowCompare.h"

namespace pennaro {
namespace {

// Domain d is bit (d - 1) % 32 of word (d - 1) / 32, so domain 58 is bit 25 of word 1. The numbers
// come out ascending, from 1 to 96.
std::vector<std::int64_t> DomainNumbers(const DomainSet& set) {
    std::vector<std::int64_t> domains;
    for (int d = 1; d <= 96; ++d)
        if (set.words[(d - 1) / 32] & (1u << ((d - 1) % 32))) domains.push_back(d);
    return domains;
}

// The cast is unchecked: the entry must belong to a compiled dictionary, which
// DumpCompiledDictionary makes sure of before it walks any. The number is the one the key index
// gives for a key's entry.
std::uint32_t RecordOf(const Entry_EX& entry) {
    return static_cast<const CompiledEntryRep*>(entry.Body())->Record();
}

SourceParaphrase DumpParaphrase(const Paraphrase_EX& pp) {
    SourceParaphrase out;
    out.target = pp.GetTargetText();
    out.targetPOS = pp.GetTargetPOS();
    out.code = pp.GetParaphraseCode3();
    out.mark = pp.GetParaphraseMark();
    out.serial = pp.GetParaphraseSerial();
    out.weight = pp.GetParaphraseWeight();
    out.note = pp.GetParaphraseNote();
    out.slots = pp.GetSemanticSlots();
    out.domains = DomainNumbers(pp.GetParaphraseDomains());
    return out;
}

}  // namespace

LexiconSource DumpCompiledDictionary(const Dictionary_EX& dictionary,
                                     const std::optional<std::string>& headword) {
    auto* body = dynamic_cast<CompiledDictionaryRep*>(dictionary.Body());
    // Has to come before the entry walks, since RecordOf casts without a check.
    if (!body) throw std::invalid_argument("not a compiled dictionary");
    LexiconSource out;
    out.dictionaryId = static_cast<std::uint16_t>(dictionary.GetDictionaryId());
    out.domains = DomainNumbers(dictionary.GetDomains());

    const CompiledView& view = body->View();
    const CompiledHeader& header = body->File().Header();
    // The header gives the offset of a table of 4-byte text offsets; the third word's offset
    // stands 8 bytes into it.
    for (std::uint32_t i = 0; i < header.grammaticalFormCount; ++i)
        out.grammaticalForms.push_back({0, view.Text(view.Offset(header.grammaticalForms + 4u * i))});
    if (auto* idioms = dynamic_cast<AlmightyIdiomInterface_*>(dictionary.GetInterface(kAlmightyIdiomInterfaceName)))
        for (int g = 0; g < AlmightyIdiomInterface_::kGroupCount; ++g)
            for (const auto& [text, value] : *idioms->GetGroup(g)) out.idioms.push_back({0, g, value, text});

    std::map<std::uint32_t, std::vector<std::string>> keysOf;
    const CompiledKeyIndex& keys = body->Keys();
    // Turns the index round, from key to entry into entry to keys. Each entry's keys keep the
    // order of the index, not the order they were once written in.
    for (std::uint32_t i = 0; i < keys.Count(); ++i) keysOf[keys.KeyEntry(i)].push_back(keys.KeyText(i));

    // Labels for the leaders that have members, in entry order.
    std::map<std::uint32_t, std::string> labels;
    // Walks the whole dictionary even when one headword is asked for, so a label is the same in a
    // full and a partial dump.
    for (auto it = dictionary.Begin(); !it.AtEnd(); it.Advance()) {
        for (auto fps = it.Current().GetFinePOSes(); !fps.AtEnd(); fps.Advance()) {
            const FinePOS_EX fp = fps.Current();
            auto group = fp.GetCFGroup();
            if (fp.GetCFLeader().GetId() != fp.GetId() || labels.count(fp.GetId())) continue;
            // The walk of a group begins with a member that is always there, the leader itself;
            // only a second one makes a label worth writing.
            group.Advance();
            if (!group.AtEnd()) labels.emplace(fp.GetId(), "g" + std::to_string(labels.size() + 1));
        }
    }

    for (auto it = dictionary.Begin(); !it.AtEnd(); it.Advance()) {
        const Entry_EX entry = it.Current();
        SourceEntry dumped;
        dumped.headword = entry.GetHeadword();
        // Only headwords are compared, not the other keys: asking for a word that is merely a key
        // of some entry finds nothing.
        if (headword && CompareRangesIgnoringAsciiCase(dumped.headword.data(),
                                                       dumped.headword.data() + dumped.headword.size(),
                                                       headword->data(), headword->data() + headword->size()) != 0)
            continue;
        bool headwordSeen = false;
        for (const std::string& key : keysOf[RecordOf(entry)]) {
            // The index holds the headword among the keys, and the text implies it, so one exact
            // match is left out. A further equal key is kept, and so is one that differs in
            // capitals.
            if (!headwordSeen && key == dumped.headword) {
                headwordSeen = true;
                continue;
            }
            dumped.keys.push_back({0, key});
        }
        for (auto fps = entry.GetFinePOSes(); !fps.AtEnd(); fps.Advance()) {
            const FinePOS_EX fp = fps.Current();
            SourceFinePOS f;
            f.pos = fp.GetPOS();
            f.variant = fp.GetVariantCode();
            f.weight = fp.GetFinePOSWeight();
            f.markA0 = fp.GetMarkA0();
            f.markA1 = fp.GetMarkA1();
            f.markB0 = fp.GetMarkB0();
            f.markB1 = fp.GetMarkB1();
            f.cannotBegin = fp.GetCannotBeginSent();
            f.cannotEnd = fp.GetCannotEndSent();
            f.cannotBeginAndEnd = fp.GetCannotBeginAndEndSent();
            const FeatureStrings strings = fp.GetFeatureStrings();
            for (int i = 0; i < 3; ++i) f.features[i] = strings.Field(i);
            const FinePOSId leader = fp.GetCFLeader().GetId();
            // A member writes just its leader's label, or "?" if the leader has none.
            if (leader != fp.GetId()) {
                auto label = labels.find(leader);
                f.leader = label != labels.end() ? label->second : "?";
            } else {
                if (auto label = labels.find(fp.GetId()); label != labels.end()) f.label = label->second;
                for (const DomainCount& count : fp.GetDomainCounts())
                    f.counts.emplace_back(count.domain, static_cast<std::uint16_t>(count.count));
                for (auto pps = fp.GetParaphrases(); !pps.AtEnd(); pps.Advance())
                    f.paraphrases.push_back(DumpParaphrase(pps.Current()));
            }
            dumped.finePOSes.push_back(std::move(f));
        }
        out.entries.push_back(std::move(dumped));
    }
    return out;
}

}  // namespace pennaro
