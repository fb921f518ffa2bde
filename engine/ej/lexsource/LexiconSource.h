#pragma once
// The readable text lexicon (its format is documented in
// tools/ejdictc/LexiconFormat.md) as parsed: everything a compiled
// dictionary holds, with the line each item came from. Numbers are kept as
// written (wide integers); the compiler checks them against the limits of
// the format it writes.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ej/data/SemanticSlots.h"

namespace pennaro {

// A fault in a lexicon text, or a value a format cannot hold; the message
// names the line.
class LexiconSourceError : public std::runtime_error {
public:
    LexiconSourceError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

struct SourceParaphrase {
    int line = 0;
    std::string target;
    std::int64_t targetPOS = 0;  // a position in the Japanese part-of-speech list
    std::int64_t code = 0;
    bool mark = false;
    std::int64_t serial = 0;
    std::int64_t weight = 0;
    std::string note;                  // empty: none
    SemanticSlots slots{};             // all empty: none
    std::vector<std::int64_t> domains;  // domain numbers; empty: none
};

struct SourceFinePOS {
    int line = 0;
    std::int64_t pos = 0;  // a category code
    std::int64_t variant = 0;
    std::int64_t weight = 0;
    bool markA0 = false, markA1 = false, markB0 = false, markB1 = false;
    bool cannotBegin = false, cannotEnd = false, cannotBeginAndEnd = false;
    std::array<std::string, 3> features;
    std::vector<std::pair<std::int64_t, std::int64_t>> counts;  // (domain, count)
    std::string label;
    std::string leader;  // the label of the group's leader; empty when it leads
    int leaderLine = 0;
    std::vector<SourceParaphrase> paraphrases;
};

struct SourceKey {
    int line = 0;
    std::string text;
};

struct SourceEntry {
    int line = 0;
    std::string headword;
    std::vector<SourceKey> keys;  // keys besides the headword
    std::vector<SourceFinePOS> finePOSes;
};

struct SourceIdiom {
    int line = 0;
    std::int64_t group = 0;
    std::int64_t value = 0;
    std::string text;
};

struct LexiconSource {
    std::int64_t dictionaryId = 0;
    int dictionaryIdLine = 0;
    std::vector<std::int64_t> domains;
    int domainsLine = 0;
    std::vector<SourceKey> grammaticalForms;
    std::vector<SourceIdiom> idioms;
    std::vector<SourceEntry> entries;
};

// Where a fine part of speech is: (entry, fine part of speech) indexes.
using SourceFinePOSRef = std::pair<std::size_t, std::size_t>;

// The entries in headword order, equal headwords in the order written: the
// order of a compiled dictionary's entry list and of the in-memory
// dictionary.
std::vector<std::size_t> SortedEntryOrder(const LexiconSource& source);

// The members of each CF group (leaders excluded), for each leader, in the
// order the entries are sorted and, within an entry, written: the order in
// which a group's members follow its leader in both dictionaries.
std::vector<std::pair<SourceFinePOSRef, std::vector<SourceFinePOSRef>>> SourceGroups(
    const LexiconSource& source);

// True when no slot has flags, atoms or names.
bool SourceSlotsEmpty(const SemanticSlots& slots);

}  // namespace pennaro
