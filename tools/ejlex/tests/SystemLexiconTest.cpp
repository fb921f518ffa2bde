// The built system lexicon as the engine sees it: in the in-memory dictionary
// under the rewriting stack of the shipped morphology tables. Coverage is
// measured over the word tokens of WordNet's usage examples (the quoted
// sentences of its data files).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <cstring>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/lexicon/Iterators.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "tools/ejlex/LexiconBuilder.h"
#include "tools/ejlex/WordNetReader.h"
#include "tools/ejlex/tests/Cp932.h"
#include "tools/ejlex/tests/InMemoryLexicon.h"

namespace pennaro {
namespace {

using testing::Sjis;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Word tokens of a sentence as the tokenizer gives them: runs of letters;
// a hyphen inside a compound is a token of its own; "don't" is "don" and
// "'t", "John's" is "John" and "'s".
std::vector<std::string> WordTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsLetter(text[i])) {
            if (text[i] == '-' && i > 0 && i + 1 < text.size() && IsLetter(text[i - 1]) &&
                IsLetter(text[i + 1]))
                tokens.push_back("-");
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && IsLetter(text[j])) ++j;
        std::string word = text.substr(i, j - i);
        if (j + 1 < text.size() && text[j] == '\'' && IsLetter(text[j + 1])) {
            std::size_t k = j + 1;
            while (k < text.size() && IsLetter(text[k])) ++k;
            std::string clitic = text.substr(j, k - j);
            if (clitic == "'t" && word.size() > 1 && word.back() == 'n') {
                tokens.push_back(word);
                tokens.push_back("'t");
            } else {
                tokens.push_back(word);
                tokens.push_back(clitic);
            }
            i = k;
            continue;
        }
        tokens.push_back(word);
        i = j;
    }
    return tokens;
}

// Both forms of the system dictionary: the text lexicon loaded into the
// in-memory dictionary, and the compiled file (once the build makes it).
class SystemLexicon : public ::testing::TestWithParam<const char*> {
  protected:
    static void SetUpTestSuite() {
        Lexicon lexicon = testing::ReadBuiltLexicon(EJLEX_LEXICON_TEXT);
        if (!lexicon.entries.empty()) inMemory_ = new Dictionary_EX(testing::LoadInMemory(lexicon));
        int fd = ::open(EJLEX_DATA_DIR "/Quillon E to J Dictionary.sdej", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) compiled_ = new Dictionary_EX(ReadCompiledDictionary(fd));
        tables_ = new MorphologyTableSet(LoadMorphologyTableSet(EJLEX_DATA_DIR));
    }
    static void TearDownTestSuite() {
        delete tables_;
        delete inMemory_;
        delete compiled_;
        tables_ = nullptr;
        inMemory_ = compiled_ = nullptr;
    }
    void SetUp() override {
        Dictionary_EX* chosen = std::string(GetParam()) == "compiled" ? compiled_ : inMemory_;
        if (!chosen) GTEST_SKIP() << "the system dictionary was not built (" << GetParam() << ")";
        dictionary_ = *chosen;
        stack_ = BuildRewritingStack({dictionary_}, *tables_);
    }

    // The translations of every fine part of speech the stack finds for a
    // word, as "category: target/target-pos".
    std::vector<std::string> Found(const std::string& word) {
        std::vector<std::string> out;
        for (auto entries = stack_.Lookup(word); !entries.AtEnd(); entries.Advance())
            for (auto fps = entries.Current().GetFinePOSes(); !fps.AtEnd(); fps.Advance())
                for (auto pps = fps.Current().GetParaphrases(); !pps.AtEnd(); pps.Advance())
                    out.push_back(std::string(GetCategoryName(fps.Current().GetPOS())) + ": " +
                                  pps.Current().GetTargetText() + "/" +
                                  GetJapaneseCategoryName(pps.Current().GetTargetPOS()));
        return out;
    }

    // A word is covered when some entry the stack finds has a Japanese
    // translation (not the English word itself).
    bool Covered(const std::string& word) {
        for (auto entries = stack_.Lookup(word); !entries.AtEnd(); entries.Advance())
            for (auto fps = entries.Current().GetFinePOSes(); !fps.AtEnd(); fps.Advance())
                for (auto pps = fps.Current().GetParaphrases(); !pps.AtEnd(); pps.Advance()) {
                    std::string t = pps.Current().GetTargetText();
                    if (t.rfind("zxqUSE_SURFACE_FORM", 0) != 0 && t.find('{') == std::string::npos)
                        return true;
                }
        return false;
    }

    static Dictionary_EX* inMemory_;
    static Dictionary_EX* compiled_;
    static MorphologyTableSet* tables_;
    Dictionary_EX dictionary_;
    Dictionary_EX stack_;
};

