#pragma once
// The user's own sentence-end rules (a sentence-end rule file, ".SEFEJ"):
// each rule is a token pattern before a possible sentence end and one after
// it, and says whether a sentence must end there or must not. The sentence
// ender asks the set, over the tokens of a coming sentence, where the
// sentence must break and whether a rule forbids a break at its end.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/RuleFileText.h"
#include "engine/common/TokenId.h"

namespace pennaro {

class TokenTextTable;

// One item of a pattern: a token type number and, for the types that are
// not punctuation, the token text it must have.
struct USEFPatternItem {
    std::int32_t kind = 0;
    std::u16string text;
};
using USEFPattern = std::vector<USEFPatternItem>;

// One line of a sentence-end rule file, fields in file order. `number`,
// `label` and `note` are kept for the user but take no part in matching.
struct USEFRule {
    std::int32_t number = -1;
    bool enabled = false;
    std::u16string label;
    bool beforeExactCase = true;
    USEFPattern beforePattern;
    std::u16string note;
    bool afterExactCase = true;
    USEFPattern afterPattern;
    bool splitsSentence = false;
};

// Reads the fields of one trimmed line into rule; false when a required
// field (number, enabled, label, the counts, an item's kind, the split
// flag) is missing or bad. Items of the kinds the matcher steps over
// (0-4, 21 Space, 22 Tab, 26 ContinueSentence) are read and dropped.
bool ReadUSEFParam(std::u16string_view line, USEFRule& rule);

// Matching over a token sequence (ids whose texts are in `texts`); -1 when
// there is no match.
// The index just past the first match starting at or after `start`.
std::ptrdiff_t USEFMatchForward(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                                std::ptrdiff_t start, const USEFPattern& pattern, bool exactCase);
// The number of tokens from the start of the last match that ends at or
// before `skip` tokens from the end, up to the end of the sequence.
std::ptrdiff_t USEFMatchBackward(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                                 std::ptrdiff_t skip, const USEFPattern& pattern, bool exactCase);
// As USEFMatchBackward for a match ending exactly `skip` tokens from the end.
std::ptrdiff_t USEFMatchAtEnd(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                              std::ptrdiff_t skip, const USEFPattern& pattern, bool exactCase);

class UserSentenceEndFinder : public OwnedRuleList<USEFRule> {
public:
    UserSentenceEndFinder() = default;
    virtual ~UserSentenceEndFinder() = default;
    UserSentenceEndFinder(UserSentenceEndFinder&&) = default;
    UserSentenceEndFinder& operator=(UserSentenceEndFinder&&) = default;

    // Replaces the rules by those of the file. The number of rules held, or
    // -1 (and no rules) when the file cannot be read. A rule whose before
    // pattern has no items is not taken: it would match everywhere.
    int USEF_LoadEntries(const std::string& path, RuleLoadCounts* counts = nullptr);
    // The same over a file's bytes.
    int LoadFromBytes(std::string_view bytes, RuleLoadCounts* counts = nullptr);

    void SetTrace(RuleTrace trace) { trace_ = std::move(trace); }

    // Evaluates every enabled rule in file order: the positions at which a
    // sentence must break come back ascending (duplicates kept); noEnd is set
    // when a rule forbids a sentence end at the end of the tokens.
    void FindSentenceEnds(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                          std::vector<std::size_t>& positions, bool& noEnd) const;

    // The sentence ender's questions. The number of rules held; a set
    // without rules is never asked.
    virtual std::size_t RuleCount() const { return Count(); }
    // Over tokens (the sentence so far, its end token last): the indices at
    // which a new sentence must begin, ascending, and whether a rule forbids
    // ending the sentence at its last token.
    virtual void FindUserEnds(const std::vector<TokenId>& tokens, const TokenTextTable& texts,
                              std::vector<std::size_t>& breaks, bool& noBreak) const {
        FindSentenceEnds(texts, tokens, breaks, noBreak);
    }

private:
    RuleTrace trace_;
};

// Reads a rule file; null when the file cannot be read.
using UserSentenceEndLoader =
    std::function<std::unique_ptr<UserSentenceEndFinder>(const std::string& path)>;

// The loader the sentence ender uses unless given another.
std::unique_ptr<UserSentenceEndFinder> LoadUserSentenceEndFile(const std::string& path);

}  // namespace pennaro
