// Clause trees of analysed sentences (over the sample dictionary), and the
// English made from them under the generation options.
#include "engine/je/vendor/structure/ClauseBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/generate/EnglishGenerator.h"
#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"

namespace pennaro::je {
namespace {

using testing::SampleDictionaries;
using testing::Sjis;

const ClauseRules& Rules() {
    static const ClauseRules rules = [] {
        std::ifstream in(PENNARO_JE_RULE_SOURCE, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return ParseClauseRuleSource(bytes.str());
    }();
    return rules;
}

struct Analysed {
    std::vector<JapaneseWord> words;
    SentenceTransfer transfer;
    Clause tree;
};

Analysed Analyse(const char* utf8) {
    static JapaneseAnalyzer analyzer;
    Analysed a;
    a.words = analyzer.Words(NormalisedText(Sjis(utf8)));
    a.transfer = TransferWords(a.words, SampleDictionaries(), {});
    a.tree = BuildClauseTree(a.words, ChunkWords(a.words, &analyzer), a.transfer, Rules());
    return a;
}

std::string English(const char* utf8, const GenerationOptions& options = {}) {
    const Analysed a = Analyse(utf8);
    return JoinedText(GenerateEnglish(a.tree, Rules(), EnglishForms(&testing::SampleIndex()), options));
}

// The English of a role's noun in the tree, or "-".
std::string RoleHead(const Clause& c, CaseRole role) {
    const Argument* a = c.Find(role);
    return a ? a->noun.head.english : "-";
}

TEST(ClauseBuilder, ArgumentsTakeTheirRolesFromTheParticles) {
    const Analysed a = Analyse("猫が魚を食べた。");
    EXPECT_EQ(a.tree.kind, PredicateKind::kVerb);
    EXPECT_EQ(a.tree.predicate.english, "eat");
    EXPECT_EQ(RoleHead(a.tree, CaseRole::kSubject), "cat");
    EXPECT_EQ(RoleHead(a.tree, CaseRole::kObject), "fish");
    EXPECT_TRUE(a.tree.features.past);
    EXPECT_EQ(a.tree.endMark, ".");
}

}  // namespace
}  // namespace pennaro::je
