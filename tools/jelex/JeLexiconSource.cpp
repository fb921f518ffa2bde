/*
 * Turns the sources of the J-to-E index into lexicon entries: EDICT records, the hand-written core
 * list and English inflected forms. EDICT records and core lines both pass through CleanGloss,
 * which splits a gloss into word and note, and Cp932Of, which converts it from UTF-8. IndexEntries
 * then joins the two, core entries ahead, and numbers them. The English forms take a separate
 * path: the base words are collected from the exception lists and the irregular-verb table, and
 * EnglishFormEntries builds one entry per base. No state is kept between calls.
 */
#include "tools/jelex/JeLexiconSource.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je {

namespace {

// The result points into the caller's text and must not outlive it. A CR is taken off the end
// only, for lines ending in CR LF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The tags vt and vi tell only whether a verb takes an object, so they do not count as verb
// classes here.
bool IsVerbTag(std::string_view tag) {
    return tag.size() >= 2 && tag[0] == 'v' && tag != "vt" && tag != "vi";
}

// UTF-8 to code page 932 with best-fit forms; false when not UTF-8.
bool Cp932Of(std::string_view utf8, std::string& out) {
    auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    if (!wide) return false;
    out = ConvertWideToCp932String(wide->c_str());
    return true;
}

// Trims each piece and leaves out empty ones, so "n, ,adj" gives two pieces and a text of
// separators alone gives none. ReadCoreList tests for that last case.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        std::string_view part = Trim(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (!part.empty()) parts.emplace_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

// The first tag that fits a rule decides, so the order of the tags matters: n before vs gives a
// noun, vs alone a verb. A tag that fits no rule, such as vt, is passed over, and kOther remains
// when none fits.
EnglishPartOfSpeech EnglishPartOfSpeechOf(const std::vector<std::string>& tags) {
    using P = EnglishPartOfSpeech;
    for (std::string_view tag : tags) {
        if (IsVerbTag(tag) && !StartsWith(tag, "vs")) return P::kVerb;
        if (tag == "ctr") return P::kCounter;
        if (tag == "num") return P::kNumber;
        if (tag == "pn") return P::kPronoun;
        if (tag == "conj") return P::kConjunction;
        if (tag == "int") return P::kInterjection;
        if (tag == "prt" || tag == "cop" || StartsWith(tag, "aux")) return P::kFunction;
        if (tag == "pref") return P::kPrefix;
        // Has to come before the "n-" test below, which would make n-suf a noun.
        if (tag == "suf" || tag == "n-suf") return P::kSuffix;
        if (StartsWith(tag, "adj")) return P::kAdjective;
        if (StartsWith(tag, "adv")) return P::kAdverb;
        if (tag == "n" || StartsWith(tag, "n-")) return P::kNoun;
        if (tag == "exp") return P::kExpression;
        if (StartsWith(tag, "vs")) return P::kVerb;
    }
    return P::kOther;
}

// Text in parentheses becomes the note and the rest the word. With a verb tag, "to eat (food) (a
// meal)" gives the text "eat" and the note "food; a meal".
LexiconGloss CleanGloss(std::string_view utf8Gloss, const std::vector<std::string>& tags) {
    LexiconGloss gloss;
    gloss.partOfSpeech = EnglishPartOfSpeechOf(tags);
    std::string text, note;
    int depth = 0;
    // Going byte by byte is sound in UTF-8, where no byte of a longer character can equal a
    // parenthesis.
    for (char c : utf8Gloss) {
        if (c == '(') {
            // Only the outermost pair is dropped: "(a (b) c)" gives the note "a (b) c". A closing
            // parenthesis with no partner stays in the word, and after one that is never closed
            // the rest goes to the note.
            if (depth++ > 0) note += c;
            else if (!note.empty()) note += "; ";
        } else if (c == ')' && depth > 0) {
            if (--depth > 0) note += c;
        } else if (depth > 0) {
            note += c;
        } else {
            text += c;
        }
    }
    // Spaces collapse where a note was taken out.
    std::string word;
    for (char c : text)
        if (c != ' ' || (!word.empty() && word.back() != ' ')) word += c;
    std::string_view cleaned = Trim(word);
    if (cleaned.empty()) {  // all of it was in parentheses: keep it as the word
        cleaned = Trim(utf8Gloss);
        note.clear();
    }
    // Only verbs lose the "to"; under any other part of speech it belongs to the gloss.
    if (gloss.partOfSpeech == EnglishPartOfSpeech::kVerb && StartsWith(cleaned, "to ") &&
        cleaned.size() > 3)
        cleaned.remove_prefix(3);
    // When the conversion fails the word keeps its bytes as they are, so the gloss is not lost,
    // while the note is dropped.
    if (!Cp932Of(cleaned, gloss.text)) gloss.text.assign(cleaned);
    if (!Cp932Of(Trim(note), gloss.note)) gloss.note.clear();
    return gloss;
}

// Glosses with no text are left out, and then senses with no gloss. The entry may thus come back
// without senses, which IndexEntries takes as the sign to skip it.
LexiconEntry EntryFromEdict(const EdictEntry& edict) {
    LexiconEntry entry;
    entry.headword = edict.headword;
    entry.reading = edict.reading;
    entry.common = edict.common;
    for (const auto& sense : edict.senses) {
        LexiconSense out;
        out.tags = sense.partsOfSpeech;
        for (const auto& gloss : sense.glosses) {
            LexiconGloss cleaned = CleanGloss(gloss, sense.partsOfSpeech);
            if (!cleaned.text.empty()) out.glosses.push_back(std::move(cleaned));
        }
        if (!out.glosses.empty()) entry.senses.push_back(std::move(out));
    }
    return entry;
}

// All or nothing: the first bad line sets `error` and empties `entries`, so callers test `error`
// before using the result.
CoreListResult ReadCoreList(std::istream& in) {
    CoreListResult result;
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the file.
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') continue;
        auto fail = [&](const std::string& what) {
            result.error = "line " + std::to_string(number) + ": " + what;
            result.entries.clear();
            return result;
        };
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        for (;;) {
            // Splits the untrimmed line, because Trim would also remove a tab beside an empty
            // first or last field. A line that starts with a tab still has four fields and gets
            // the message about the headword. The fields point into `line` and hold only until the
            // next one is read.
            std::size_t tab = line.find('\t', start);
            fields.push_back(Trim(std::string_view(line).substr(
                start, tab == std::string::npos ? tab : tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() != 4) return fail("four TAB-separated fields expected");
        LexiconEntry entry;
        entry.core = true;
        entry.common = true;
        if (fields[0].empty() || !Cp932Of(fields[0], entry.headword))
            return fail("no headword, or not UTF-8");
        // A "-" leaves the reading empty.
        if (fields[1] != "-" && !Cp932Of(fields[1], entry.reading))
            return fail("the reading is not UTF-8");
        LexiconSense sense;
        sense.tags = Split(fields[2], ',');
        if (sense.tags.empty()) return fail("no part-of-speech tag");
        // A "-" keeps a sense with tags but no glosses. Such a core entry stays in the index,
        // whereas an EDICT sense without glosses is dropped.
        if (fields[3] != "-") {
            for (const auto& gloss : Split(fields[3], ';')) {
                LexiconGloss cleaned = CleanGloss(gloss, sense.tags);
                if (cleaned.text.empty()) return fail("an empty gloss");
                sense.glosses.push_back(std::move(cleaned));
            }
            if (sense.glosses.empty()) return fail("no gloss (write - for none)");
        }
        entry.senses.push_back(std::move(sense));
        result.entries.push_back(std::move(entry));
    }
    return result;
}

std::vector<LexiconEntry> IndexEntries(std::vector<LexiconEntry> core,
                                       const std::vector<EdictEntry>& edict) {
    std::vector<LexiconEntry> entries = std::move(core);
    entries.reserve(entries.size() + edict.size());
    for (const auto& e : edict) {
        LexiconEntry entry = EntryFromEdict(e);
        if (!entry.senses.empty()) entries.push_back(std::move(entry));
    }
    // Numbered after the empty entries are gone, so there are no gaps: 3 core entries and 5 EDICT
    // records, one of them dropped, get 0 to 6.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].order = static_cast<std::uint32_t>(i);
    return entries;
}

namespace {

// The form English uses today where the lists keep an older one beside
// the -ed form (worked beside wrought).
std::string PastOf(const std::vector<std::string>& forms, const std::string& fallback) {
    // If no form ends in "ed" the first one is taken, and the fallback, the base word itself, only
    // when the list is empty.
    for (const auto& f : forms)
        if (f.size() > 2 && f.ends_with("ed")) return f;
    return forms.empty() ? fallback : forms.front();
}

std::string FirstOf(const std::vector<std::string>& forms, const std::string& fallback) {
    return forms.empty() ? fallback : forms.front();
}

// Puts the forms in the glosses, where only their position tells them apart; the order given by
// EnglishFormEntries is therefore part of the data.
LexiconSense FormsSense(const char* tag, EnglishPartOfSpeech pos, const std::vector<std::string>& forms) {
    LexiconSense sense;
    sense.tags = {tag};
    for (const auto& form : forms) sense.glosses.push_back({form, {}, pos});
    return sense;
}

// Lets through lower-case ASCII words of at most 255 bytes, with hyphens and apostrophes.
// WordNet's joined words with an underscore, capitals and digits are turned away.
bool PlainWord(const std::string& w) {
    return !w.empty() && w.size() < 0x100 &&
           std::all_of(w.begin(), w.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-' || c == '\''; });
}

}  // namespace

// The base is the second of each pair. It is repeated when several forms share it: went and gone
// both give go.
std::vector<std::string> BasesOfExceptions(const std::vector<std::pair<std::string, std::string>>& exceptions) {
    std::vector<std::string> bases;
    for (const auto& [form, base] : exceptions) bases.push_back(base);
    return bases;
}

// The base is the text up to the first space, or the whole line if there is none.
std::vector<std::string> BasesOfIrregularVerbs(std::istream& in) {
    std::vector<std::string> bases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        bases.push_back(line.substr(0, line.find(' ')));
    }
    return bases;
}

std::vector<LexiconEntry> EnglishFormEntries(const InflectionForms& forms, const std::vector<std::string>& verbs,
                                             const std::vector<std::string>& nouns,
                                             const std::vector<std::string>& adjectives) {
    // Keyed by base, so a word that is both verb and noun gets one entry with two senses, and the
    // result comes out sorted by base word.
    std::map<std::string, LexiconEntry> byBase;
    auto entryOf = [&](const std::string& base) -> LexiconEntry& {
        LexiconEntry& e = byBase[base];
        e.headword = base;
        e.englishForms = true;
        return e;
    };
    // The part of speech is in the key, so a repeated verb is skipped while the same word may
    // still come in as a noun.
    std::set<std::string> seen;
    for (const auto& v : verbs) {
        if (!PlainWord(v) || !seen.insert("v " + v).second) continue;
        const VerbForms f = forms.Verb(v);
        // The order is third person, past, past participle, gerund. An empty list gives the base
        // word, so there are four glosses in every case.
        entryOf(v).senses.push_back(FormsSense(
            "v", EnglishPartOfSpeech::kVerb,
            {FirstOf(f.third, v), PastOf(f.past, v), PastOf(f.pastParticiple, v), FirstOf(f.gerund, v)}));
    }
    for (const auto& n : nouns) {
        if (!PlainWord(n) || !seen.insert("n " + n).second) continue;
        const auto plurals = forms.IrregularPlurals(n);
        // Tested before entryOf is called, since that call creates the entry and would leave one
        // without senses.
        if (plurals.empty()) continue;
        entryOf(n).senses.push_back(FormsSense("n", EnglishPartOfSpeech::kNoun, {plurals.front()}));
    }
    for (const auto& a : adjectives) {
        if (!PlainWord(a) || !seen.insert("adj " + a).second) continue;
        const AdjectiveForms f = forms.Adjective(a);
        // Both degrees are needed: calling front() on an empty list is undefined, and a sense with
        // one form could not tell which it was.
        if (f.comparative.empty() || f.superlative.empty()) continue;
        entryOf(a).senses.push_back(FormsSense("adj", EnglishPartOfSpeech::kAdjective,
                                               {f.comparative.front(), f.superlative.front()}));
    }
    std::vector<LexiconEntry> entries;
    for (auto& [base, entry] : byBase) entries.push_back(std::move(entry));
    return entries;
}

}  // namespace pennaro::je
