#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/text/CodePage.h"
#include "tools/jelex/JeLexiconSource.h"

namespace pennaro::je::testing {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<EdictEntry> EdictOf(const std::string& utf8) {
    auto eucJp = EncodeCodePage(*DecodeCodePage(utf8, kCodePageUtf8), kCodePageEucJp);
    std::istringstream in(*eucJp);
    EdictReadResult read = ReadEdict(in);
    if (!read.error.empty() || read.malformed || read.undecodable || read.notCp932)
        throw std::runtime_error("the sample does not read cleanly");
    return read.entries;
}

}  // namespace

std::string IndexBytesOfEdictText(const std::string& utf8) {
    return WriteLexiconIndex(IndexEntries({}, EdictOf(utf8)));
}

const std::string& SampleIndexBytes() {
    static const std::string bytes = [] {
        std::ifstream coreFile(PENNARO_JE_CORE_LIST);
        CoreListResult core = ReadCoreList(coreFile);
        if (!core.error.empty()) throw std::runtime_error("core list: " + core.error);
        auto entries = IndexEntries(std::move(core.entries), EdictOf(ReadFile(PENNARO_JE_SAMPLE_EDICT)));
        // The English forms of the project's irregular-verb table and a few
        // irregular plurals (the build adds WordNet's exception lists).
        std::ifstream irregular(PENNARO_JE_IRREGULAR_VERBS);
        InflectionForms forms;
        forms.ReadIrregularVerbs(irregular);
        forms.SetNounExceptions({{"children", "child"}, {"men", "man"}, {"women", "woman"}, {"feet", "foot"}});
        irregular.clear();
        irregular.seekg(0);
        for (auto& e : EnglishFormEntries(forms, BasesOfIrregularVerbs(irregular),
                                          {"child", "man", "woman", "foot"}, {}))
            entries.push_back(std::move(e));
        return WriteLexiconIndex(entries);
    }();
    return bytes;
}

const LexiconIndex& SampleIndex() {
    static const auto index = LexiconIndex::FromBytes(SampleIndexBytes(), "sample");
    return *index;
}

const JeDictionaries& SampleDictionaries() {
    static const JeDictionaries dictionaries = [] {
        JeDictionaries d;
        d.SetSystem(&SampleIndex(), "jesystem");
        return d;
    }();
    return dictionaries;
}

std::string Sjis(const std::string& utf8) {
    return *EncodeCodePage(*DecodeCodePage(utf8, kCodePageUtf8), kCodePageShiftJis);
}

std::string Utf8(const std::string& cp932) {
    return *EncodeCodePage(*DecodeCodePage(cp932, kCodePageShiftJis), kCodePageUtf8);
}

}  // namespace pennaro::je::testing
