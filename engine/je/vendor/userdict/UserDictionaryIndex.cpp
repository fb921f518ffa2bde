#include "engine/je/vendor/userdict/UserDictionaryIndex.h"

#include <string_view>

namespace pennaro::je {

namespace {

bool Holds(std::u16string_view text, std::u16string_view part) { return text.find(part) != std::u16string_view::npos; }

// EDICT-like tags of a Japanese part-of-speech name, for ranking the senses
// of one dictionary against a word's analysis.
std::string TagOf(std::u16string_view pos) {
    if (Holds(pos, u"助動詞")) return "aux";
    if (Holds(pos, u"五段")) return "v5";
    if (Holds(pos, u"一段")) return "v1";
    if (Holds(pos, u"サ変")) return "vs";
    if (Holds(pos, u"動詞")) return "v";
    if (Holds(pos, u"形容動詞")) return "adj-na";
    if (Holds(pos, u"形容詞")) return "adj-i";
    if (Holds(pos, u"副詞")) return "adv";
    if (Holds(pos, u"連体詞")) return "adj-pn";
    if (Holds(pos, u"接続詞")) return "conj";
    if (Holds(pos, u"感動詞")) return "int";
    if (Holds(pos, u"名詞")) return "n";
    return "exp";
}

EnglishPartOfSpeech EnglishOfTag(std::string_view tag) {
    if (tag == "n") return EnglishPartOfSpeech::kNoun;
    if (tag[0] == 'v') return EnglishPartOfSpeech::kVerb;
    if (tag.starts_with("adj")) return EnglishPartOfSpeech::kAdjective;
    if (tag == "adv") return EnglishPartOfSpeech::kAdverb;
    if (tag == "conj") return EnglishPartOfSpeech::kConjunction;
    if (tag == "int") return EnglishPartOfSpeech::kInterjection;
    return EnglishPartOfSpeech::kOther;
}

EnglishPartOfSpeech EnglishOfName(std::u16string_view name, EnglishPartOfSpeech otherwise) {
    if (name == u"noun") return EnglishPartOfSpeech::kNoun;
    if (name == u"verb") return EnglishPartOfSpeech::kVerb;
    if (name == u"adjective" || name == u"adj") return EnglishPartOfSpeech::kAdjective;
    if (name == u"adverb" || name == u"adv") return EnglishPartOfSpeech::kAdverb;
    return otherwise;
}

const std::u16string* AttributeValue(const std::vector<VendorAttribute>& attributes, std::u16string_view name) {
    for (const VendorAttribute& a : attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

}  // namespace

std::vector<LexiconEntry> LexiconEntriesOf(const std::vector<VendorEntry>& entries) {
    std::vector<LexiconEntry> lexicon;
    for (const VendorEntry& entry : entries) {
        LexiconEntry out;
        out.headword = Cp932OfWide(entry.headword);
        if (const std::u16string* reading = AttributeValue(entry.attributes, u"読み"))
            if (*reading != entry.headword) out.reading = Cp932OfWide(*reading);
        // A user's word ranks as the project's own core words do.
        out.common = true;
        out.core = true;
        LexiconSense sense;
        sense.tags.push_back(TagOf(entry.partOfSpeech));
        const EnglishPartOfSpeech fallback = EnglishOfTag(sense.tags.front());
        for (const VendorTranslation& t : entry.translations) {
            if (t.text.empty()) continue;
            LexiconGloss gloss;
            gloss.text = Cp932OfWide(t.text);
            const std::u16string* english = AttributeValue(t.attributes, u"英品詞");
            gloss.partOfSpeech = english ? EnglishOfName(*english, fallback) : fallback;
            sense.glosses.push_back(std::move(gloss));
        }
        out.senses.push_back(std::move(sense));
        lexicon.push_back(std::move(out));
    }
    return lexicon;
}

std::unique_ptr<LexiconIndex> IndexOfUserDictionary(const std::vector<VendorEntry>& entries,
                                                    const std::string& name) {
    return LexiconIndex::FromBytes(WriteLexiconIndex(LexiconEntriesOf(entries)), name);
}

}  // namespace pennaro::je
