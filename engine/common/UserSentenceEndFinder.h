#pragma once
// The user's own sentence-end rules as the sentence ender sees them: a rule
// set that, over the tokens of a coming sentence, names where the sentence
// must break and whether a rule forbids a break at its end.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/TokenId.h"

namespace pennaro {

class TokenTextTable;

class UserSentenceEndFinder {
public:
    virtual ~UserSentenceEndFinder() = default;

    // The number of rules held; a set without rules is never asked.
    virtual std::size_t RuleCount() const = 0;

    // Over tokens (the sentence so far, its end token last): the indices at
    // which a new sentence must begin, ascending, and whether a rule forbids
    // ending the sentence at its last token.
    virtual void FindUserEnds(const std::vector<TokenId>& tokens, const TokenTextTable& texts,
                              std::vector<std::size_t>& breaks, bool& noBreak) const = 0;
};

// Reads a rule file; null when the file cannot be read.
using UserSentenceEndLoader =
    std::function<std::unique_ptr<UserSentenceEndFinder>(const std::string& path)>;

}  // namespace pennaro
