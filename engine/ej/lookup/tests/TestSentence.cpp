/*
 * Builds analysed sentences for the lookup tests from plain words or from tokens described in
 * detail. Both constructors end in Build, which fills the token list and the AnalysisToken values
 * side by side and then loads the analysis. PlainTokens serves tests that need only tokens.
 */
#include "TestSentence.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenListBuilder.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

namespace {

// A bar at the end of a word means that no space follows: "a|" becomes the text "a" with
// spaceAfter false.
std::vector<TestToken> FromWords(const std::vector<std::string>& words) {
    std::vector<TestToken> tokens;
    for (const std::string& word : words) {
        TestToken token;
        token.text = word;
        if (!word.empty() && word.back() == '|') {
            token.text.pop_back();
            token.spaceAfter = false;
        }
        tokens.push_back(token);
    }
    return tokens;
}

}  // namespace

TestSentence::TestSentence(const std::vector<std::string>& words, const TranslatorOptions& options)
    : analysis_(options) {
    Build(FromWords(words));
}

// The FromTokens argument only selects this overload.
TestSentence::TestSentence(FromTokens, const std::vector<TestToken>& tokens,
                           const TranslatorOptions& options)
    : analysis_(options) {
    Build(tokens);
}

void TestSentence::Build(const std::vector<TestToken>& tokens) {
    TokenListBuilder builder(allocator_, texts_);
    std::vector<AnalysisToken> loaded;
    std::uint16_t offset = 0;
    for (const TestToken& t : tokens) {
        const std::uint8_t type = t.type ? t.type : TokenType::Word;
        builder.Add(type, ConvertCp932ToWideString(t.text.c_str()));
        AnalysisToken token;
        token.id = builder.Last();
        token.text = t.text;
        token.spaceAfter = t.spaceAfter;
        token.start = offset;
        // Offsets count bytes of the text, with the end exclusive: "the cell" gives 0 to 3 and 4
        // to 8.
        offset = static_cast<std::uint16_t>(offset + t.text.size());
        token.end = offset;
        if (t.spaceAfter) {
            builder.Space();
            ++offset;
        }
        loaded.push_back(token);
    }
    builder.EndOfSentence();
    // The analysis keeps a pointer to texts_, so it must not outlive this object.
    analysis_.tokenTexts = &texts_;
    analysis_.tokenIds = builder.Ids();
    analysis_.Load(loaded, {}, {}, false);
}

// Ids, offsets and flags keep their defaults.
std::vector<AnalysisToken> PlainTokens(const std::vector<std::string>& words) {
    std::vector<AnalysisToken> tokens;
    for (const TestToken& t : FromWords(words)) {
        AnalysisToken token;
        token.text = t.text;
        token.spaceAfter = t.spaceAfter;
        tokens.push_back(token);
    }
    return tokens;
}

}  // namespace pennaro
