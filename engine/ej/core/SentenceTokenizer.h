#pragma once
// Turns one sentence's pipeline token ids into the core's tokens: keeps the
// words and punctuation, gives them their code page 932 texts and byte
// spans, renames punctuation to the pseudo-words the dictionaries list, and
// marks times, abbreviations, capitals, capital sequences, hyphen chains and
// colons written without spaces.
#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/common/TokenId.h"
#include "engine/ej/core/AnalysisToken.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

class TokenIdAllocator;
class TokenTextTable;

enum class TokenizeResult {
    Done,
    // The sentence's code page 932 form does not fit 16-bit byte offsets, or
    // it has more tokens than 16-bit token indexes can number. Nothing is made.
    SentenceTooLong,
};

class SentenceTokenizer {
public:
    using WordTest = std::function<bool(std::string_view word)>;

    explicit SentenceTokenizer(TokenIdAllocator& allocator) : allocator_(allocator) {}

    void SetTokenTexts(const TokenTextTable& texts) { texts_ = &texts; }
    // Serial numbers of pipeline tokens that must not be joined to their
    // neighbours; may be absent.
    void SetSeparateTokens(const std::set<std::uint32_t>* serials) { separate_ = serials; }
    // Keeps the dictionary set and takes its grammatical-form and lower-case
    // word lists; a list the set lacks answers false.
    void SetDictionary(const Dictionary_EX& dictionary);
    // The word lists as tests (for callers without a dictionary set).
    void SetWordLists(WordTest grammaticalForm, WordTest lowerCase);

    TokenizeResult Tokenize(std::vector<AnalysisToken>& tokens, std::vector<TokenSpan>& spans,
                            std::vector<TokenPosSetting>& settings,
                            const std::vector<TokenId>& ids);

    bool IsGrammaticalFormWord(std::string_view text) const;
    bool IsLowerCaseWord(std::string_view text) const;

private:
    struct TimeSuffix {
        std::string_view suffix;
        std::string_view replacement;
    };
    static const std::vector<TimeSuffix>& TimeSuffixTable();

    std::u16string_view TextOf(TokenId id, bool* found) const;
    bool IsWhiteId(std::size_t index) const;
    bool IsSeparate(TokenId id) const;

    bool BuildTokens(std::vector<AnalysisToken>& tokens);
    void AddLineEnd(std::vector<AnalysisToken>& tokens);
    void NamePunctuation(std::vector<AnalysisToken>& tokens) const;
    void DropTrailingTabs(std::vector<AnalysisToken>& tokens) const;
    void SplitTimeSuffixes(std::vector<AnalysisToken>& tokens) const;
    void JoinAbbreviationPeriods(std::vector<AnalysisToken>& tokens) const;
    void MoveQuotedSentenceEnds(std::vector<AnalysisToken>& tokens) const;
    void MarkCapitals(std::vector<AnalysisToken>& tokens) const;
    void MarkAllCapitals(std::vector<AnalysisToken>& tokens) const;
    void FindCapitalSequences(const std::vector<AnalysisToken>& tokens,
                              std::vector<TokenSpan>& spans) const;
    void MarkHyphenChains(std::vector<AnalysisToken>& tokens) const;
    void MarkColons(const std::vector<AnalysisToken>& tokens,
                    std::vector<TokenPosSetting>& settings) const;

    TokenIdAllocator& allocator_;
    const TokenTextTable* texts_ = nullptr;
    const std::set<std::uint32_t>* separate_ = nullptr;
    Dictionary_EX dictionary_;
    WordTest grammaticalForm_;
    WordTest lowerCase_;
    std::vector<TokenId> ids_;
};

}  // namespace pennaro
