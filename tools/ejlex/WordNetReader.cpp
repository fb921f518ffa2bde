/*
 * Parses the text files of a WordNet database into tables kept per part of speech, and collects
 * the quoted examples from glosses. ReadData stores what it finds under synset offsets and lemmas
 * instead of writing it into the index entries, so the index and data files can be read in either
 * order. Finish then joins these records, which is why lexicographer files, frames and nominalised
 * verbs can be looked up only after it has run. ReadFolder performs the whole sequence. Lines
 * whose leading fields do not parse are passed over without a report.
 */
#include "tools/ejlex/WordNetReader.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace pennaro {

namespace {

// Changes only A to Z, so the result does not depend on the locale and other bytes stay as they
// are.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A data file's word as its lemma: lower case, without an adjective's
// position marker ("(a)", "(p)", "(ip)").
std::string LemmaOfWord(std::string_view word) {
    auto paren = word.find('(');
    if (paren != std::string_view::npos) word = word.substr(0, paren);
    return Lower(word);
}

}  // namespace

// A number that is not listed, including one WordNet does not use, gives false.
bool IsTransitiveFrame(int frame) {
    switch (frame) {
        case 5:
        case 8:
        case 9:
        case 10:
        case 11:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 24:
        case 25:
        case 26:
        case 30:
        case 31:
        case 33:
            return true;
        default:
            return false;
    }
}

void WordNet::ReadIndex(WordNetPos pos, std::istream& in) {
    auto& lemmas = parts_[static_cast<int>(pos)].lemmas;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;  // the licence header
        std::istringstream fields(line);
        std::string lemma, p;
        int synsetCount = 0, pointerCount = 0;
        if (!(fields >> lemma >> p >> synsetCount >> pointerCount)) continue;
        std::string skip;
        // The pointer symbols vary in number and must be stepped over one by one to reach the
        // sense counts and offsets behind them.
        for (int i = 0; i < pointerCount && (fields >> skip); ++i) {
        }
        int senseCount = 0, tagged = 0;
        fields >> senseCount >> tagged;
        WordNetLemma& entry = lemmas[lemma];
        long offset = 0;
        // Appending keeps the order of the file, on which the order of senses in synsets rests.
        // Reading the same index twice would list each offset twice.
        for (int i = 0; i < synsetCount && (fields >> offset); ++i) entry.synsets.push_back(offset);
    }
}

