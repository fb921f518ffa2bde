/*
 * Reads two hand-written word lists in code page 932 into the lexicon: the core list, with
 * categories, translations and marks, and the list of names with their katakana. Both go line by
 * line through ForEachLine, are split at tabs, and turn each translation into a paraphrase with
 * ParaphraseOf before the finished fine part of speech is appended to its entry. The first bad
 * line throws LexiconBuildError with file name and line number, and what earlier lines added stays
 * in the lexicon. The order of reading matters, since the names list refuses a name that already
 * has an entry.
 */
#include "tools/ejlex/CoreWordList.h"

#include <sstream>
#include <vector>

#include "engine/ej/data/SemanticAtoms.h"
#include "tools/ejlex/EdictImport.h"
#include "tools/ejlex/InflectionForms.h"
#include "tools/ejlex/LexiconBuilder.h"
#include "tools/ejlex/TargetText.h"

namespace pennaro {

namespace {

// Endings are compared as code page 932 bytes, the encoding of the lists.
constexpr std::string_view kSuru = "\x82\xb7\x82\xe9";  // する
constexpr std::string_view kI = "\x82\xa2";              // い

// Empty pieces are dropped, so several separators in a row count as one and no field returned is
// empty; an empty column cannot be written, as the later fields would move up. Cutting at a tab or
// a space is possible on bytes because neither occurs as the second byte of a code page 932
// character.
std::vector<std::string> Split(std::string_view line, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        auto end = line.find(separator, start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) out.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Gives the part of speech for a translation that names none. An adjective is ADJ if it ends in い
// and NAna otherwise. A verb has a default only if it ends in する; for other verbs the result is
// empty and the caller refuses the line.
std::string DefaultJapanesePOS(const std::string& category, std::string_view word) {
    if (category == "N" || category.rfind("N", 0) == 0) return "N";
    if (category.rfind("ADV", 0) == 0) return "ADV";
    if (category == "ADJ") return word.ends_with(kI) ? "ADJ" : "NAna";
    if ((category == "VT01" || category == "VI01") && word.ends_with(kSuru)) return "Vsu";
    return {};
}

// These are starting values: the marks of a line later overwrite single characters of the first
// string, and a phrasal verb replaces the second.
std::array<std::string, 3> FeaturesOf(const std::string& category) {
    using namespace form_features;
    if (category == "N") return {kNoun, kNoun2, kNoun3};
    if (category == "ADJ") return {kAdjective, "", ""};
    if (category == "ADV") return {kAdverb, "", ""};
    return {kVerbBase, "", ""};
}

struct PhrasalVerb {
    std::string verb, particle;  // both empty: no phrasal verb
};

// A verb headword of two words (get up) is a phrasal verb; its second word
// must be a particle word of the core, which the build checks.
PhrasalVerb SplitPhrasalVerb(const std::string& headword) {
    // Takes exactly one space with a word on both sides: "get up" gives get and up, while a
    // headword of three words stays whole and is an ordinary verb.
    const auto space = headword.find(' ');
    if (space == std::string::npos || space == 0 || headword.find(' ', space + 1) != std::string::npos ||
        space + 1 == headword.size())
        return {};
    return {headword.substr(0, space), headword.substr(space + 1)};
}

// Lines without comments and blanks, with their numbers.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Counted before blank lines and comments are skipped, so messages give the line number an
        // editor shows.
        ++number;
        // Comes before the test for an empty line, so a blank line ending in CR LF is skipped too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        each(line, number);
    }
}

// fail must not return, since the values it has just refused are used right after it; both callers
// pass one that throws.
LexParaphrase ParaphraseOf(const std::string& word, const std::string& japanesePOS,
                           const std::function<void(const std::string&)>& fail) {
    auto cls = JapaneseWordClassOf(japanesePOS);
    if (!cls) fail("unknown Japanese part of speech " + japanesePOS);
    auto target = TargetTextOf(word, *cls);
    if (!target) fail("the word does not end as " + japanesePOS + " requires");
    LexParaphrase p;
    p.target = *target;
    p.targetPOS = cls->targetPOS;
    p.source = word;
    return p;
}

}  // namespace

