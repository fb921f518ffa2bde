#include "engine/je/vendor/fake/FakeScript.h"

#include <charconv>
#include <string_view>

#include "platform/text/ShiftJis.h"

namespace pennaro::je::fake {

namespace {

std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.emplace_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && at == end;
}

// Optional numeric field: absent leaves the number as it is.
template <typename Number>
bool OptionalNumber(const std::vector<std::string>& fields, std::size_t index, Number& number) {
    return fields.size() <= index || ParseNumber(fields[index], number);
}

bool ReadLine(const std::vector<std::string>& f, long callsSoFar, FakeScript& script) {
    const std::string& command = f[0];
    if (command == "fail") {
        long call = 0;
        int code = 0;
        if (f.size() != 3 || !ParseNumber(f[1], call) || !ParseNumber(f[2], code) || call < 1)
            return false;
        script.failures[callsSoFar + call] = code;
    } else if (command == "first-sentence") {
        if (f.size() != 2) return false;
        script.firstSentence = f[1];
    } else if (command == "sentence") {
        if (f.size() < 3 || f.size() > 7) return false;
        CannedSentence sentence;
        sentence.source = f[1];
        sentence.translation = f[2];
        if (!OptionalNumber(f, 3, sentence.exactMemoryMatch) ||
            !OptionalNumber(f, 4, sentence.memorySimilarity))
            return false;
        if (f.size() > 5) sentence.similarSource = f[5];
        if (f.size() > 6) sentence.similarTarget = f[6];
        script.sentences.push_back(std::move(sentence));
    } else if (command == "source-word") {
        CannedSourceWord word;
        if (f.size() != 5 || script.sentences.empty() || !ParseNumber(f[1], word.id) ||
            !ParseNumber(f[3], word.value))
            return false;
        word.text = f[2];
        word.label = f[4];
        script.sentences.back().sourceWords.push_back(std::move(word));
    } else if (command == "target-word") {
        CannedTargetWord word;
        if (f.size() != 6 || script.sentences.empty() || !ParseNumber(f[1], word.sourceId) ||
            !ParseNumber(f[4], word.value1) || !ParseNumber(f[5], word.value2))
            return false;
        word.text = f[2];
        word.dictionaryInformation = f[3];
        script.sentences.back().targetWords.push_back(std::move(word));
    } else if (command == "tag") {
        if (f.size() != 3 || script.sentences.empty() || f[1].empty()) return false;
        script.sentences.back().tags.emplace_back(f[1], f[2]);
    } else if (command == "candidate") {
        std::uint32_t wordId = 0;
        CannedCandidate candidate;
        if (f.size() != 6 || !ParseNumber(f[1], wordId) || !ParseNumber(f[3], candidate.value1) ||
            !ParseNumber(f[4], candidate.value2))
            return false;
        candidate.text = f[2];
        candidate.dictionaryInformation = f[5];
        script.candidates[wordId].push_back(std::move(candidate));
    } else if (command == "possible") {
        if (f.size() < 2) return false;
        script.possibleValues[f[1]] = std::vector<std::string>(f.begin() + 2, f.end());
    } else if (command == "dictionary-row") {
        if (f.size() < 3 || f.size() % 2 != 1) return false;
        CannedDictionaryRow row{f[1], f[2], {}};
        for (std::size_t i = 3; i + 1 < f.size(); i += 2) row.translations.emplace_back(f[i], f[i + 1]);
        script.dictionaryRows.push_back(std::move(row));
    } else if (command == "entry-listing") {
        if (f.size() != 3) return false;
        std::string listing;
        for (std::size_t i = 0; i < f[2].size(); ++i) {
            const auto byte = static_cast<unsigned char>(f[2][i]);
            if (byte == '\\' && i + 1 < f[2].size() && f[2][i + 1] == 'n') {
                listing += '\n';
                ++i;
            } else if (IsDBCSLeadByte(byte) && i + 1 < f[2].size()) {
                listing += f[2].substr(i++, 2);  // its trail byte may be 0x5C
            } else {
                listing += f[2][i];
            }
        }
        script.entryListings[f[1]] = std::move(listing);
    } else if (command == "pos-candidates") {
        if (f.size() < 2) return false;
        script.partOfSpeechCandidates[f[1]] = std::vector<std::string>(f.begin() + 2, f.end());
    } else if (command == "log-file") {
        if (f.size() != 2) return false;
        script.logFile = f[1];
    } else {
        return false;
    }
    return true;
}

}  // namespace

int ReadFakeScript(const std::string& text, long callsSoFar, FakeScript& script) {
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (!ReadLine(Fields(line), callsSoFar, script)) return lineNumber;
    }
    return 0;
}

}  // namespace pennaro::je::fake
