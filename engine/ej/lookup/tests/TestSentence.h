#pragma once
// A sentence analysis loaded with tokens written as text, with their
// pipeline ids and source texts, for the lookup tests.
#include <string>
#include <vector>

#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

struct TestToken {
    std::string text;
    bool spaceAfter = true;
    std::uint8_t type = 0;  // 0: Word
};

struct FromTokens {};

class TestSentence {
public:
    // Words separated by single spaces; a word written with a trailing "|"
    // has no space after it ("well,|" "then").
    explicit TestSentence(const std::vector<std::string>& words,
                          const TranslatorOptions& options = TranslatorOptions());
    TestSentence(FromTokens, const std::vector<TestToken>& tokens,
                          const TranslatorOptions& options = TranslatorOptions());

    SentenceAnalysis& analysis() { return analysis_; }
    AnalysisToken& token(std::size_t k) { return analysis_.tokens[k]; }

private:
    void Build(const std::vector<TestToken>& tokens);

    TokenIdAllocator allocator_;
    TokenTextTable texts_;
    SentenceAnalysis analysis_;
};

std::vector<AnalysisToken> PlainTokens(const std::vector<std::string>& words);

}  // namespace pennaro
