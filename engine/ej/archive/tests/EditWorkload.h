#pragma once
// Sentences and random editing steps for the long-running archive tests (the
// randomized sequence and the crash test), with the oracle they are checked
// against. Steps are drawn from a seeded generator, so a parent process can
// replay what a child did.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ArchiveInvariants.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro::testing {

// `count` sources of three shapes, in turn: a long shared beginning, a long
// shared ending, and double-byte text (with trail bytes that are ASCII
// letters and '@'). Each is already a key apart from case.
std::vector<std::string> WorkloadSentences(size_t count);

enum class EditKind { kAdd, kReplace, kRemove };

struct EditStep {
    EditKind kind;
    size_t sentence;
    bool lowerCase;  // adds under another spelling of the same key
    std::string translations[3];
};

class EditWorkload {
public:
    EditWorkload(size_t sentences, uint32_t seed);
    const std::vector<std::string>& Sentences() const { return sentences_; }
    // The next step; `addShare` is the percentage of additions.
    EditStep Next(const ArchiveContents& oracle, int addShare);
    // Another sentence, for the second lookup after a step.
    size_t AnyOther() { return random_() % sentences_.size(); }

private:
    std::vector<std::string> sentences_;
    std::mt19937 random_;
};

// What the step gives in the oracle (the archive's rules: translations
// trimmed, a step with all translations empty changes nothing, a removal
// or replacement of an absent sentence changes nothing).
void ApplyToOracle(const EditStep& step, const std::vector<std::string>& sentences, ArchiveContents& oracle);

// Runs the step on the archive; false when the archive refused it (which the
// oracle predicts).
bool ApplyToArchive(const EditStep& step, const std::vector<std::string>& sentences, TBE_File& archive);

// The source a step stores.
std::string StepSource(const EditStep& step, const std::vector<std::string>& sentences);

// Empty when the archive answers the lookup of sentence `index` as the
// oracle says; otherwise what differs.
std::string CheckLookup(TBE_File& archive, const ArchiveContents& oracle, const std::string& source);

std::string ReadWholeFile(const std::string& path);

}  // namespace pennaro::testing