Dictionary_EX* SystemLexicon::inMemory_ = nullptr;
Dictionary_EX* SystemLexicon::compiled_ = nullptr;
MorphologyTableSet* SystemLexicon::tables_ = nullptr;

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_P(SystemLexicon, GoesFormsShareOneGroupTranslatedIku) {
    auto went = dictionary_.Lookup("went");
    ASSERT_FALSE(went.AtEnd());
    // The plain verb's past, and the past of the phrasal go out beside it.
    FinePOS_EX past, goneOut;
    for (auto fps = went.Current().GetFinePOSes(); !fps.AtEnd(); fps.Advance()) {
        if (std::string(GetCategoryName(fps.Current().GetPOS())) != "VI01") continue;
        const std::string particle(fps.Current().GetFeatureStrings().Field(1));
        if (particle.empty()) past = fps.Current();
        if (particle == "out") goneOut = fps.Current();
    }
    ASSERT_TRUE(past);
    ASSERT_TRUE(goneOut);
    EXPECT_EQ(goneOut.GetCFLeader().GetEntry().GetHeadword(), "go");
    EXPECT_EQ(std::string(goneOut.GetCFLeader().GetFeatureStrings().Field(1)), "out");
    EXPECT_EQ(goneOut.GetParaphrases().Current().GetTargetText(), Sjis("出kake"));
    FinePOS_EX leader = past.GetCFLeader();
    EXPECT_EQ(leader.GetEntry().GetHeadword(), "go");
    std::set<std::string> members;
    for (auto group = past.GetCFGroup(); !group.AtEnd(); group.Advance())
        members.insert(group.Current().GetEntry().GetHeadword());
    EXPECT_EQ(members, (std::set<std::string>{"go", "goes", "went", "gone", "going"}));
    bool iku = false;
    for (auto pps = past.GetParaphrases(); !pps.AtEnd(); pps.Advance())
        if (pps.Current().GetTargetText() == Sjis("行k") &&
            std::string(GetJapaneseCategoryName(pps.Current().GetTargetPOS())) == "VCik")
            iku = true;
    EXPECT_TRUE(iku);
}

TEST_P(SystemLexicon, CoreAndCommonWords) {
    EXPECT_TRUE(Contains(Found("book"), "N: " + Sjis("本") + "/N"));
    EXPECT_TRUE(Contains(Found("I"), "PRN: " + Sjis("私") + "/N"));
    EXPECT_EQ(Found("the"), (std::vector<std::string>{"ART: sono/DET"}));
    // The plural beside the verb form, and a plural from the affix rules.
    EXPECT_TRUE(Contains(Found("books"), "N: " + Sjis("本") + "/N"));
    EXPECT_TRUE(Contains(Found("dogs"), "N: " + Sjis("犬") + "/N"));
    // Forms of everyday words the core gives, made as for imported words.
    EXPECT_TRUE(Contains(Found("wants"), "VT01: " + Sjis("望m") + "/VCm"));
    // A verb said with an adjectival noun keeps that noun in every form.
    EXPECT_TRUE(Contains(Found("likes"), "VT01: " + Sjis("好ki") + "/NAna"));
    EXPECT_TRUE(Contains(Found("liked"), "VT01: " + Sjis("好ki") + "/NAna"));
    EXPECT_TRUE(Contains(Found("children"), "N: " + Sjis("子供") + "/N"));
    EXPECT_TRUE(Contains(Found("Rooms"), "N: " + Sjis("部屋") + "/N"));
    // A capitalised plural, as at the start of a sentence.
    EXPECT_TRUE(Contains(Found("Birds"), "N: " + Sjis("鳥") + "/N"));
    EXPECT_TRUE(Contains(Found("Dogs"), "N: " + Sjis("犬") + "/N"));
}

TEST_P(SystemLexicon, MostWordsOfWordNetsExamplesHaveATranslation) {
    std::unordered_map<std::string, bool> seen;
    std::size_t tokens = 0, hits = 0;
    for (const char* part : {"noun", "verb", "adj", "adv"}) {
        std::ifstream data(std::string(EJLEX_WORDNET_DIR) + "/data." + part);
        if (!data) GTEST_SKIP() << "WordNet not installed";
        for (const auto& example : ReadUsageExamples(data))
            for (const auto& token : WordTokens(example)) {
                ++tokens;
                auto it = seen.find(token);
                if (it == seen.end()) it = seen.emplace(token, Covered(token)).first;
                if (it->second) ++hits;
            }
    }
    ASSERT_GT(tokens, 100000u);
    double share = static_cast<double>(hits) / static_cast<double>(tokens);
    std::cout << "coverage of WordNet's usage examples: " << hits << " of " << tokens
              << " word tokens (" << share * 100.0 << "%)\n";
    EXPECT_GE(share, 0.90);
}

INSTANTIATE_TEST_SUITE_P(Forms, SystemLexicon, ::testing::Values("memory", "compiled"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Coverage, TokensSplitAsTheTokenizerSplitsThem) {
    EXPECT_EQ(WordTokens("He didn't see John's well-known dog."),
              (std::vector<std::string>{"He", "didn", "'t", "see", "John", "'s", "well", "-",
                                        "known", "dog"}));
}

}  // namespace
}  // namespace pennaro