namespace {

// A field of hex digits, as the data files write word counts and numbers;
// nothing for a damaged one.
std::optional<int> HexNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole text must be a number: "0a" gives 10, while "1g" and an empty text give nothing.
    // The sign is tested because from_chars accepts a minus for an int.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

void WordNet::ReadData(WordNetPos pos, std::istream& in) {
    auto& lexFiles = synsetLexFile_[static_cast<int>(pos)];
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;
        auto bar = line.find(" | ");
        // The gloss is cut off so that its words cannot be read as fields; without a bar, substr
        // takes the whole line.
        std::istringstream fields(line.substr(0, bar));
        long offset = 0;
        int lexFile = 0;
        std::string type, hexCount;
        // Streams read decimal by default, so the zeros that pad an offset such as 00001740 do not
        // make it octal, and it equals the offset read from the index.
        if (!(fields >> offset >> lexFile >> type >> hexCount)) continue;
        // Stored before the test of the part of speech, because Finish needs the file number for
        // adjectives and adverbs too.
        lexFiles[offset] = lexFile;
        if (pos != WordNetPos::Verb && pos != WordNetPos::Noun) continue;
        const std::optional<int> wordCount = HexNumber(hexCount);
        if (!wordCount) continue;
        std::vector<std::string> words;
        std::string word, lexId;
        for (int i = 0; i < *wordCount && (fields >> word >> lexId); ++i)
            words.push_back(LemmaOfWord(word));
        if (pos == WordNetPos::Noun) {
            // The list keeps the order of the line, since derivations name a noun by its position
            // in it.
            nounSynsetWords_[offset] = std::move(words);
            continue;
        }
        int pointerCount = 0;
        fields >> pointerCount;
        std::string symbol, target, targetPos, sourceTarget;
        // Pointers of no interest are still read in full, because the frame count comes only after
        // the last one.
        for (int i = 0; i < pointerCount && (fields >> symbol >> target >> targetPos >> sourceTarget); ++i) {
            // "+ offset n sstt": word ss of this synset derives word tt of
            // the noun synset.
            if (symbol != "+" || targetPos != "n" || sourceTarget.size() != 4) continue;
            // "0102" links word 1 of this verb synset to word 2 of the noun synset. "0000" relates
            // whole synsets and is refused below, as both numbers must be at least 1.
            const std::optional<int> source = HexNumber(sourceTarget.substr(0, 2));
            const std::optional<int> noun = HexNumber(sourceTarget.substr(2));
            long nounSynset = 0;
            const auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), nounSynset);
            // The verb's number can be checked against words here, but the noun's upper limit has
            // to wait for Finish, as its synset may not have been read yet.
            if (!source || !noun || *source < 1 || *source > static_cast<int>(words.size()) || *noun < 1 ||
                error != std::errc())
                continue;
            derivations_.push_back({words[*source - 1], nounSynset, *noun});
        }
        int frameCount = 0;
        if (!(fields >> frameCount)) continue;
        for (int i = 0; i < frameCount; ++i) {
            std::string plus, hexWord;
            int frame = 0;
            // A frame is written like "+ 08 01", with the frame in decimal and the word number in
            // hex. A damaged one ends the loop, as the fields after it may be out of step.
            if (!(fields >> plus >> frame >> hexWord)) break;
            const std::optional<int> number = HexNumber(hexWord);
            if (!number) break;
            const int w = *number;
            // Word number 0 gives the frame to all words of the synset; any other number gives it
            // to that one word, counted from 1.
            for (int k = 0; k < static_cast<int>(words.size()); ++k)
                if (w == 0 || w == k + 1) verbFrames_[words[k]].insert(frame);
        }
    }
}

void WordNet::ReadExceptions(WordNetPos pos, std::istream& in) {
    auto& exceptions = parts_[static_cast<int>(pos)].exceptions;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string form, base;
        // A form with several bases becomes one pair for each, and a form without a base adds
        // nothing.
        if (!(fields >> form)) continue;
        while (fields >> base) exceptions.emplace_back(form, base);
    }
}

void WordNet::ReadSenseCounts(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long senseNumber = 0, count = 0;
        if (!(fields >> key >> senseNumber >> count) || count <= 0) continue;
        auto percent = key.find('%');
        if (percent == std::string::npos || percent + 1 >= key.size()) continue;
        // Synset types: 1 noun, 2 verb, 3 adjective, 4 adverb, 5 adjective
        // satellite.
        int part = -1;
        switch (key[percent + 1]) {
            case '1': part = 0; break;
            case '2': part = 1; break;
            case '3':
            case '5': part = 2; break;
            case '4': part = 3; break;
            // This continues the while loop, not the switch, so part is never -1 when it is used
            // as an index below.
            default: continue;
        }
        // The counts of all senses add up under one lemma, with satellites (5) and plain
        // adjectives (3) together. The part numbers must follow the order of WordNetPos.
        frequency_[part][Lower(key.substr(0, percent))] += count;
    }
}

