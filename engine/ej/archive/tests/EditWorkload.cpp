/*
 * Draws random edits over a fixed set of sentences and applies each one twice, to a plain map (the
 * oracle) and to a real archive, so that the two can be compared. Next draws a step, StepSource
 * turns it into the source text, and ApplyToOracle and ApplyToArchive both start from that text.
 * CheckLookup then compares the archive's answers with the map. Next draws more or fewer random
 * numbers depending on what the oracle holds, so a replay needs the same seed, the same order of
 * calls and an oracle kept in step.
 */
#include "EditWorkload.h"

#include <fstream>
#include <sstream>

namespace pennaro::testing {
namespace {

// Double-byte characters: hiragana, katakana (trail bytes 0x40 '@' and
// 0x61-0x7A, lower-case letters), kanji.
const char* const kWide[] = {"\x82\xa0", "\x82\xa2", "\x83\x40", "\x83\x61", "\x83\x7a", "\x83\x6e",
                             "\x88\xea", "\x93\xfa", "\x96\x7b", "\x8c\xea", "\x81\x42", "\x83\x41"};

// Writes n in base 12, lowest digit first, one word per digit: 0 gives "apple", 12 gives
// "appleBridge". The loop body must run once before the test, or 0 would give an empty word.
std::string Word(size_t n) {
    static const char* const kWords[] = {"apple", "Bridge", "cloud", "Delta", "engine", "forest",
                                         "garden", "Harbor", "island", "jungle", "kettle", "lemon"};
    std::string word;
    do {
        word += kWords[n % 12];
        n /= 12;
    } while (n > 0);
    return word;
}

// Removes spaces only. Text made of nothing but spaces returns early, since there is no first
// character to cut from.
std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

std::vector<std::string> WorkloadSentences(size_t count) {
    std::vector<std::string> sentences;
    for (size_t i = 0; i < count; ++i) {
        switch (i % 3) {
            case 0:
                sentences.push_back("The meeting of the committee on the budget for next year is " + Word(i) + ".");
                break;
            case 1:
                sentences.push_back(Word(i) + " said that the report would be ready by the end of the week.");
                break;
            default: {
                std::string text;
                // The increment raises k before it computes n. For i = 2 there are five characters
                // and n runs 2, 31, 66, 102, 138, which picks the entries 2, 7, 6, 6, 6.
                for (size_t n = i, k = 0; k < 3 + i % 5; ++k, n = n / 7 + k * 31) text += kWide[n % 12];
                // The index at the end keeps sentences distinct even where their double-byte parts
                // are equal.
                sentences.push_back(text + "x" + std::to_string(i));
            }
        }
    }
    return sentences;
}

EditWorkload::EditWorkload(size_t sentences, uint32_t seed) : sentences_(WorkloadSentences(sentences)), random_(seed) {}

EditStep EditWorkload::Next(const ArchiveContents& oracle, int addShare) {
    EditStep step{};
    const int roll = static_cast<int>(random_() % 100);
    // With addShare 60, rolls 0 to 59 add, 60 to 79 replace and 80 to 99 remove. An odd remainder
    // goes to removals: 55 gives 22 replacements and 23 removals in a hundred.
    const int rest = (100 - addShare) / 2;
    step.kind = roll < addShare ? EditKind::kAdd : roll < addShare + rest ? EditKind::kReplace : EditKind::kRemove;
    // Takes the remainder by the number of sentences, so the workload must hold at least one.
    step.sentence = random_() % sentences_.size();
    // Additions mostly go to sentences not yet stored, so the archive fills.
    if (step.kind == EditKind::kAdd && random_() % 5 != 0) {
        // At most eight redraws, because a full oracle would otherwise keep the loop going
        // forever. The last draw stands even if it is stored, so an addition can still meet an
        // existing sentence.
        for (size_t tries = 0; tries < 8 && oracle.count(UpperCaseKey(sentences_[step.sentence])); ++tries)
            step.sentence = random_() % sentences_.size();
    }
    step.lowerCase = random_() % 6 == 0;
    for (auto& translation : step.translations) {
        const uint32_t shape = random_() % 10;
        if (shape < 3) continue;  // empty
        const size_t length = random_() % 40;
        for (size_t k = 0; k < length; ++k) translation += kWide[random_() % 12];
        // Gives the archive something to trim. With length 0 this is three spaces, which counts as
        // blank.
        if (shape == 9) translation = "  " + translation + " ";
    }
    // Now and then a step with every translation blank.
    if (random_() % 25 == 0)
        for (auto& translation : step.translations) translation = random_() % 2 ? "" : "   ";
    return step;
}

std::string StepSource(const EditStep& step, const std::vector<std::string>& sentences) {
    std::string source = sentences[step.sentence];
    if (step.lowerCase) {
        for (size_t i = 0; i < source.size(); ++i) {
            const auto c = static_cast<unsigned char>(source[i]);
            // A lead byte skips its trail byte. Without this the trail of "\x83\x41" would be
            // taken for 'A' and changed to 0x61, which makes another character.
            if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ++i;
            else if (c >= 'A' && c <= 'Z') source[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return source;
}

void ApplyToOracle(const EditStep& step, const std::vector<std::string>& sentences, ArchiveContents& oracle) {
    const std::string source = StepSource(step, sentences);
    const std::string key = UpperCaseKey(source);
    // Trimming comes before the blank test, so a translation of spaces counts as empty.
    StoredSentence stored{source, {Trim(step.translations[0]), Trim(step.translations[1]), Trim(step.translations[2])}};
    const bool blank = stored.translations[0].empty() && stored.translations[1].empty() && stored.translations[2].empty();
    const auto found = oracle.find(key);
    switch (step.kind) {
        case EditKind::kAdd:
            // Also overwrites a stored sentence. The lower-case spelling has the same key, so the
            // new source replaces the old one along with the translations.
            if (!blank) oracle[key] = stored;
            break;
        case EditKind::kReplace:
            if (found != oracle.end() && !blank) found->second = stored;
            break;
        case EditKind::kRemove:
            if (found != oracle.end()) oracle.erase(found);
            break;
    }
}

bool ApplyToArchive(const EditStep& step, const std::vector<std::string>& sentences, TBE_File& archive) {
    const std::string source = StepSource(step, sentences);
    TBEMatch match;
    match.SetSourceText(source);
    for (int n = 1; n <= 3; ++n) match.SetTranslation(n, step.translations[n - 1]);
    if (step.kind == EditKind::kAdd) {
        std::string key = source;
        return archive.Add(key, match);
    }
    std::string key = source;
    TBEMatch stored;
    // An absent sentence can be neither replaced nor removed, so the step ends here with false and
    // the oracle stays unchanged too.
    if (!archive.FindExact(key, stored, true)) return false;
    if (step.kind == EditKind::kRemove) {
        archive.Remove(stored);
        return true;
    }
    // The match built from the step knows only its texts; the node numbers of the record just
    // found tell Replace which record they belong to.
    match.SetForwardNode(stored.ForwardNode());
    match.SetBackwardNode(stored.BackwardNode());
    return archive.Replace(match);
}

std::string CheckLookup(TBE_File& archive, const ArchiveContents& oracle, const std::string& source) {
    for (bool forward : {true, false}) {
        std::string key = source;
        TBEMatch match;
        const bool found = archive.FindExact(key, match, forward);
        const auto expected = oracle.find(UpperCaseKey(source));
        // After this check a hit implies that the oracle has an entry, so expected can be
        // dereferenced below.
        if (found != (expected != oracle.end()))
            return std::string(forward ? "forward" : "backward") + " lookup of \"" + source + "\" gave " +
                   (found ? "a record" : "nothing");
        if (!found) continue;
        const StoredSentence got{match.SourceText(), {match.Translation1(), match.Translation2(), match.Translation3()}};
        // Compares the source as well, so the spelling stored last must come back, not merely one
        // with the same key.
        if (!(got == expected->second)) return "lookup of \"" + source + "\" gave other texts";
    }
    return "";
}

// Gives an empty string for a file that cannot be opened, the same as for an empty file.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace pennaro::testing