void ReadCoreWordList(std::string_view cp932, const std::string& fileName, const WordNet& wordnet,
                      const std::map<std::string, std::string>& lexFileAtoms, Lexicon& lexicon) {
    ForEachLine(cp932, [&](std::string_view line, int number) {
        auto fail = [&](const std::string& message) {
            throw LexiconBuildError(fileName + " line " + std::to_string(number) + ": " + message);
        };
        std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() < 2) fail("not headword, category, translations");
        const std::string& headword = fields[0];
        std::string category = fields[1];
        // A line such as "run, -N" in two fields adds no fine part of speech; it only notes the
        // category N in the entry's droppedImports.
        if (category.front() == '-') {
            if (fields.size() != 2) fail("a removed category takes no translations");
            lexicon.Entry(headword).droppedImports.insert(category.substr(1));
            return;
        }
        if (fields.size() < 3 || fields.size() > 4) fail("not headword, category, translations");
        const bool verb = category == "VT01" || category == "VI01";
        const bool transitive = category == "VT01";
        // A verb and a particle (get up) is a phrasal verb: a sense of the
        // verb keyed by its particle, which the particle must follow.
        const PhrasalVerb phrasal = verb ? SplitPhrasalVerb(headword) : PhrasalVerb{};
        // "get up" goes into the entry of get, with up as its key.
        LexEntry& entry = lexicon.Entry(phrasal.particle.empty() ? headword : phrasal.verb);
        LexFinePOS fp;
        fp.category = category;
        fp.features = FeaturesOf(category);
        if (!phrasal.particle.empty()) {
            if (transitive) fp.category = kPhrasalTransitiveCategory;
            fp.key = phrasal.particle;
            fp.features[0][form_features::kVerbParticlePlace] = '1';
            fp.features[1] = phrasal.particle;
        }
        // Compares the category after the change for phrasal verbs, together with the key, so get
        // and "get up" can both stand in the entry of get. Fine parts of speech that were in the
        // entry before this list was read count as well.
        for (const auto& other : entry.finePOSes)
            if (other.category == fp.category && other.key == fp.key)
                fail(headword + " " + category + " is given twice");
        std::string slots;
        if (category == "N") {
            // A noun's default semantic atom comes from the first WordNet file listed for its
            // lemma. If the lemma or an atom for that file is lacking, the slots stay empty unless
            // a mark fills them.
            const WordNetLemma* lemma = wordnet.Find(WordNetPos::Noun, headword);
            if (lemma && !lemma->lexFiles.empty()) {
                auto atom = lexFileAtoms.find(std::string(LexFileName(lemma->lexFiles.front())));
                if (atom != lexFileAtoms.end()) slots = "N " + atom->second;
            }
        }
        std::string note;
        std::vector<std::string> marks;
        // Tells the first atom mark, which replaces the WordNet default, from the later ones,
        // which are added to it: the marks book and vehicle give "N book" and then "N book
        // vehicle".
        bool atomGiven = false;
        if (fields.size() == 4) marks = Split(fields[3], ' ');
        for (const std::string& mark : marks) {
            static const std::set<std::string> kParticles = {"ni", "ga", "to", "kara", "de", "he"};
            if (mark == "dative") {
                if (!transitive) fail("only a VT01 verb takes two objects");
                fp.features[0][form_features::kVerbDativePlace] = '1';
            } else if (mark == "bare") {
                if (!transitive) fail("only a VT01 verb takes an object and a bare infinitive");
                fp.features[0][form_features::kVerbBareInfinitivePlace] = '1';
            } else if (mark == "motion") {
                if (!verb) fail("only a verb is a verb of motion");
                fp.features[0][form_features::kVerbMotionPlace] = '1';
            } else if (mark == "time") {
                if (category != "ADV") fail("only an adverb is a time adverb");
                fp.features[0][form_features::kAdverbTimePlace] = '1';
            } else if (mark == "place") {
                if (category != "ADV") fail("only an adverb is a place adverb");
                fp.features[0][form_features::kAdverbPlacePlace] = '1';
            } else if (mark == "existence") {
                if (!verb) fail("only a verb is a verb of existence");
                std::string& string0 = fp.features[0];
                // This place may lie past the end of the base string, which is then filled up with
                // underscores: for place 6 a string of 4 characters grows to 7. Marks set without
                // this step need a base string that already reaches their place.
                if (string0.size() <= form_features::kVerbExistencePlace)
                    string0.resize(form_features::kVerbExistencePlace + 1, '_');
                string0[form_features::kVerbExistencePlace] = '1';
            } else if (mark == "weather") {
                if (!verb) fail("only a verb is a verb of the weather");
                std::string& string0 = fp.features[0];
                if (string0.size() <= form_features::kVerbWeatherPlace)
                    string0.resize(form_features::kVerbWeatherPlace + 1, '_');
                string0[form_features::kVerbWeatherPlace] = '1';
            } else if (mark == "state") {
                if (!verb) fail("only a verb is a verb of state");
                fp.features[0][form_features::kVerbStativePlace] = '1';
            } else if (mark == "present") {
                if (category != "ADV") fail("only an adverb shows the present");
                std::string& string0 = fp.features[0];
                if (string0.size() <= form_features::kAdverbPresentPlace)
                    string0.resize(form_features::kAdverbPresentPlace + 1, '_');
                string0[form_features::kAdverbPresentPlace] = '1';
            } else if (category == "N" && SemanticAtomCode(mark) > 0) {
                // A kind finer than the WordNet file's (book, vehicle): what
                // the counter of a counted noun is chosen by. Further kinds
                // follow it (a computer is a machine and a thing of
                // computing).
                slots = atomGiven ? slots + " " + mark : "N " + mark;
                atomGiven = true;
            } else if (kParticles.count(mark) && transitive && note.empty()) {
                // The mark ni gives "(NP* :+ni:PostP)". A second particle finds the note filled
                // and is refused by the last branch. The note goes to all the paraphrases of the
                // line.
                note = "(NP* :+" + mark + ":PostP)";
            } else {
                fail("a mark is dative, bare, motion, existence, state, weather, time, place, present, one case frame particle (ni, "
                     "ga, to, kara, de, he) of a VT01 verb or the semantic atom of a noun");
            }
        }
        for (const std::string& item : Split(fields[2], ' ')) {
            auto slash = item.find('/');
            // An item is a word or word/part of speech; without a slash the whole item is the
            // word.
            std::string word = item.substr(0, slash);
            std::string pos = slash == std::string::npos ? DefaultJapanesePOS(category, word)
                                                         : item.substr(slash + 1);
            if (pos.empty()) fail("name the Japanese part of speech of " + headword + "'s verb");
            LexParaphrase p = ParaphraseOf(word, pos, fail);
            // Each translation weighs 2048 less than the one before it: 0, -2048, -4096, so the
            // order in the list is the order of preference.
            p.weight = -2048 * static_cast<int>(fp.paraphrases.size());
            p.slots = slots;
            p.note = note;
            fp.paraphrases.push_back(std::move(p));
        }
        // Reached when the translation field holds nothing but spaces.
        if (fp.paraphrases.empty()) fail("no translation");
        // Appended last, so a line refused by a check above leaves no half-made fine part of
        // speech in the entry.
        entry.finePOSes.push_back(std::move(fp));
    });
}

void ReadNamesList(std::string_view cp932, const std::string& fileName, Lexicon& lexicon) {
    ForEachLine(cp932, [&](std::string_view line, int number) {
        auto fail = [&](const std::string& message) {
            throw LexiconBuildError(fileName + " line " + std::to_string(number) + ": " + message);
        };
        std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 2) fail("not a name and its katakana");
        const std::string& name = fields[0];
        if (name.empty() || name[0] < 'A' || name[0] > 'Z') fail("a name begins with a capital");
        // Looks at the whole lexicon and not just this list, so a name that another source has
        // already entered is refused with the same message.
        if (lexicon.entries.count(name)) fail(name + " is listed twice");
        LexFinePOS fp;
        fp.category = "N";
        fp.features = FeaturesOf("N");
        LexParaphrase p = ParaphraseOf(fields[1], "N", fail);
        // Names are all taken as people, without asking WordNet.
        p.slots = "N human";
        fp.paraphrases.push_back(std::move(p));
        lexicon.Entry(name).finePOSes.push_back(std::move(fp));
    });
}

}  // namespace pennaro