long WordNet::Frequency(WordNetPos pos, std::string_view word) const {
    std::string key = Lower(word);
    // Keys are spelled as in the files, so "ice cream" is looked up as "ice_cream".
    std::replace(key.begin(), key.end(), ' ', '_');
    const auto& counts = frequency_[static_cast<int>(pos)];
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

const std::set<std::string>& WordNet::VerbsNominalisedAs(std::string_view noun) const {
    // A static set gives the returned reference something to refer to when the noun is unknown.
    static const std::set<std::string> none;
    auto it = nominalisedVerbs_.find(Lower(noun));
    return it == nominalisedVerbs_.end() ? none : it->second;
}

void WordNet::Finish() {
    // Lexicographer file 18 is noun.person.
    constexpr int kPersonLexFile = 18;
    const auto& nounLexFiles = synsetLexFile_[static_cast<int>(WordNetPos::Noun)];
    // Rebuilt from the kept derivations, as lexFiles is below, so Finish can run again after more
    // files are read.
    nominalisedVerbs_.clear();
    for (const Derivation& d : derivations_) {
        auto words = nounSynsetWords_.find(d.nounSynset);
        auto lexFile = nounLexFiles.find(d.nounSynset);
        // A link is dropped when its noun synset was not read, when the word number lies past the
        // synset's words, or when the noun names a person.
        if (words == nounSynsetWords_.end() || d.nounWord > static_cast<int>(words->second.size()) ||
            (lexFile != nounLexFiles.end() && lexFile->second == kPersonLexFile))
            continue;
        const std::string& noun = words->second[d.nounWord - 1];
        // A noun spelled like its verb is left out, as it would only name itself.
        if (noun != d.verb) nominalisedVerbs_[noun].insert(d.verb);
    }
    for (int p = 0; p < 4; ++p) {
        for (auto& [lemma, entry] : parts_[p].lemmas) {
            entry.lexFiles.clear();
            for (long offset : entry.synsets) {
                auto it = synsetLexFile_[p].find(offset);
                // An offset without data is skipped, so lexFiles can be shorter than synsets, and
                // equal positions then no longer belong together.
                if (it != synsetLexFile_[p].end()) entry.lexFiles.push_back(it->second);
            }
            if (p == static_cast<int>(WordNetPos::Verb)) {
                auto frames = verbFrames_.find(lemma);
                if (frames != verbFrames_.end()) entry.frames = frames->second;
            }
        }
    }
}

bool WordNet::ReadFolder(const std::string& folder) {
    // The names must stand in the order of WordNetPos, because the loop index is cast to it.
    static constexpr const char* kNames[] = {"noun", "verb", "adj", "adv"};
    for (int p = 0; p < 4; ++p) {
        auto pos = static_cast<WordNetPos>(p);
        std::ifstream index(folder + "/index." + kNames[p]);
        // Only the index files are required. Leaving here skips Finish but keeps the parts already
        // read.
        if (!index) return false;
        ReadIndex(pos, index);
        std::ifstream data(folder + "/data." + kNames[p]);
        if (data) ReadData(pos, data);
        std::ifstream exc(folder + "/" + kNames[p] + ".exc");
        if (exc) ReadExceptions(pos, exc);
    }
    std::ifstream counts(folder + "/cntlist.rev");
    if (counts) ReadSenseCounts(counts);
    Finish();
    return true;
}

const WordNetLemma* WordNet::Find(WordNetPos pos, std::string_view word) const {
    std::string key = Lower(word);
    std::replace(key.begin(), key.end(), ' ', '_');
    const auto& lemmas = parts_[static_cast<int>(pos)].lemmas;
    auto it = lemmas.find(key);
    // The pointer leads into this object's own map, so it must not outlive the object.
    return it == lemmas.end() ? nullptr : &it->second;
}

std::vector<std::string> ReadUsageExamples(std::istream& in) {
    std::vector<std::string> examples;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;
        auto bar = line.find(" | ");
        if (bar == std::string::npos) continue;
        std::string_view gloss(line);
        gloss.remove_prefix(bar + 3);
        std::size_t pos = 0;
        while ((pos = gloss.find('"', pos)) != std::string_view::npos) {
            // Quotes are paired from the left: a gloss with "one"; "two" gives both texts, and a
            // last quote without a partner ends the line.
            auto end = gloss.find('"', pos + 1);
            if (end == std::string_view::npos) break;
            examples.emplace_back(gloss.substr(pos + 1, end - pos - 1));
            pos = end + 1;
        }
    }
    return examples;
}

}  // namespace pennaro
