#include "engine/common/UserSentenceEndFinder.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

constexpr const char* kLoaderName = "USEF_LoadEntries";

// Token types a pattern steps over: ends, separators, blanks and the
// continuation mark.
bool IsSteppedOverKind(long kind) {
    return (kind >= 0 && kind <= 4) || kind == TokenType::Space || kind == TokenType::Tab ||
           kind == TokenType::ContinueSentence;
}

// Punctuation types: a token matches such an item by its type alone.
bool IsPunctuationKind(long kind) {
    return (kind >= 5 && kind <= 18) || kind == 20 || kind == 24 || kind == 25 || kind == 30 ||
           kind == 33 || kind == 34;
}

enum class TokenMatch { Transparent, SkipItem, Match, Mismatch };

bool SameText(std::u16string_view a, std::u16string_view b, bool exactCase) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (exactCase ? a[i] != b[i] : ToWideLower(a[i]) != ToWideLower(b[i])) return false;
    }
    return true;
}

TokenMatch USEFMatchToken(const TokenTextTable& texts, TokenId token, const USEFPatternItem& item,
                          bool exactCase) {
    const unsigned type = TokenTypeOf(token);
    if (IsSteppedOverKind(type)) return TokenMatch::Transparent;
    if (IsSteppedOverKind(item.kind)) return TokenMatch::SkipItem;
    if (IsPunctuationKind(item.kind)) {
        return static_cast<long>(type) == item.kind ? TokenMatch::Match : TokenMatch::Mismatch;
    }
    const char16_t* text = nullptr;
    if (!texts.Find(token, &text) || text == nullptr) return TokenMatch::Transparent;
    return SameText(text, item.text, exactCase) ? TokenMatch::Match : TokenMatch::Mismatch;
}

// Walks backwards from the bound `end` (exclusive). The start of the match,
// -1 when the tokens run out, -2 on a mismatch.
std::ptrdiff_t MatchEndingAt(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                             std::ptrdiff_t end, const USEFPattern& pattern, bool exactCase) {
    std::ptrdiff_t t = end;
    std::size_t i = pattern.size();
    std::ptrdiff_t first = end;
    for (;;) {
        if (i == 0) return first;
        if (t == 0) return -1;
        switch (USEFMatchToken(texts, tokens[static_cast<std::size_t>(t - 1)], pattern[i - 1],
                               exactCase)) {
            case TokenMatch::Transparent: --t; break;
            case TokenMatch::SkipItem: --i; break;
            case TokenMatch::Match:
                --t;
                --i;
                first = t;
                break;
            case TokenMatch::Mismatch: return -2;
        }
    }
}

bool ReadPattern(RuleFieldReader& fields, USEFPattern& pattern) {
    const std::optional<std::uint32_t> count = fields.Count();
    if (!count) return false;
    // Each item needs its kind field, so a count beyond the line ends at the
    // first missing kind.
    for (std::uint32_t n = 0; n < *count; ++n) {
        const std::optional<std::int32_t> kind = fields.Integer();
        if (!kind) return false;
        std::u16string text = fields.String();
        if (!IsSteppedOverKind(*kind)) pattern.push_back({*kind, std::move(text)});
    }
    return true;
}

}  // namespace

bool ReadUSEFParam(std::u16string_view line, USEFRule& rule) {
    RuleFieldReader fields(line);
    const std::optional<std::int32_t> number = fields.Integer();
    if (!number) return false;
    rule.number = *number;
    const std::optional<bool> enabled = fields.Flag();
    if (!enabled) return false;
    rule.enabled = *enabled;
    rule.label = fields.String();
    if (rule.label.empty()) return false;
    rule.beforeExactCase = fields.Flag().value_or(true);
    if (!ReadPattern(fields, rule.beforePattern)) return false;
    rule.note = fields.String();
    rule.afterExactCase = fields.Flag().value_or(true);
    if (!ReadPattern(fields, rule.afterPattern)) return false;
    const std::optional<bool> splits = fields.Flag();
    if (!splits) return false;
    rule.splitsSentence = *splits;
    return true;
}

std::ptrdiff_t USEFMatchForward(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                                std::ptrdiff_t start, const USEFPattern& pattern, bool exactCase) {
    const auto n = static_cast<std::ptrdiff_t>(tokens.size());
    for (std::ptrdiff_t p = std::max<std::ptrdiff_t>(start, 0);; ++p) {
        std::ptrdiff_t t = p;
        std::size_t i = 0;
        for (bool mismatch = false; !mismatch;) {
            if (i == pattern.size()) return t;
            if (t >= n) return -1;
            switch (USEFMatchToken(texts, tokens[static_cast<std::size_t>(t)], pattern[i],
                                   exactCase)) {
                case TokenMatch::Transparent: ++t; break;
                case TokenMatch::SkipItem: ++i; break;
                case TokenMatch::Match:
                    ++t;
                    ++i;
                    break;
                case TokenMatch::Mismatch: mismatch = true; break;
            }
        }
    }
}

