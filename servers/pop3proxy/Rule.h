#pragma once
// One of the user's mail rules: up to three conditions combined by "all"
// (1) or "any" (2), with a name and case and width flags that are kept with
// it (each word condition has its own flags, which decide its matching).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "servers/pop3proxy/MailRule.h"

namespace pennaro {

enum RuleCombineMode : std::int32_t {
    kCombineAll = 1,
    kCombineAny = 2,
};

class Rule {
public:
    static constexpr std::size_t kMaxConditions = 3;

    Rule() = default;
    ~Rule() { Clear(); }
    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;

    // Every present condition is evaluated. Without a first condition no
    // match; with one condition its answer, whatever the mode; with two or
    // three, all of them (mode 1) or any (mode 2); other modes never match.
    bool Match(const Email& mail) const;
    // The rule after its "Rule" tag: "{", mode, name, case flag, width flag,
    // the number of conditions, each condition (class name and form; an
    // unknown class name leaves the condition absent and reads nothing
    // more for it), "}". A count above three reads three.
    bool Read(RuleTextReader& in);
    // The rule's stored form from its "Rule" tag on. False when the name
    // would not be read back as one token (empty, or holding white space);
    // the form is written all the same.
    bool Write(RuleTextWriter& out) const;
    // Mode 0, no conditions.
    bool Clear();

    // Store the flag and hand it to every word condition.
    void SetCaseSensitive(bool on);
    void SetWidthSensitive(bool on);
    bool IsCaseSensitive() const { return caseSensitive_; }
    bool IsWidthSensitive() const { return widthSensitive_; }

    std::int32_t GetCombineMode() const { return combineMode_; }
    void SetCombineMode(std::int32_t mode) { combineMode_ = mode; }
    const std::string& GetRuleName() const { return ruleName_; }
    void SetRuleName(std::string name) { ruleName_ = std::move(name); }
    // index 0 to 2; null when absent.
    MailRule* GetCondition(std::size_t index) const { return conditions_.at(index).get(); }
    void SetCondition(std::size_t index, std::unique_ptr<MailRule> condition) {
        conditions_.at(index) = std::move(condition);
    }
    // The number written as the count: the place of the last present one.
    std::int32_t ConditionCount() const;

private:
    std::int32_t combineMode_ = kCombineAll;
    std::array<std::unique_ptr<MailRule>, kMaxConditions> conditions_;
    std::string ruleName_;
    bool caseSensitive_ = true;
    bool widthSensitive_ = true;
};

}  // namespace pennaro