std::ptrdiff_t USEFMatchBackward(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                                 std::ptrdiff_t skip, const USEFPattern& pattern, bool exactCase) {
    const auto n = static_cast<std::ptrdiff_t>(tokens.size());
    for (std::ptrdiff_t end = n - skip; end >= 1; --end) {
        const std::ptrdiff_t first = MatchEndingAt(texts, tokens, end, pattern, exactCase);
        if (first == -1) return -1;
        if (first >= 0) return n - first;
    }
    return -1;
}

std::ptrdiff_t USEFMatchAtEnd(const TokenTextTable& texts, const std::vector<TokenId>& tokens,
                              std::ptrdiff_t skip, const USEFPattern& pattern, bool exactCase) {
    const auto n = static_cast<std::ptrdiff_t>(tokens.size());
    const std::ptrdiff_t end = n - skip;
    if (skip < 0 || end < 1) return -1;
    const std::ptrdiff_t first = MatchEndingAt(texts, tokens, end, pattern, exactCase);
    return first >= 0 ? n - first : -1;
}

int UserSentenceEndFinder::USEF_LoadEntries(const std::string& path, RuleLoadCounts* counts) {
    Clear();
    return LoadRuleFile(path, kLoaderName, trace_, counts,
                        [&](std::string_view bytes) { return LoadFromBytes(bytes, counts); });
}

int UserSentenceEndFinder::LoadFromBytes(std::string_view bytes, RuleLoadCounts* counts) {
    Clear();
    const RuleLoadCounts done = LoadRuleLines(
        bytes, kLoaderName, "_USEF_InsertEntry",
        [this](std::u16string_view line) {
            auto rule = std::make_unique<USEFRule>();
            if (!ReadUSEFParam(line, *rule)) return RuleLineOutcome::Rejected;
            // A rule without a before pattern matches at every position and
            // would never let the search move on: it is not taken.
            if (rule->beforePattern.empty()) return RuleLineOutcome::NotInserted;
            Insert(std::move(rule));
            return RuleLineOutcome::Inserted;
        },
        trace_);
    if (counts) *counts = done;
    return static_cast<int>(Count());
}

void UserSentenceEndFinder::FindSentenceEnds(const TokenTextTable& texts,
                                             const std::vector<TokenId>& tokens,
                                             std::vector<std::size_t>& positions,
                                             bool& noEnd) const {
    positions.clear();
    noEnd = false;
    const auto n = static_cast<std::ptrdiff_t>(tokens.size());
    for (const auto& owned : Rules()) {
        const USEFRule& rule = *owned;
        if (!rule.enabled || rule.beforePattern.empty()) continue;
        if (rule.splitsSentence) {
            std::ptrdiff_t c = USEFMatchForward(texts, tokens, 0, rule.beforePattern,
                                                rule.beforeExactCase);
            while (c >= 0) {
                if (rule.afterPattern.empty()) {
                    positions.push_back(static_cast<std::size_t>(c));
                } else {
                    const std::ptrdiff_t e = USEFMatchForward(texts, tokens, c, rule.afterPattern,
                                                              rule.afterExactCase);
                    if (e >= 0) positions.push_back(static_cast<std::size_t>(e));
                }
                c = USEFMatchForward(texts, tokens, c, rule.beforePattern, rule.beforeExactCase);
            }
        } else if (!noEnd) {
            if (rule.afterPattern.empty()) {
                noEnd = USEFMatchAtEnd(texts, tokens, 0, rule.beforePattern,
                                       rule.beforeExactCase) >= 0;
                continue;
            }
            const std::ptrdiff_t d =
                USEFMatchBackward(texts, tokens, 0, rule.beforePattern, rule.beforeExactCase);
            if (d < 0) continue;
            const std::ptrdiff_t s = (n - d) + static_cast<std::ptrdiff_t>(rule.beforePattern.size());
            const std::ptrdiff_t e =
                USEFMatchForward(texts, tokens, s, rule.afterPattern, rule.afterExactCase);
            if (e >= 0 && e == n) noEnd = true;
        }
    }
    std::sort(positions.begin(), positions.end());
}

std::unique_ptr<UserSentenceEndFinder> LoadUserSentenceEndFile(const std::string& path) {
    auto rules = std::make_unique<UserSentenceEndFinder>();
    if (rules->USEF_LoadEntries(path) < 0) return nullptr;
    return rules;
}

}  // namespace pennaro
