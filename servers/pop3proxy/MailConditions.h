#pragma once
// The nine conditions of a mail rule: five look for a word (in the decoded
// Subject or From, in the raw To or Cc, in the lines of the body), four
// compare a value of the mail (content type, charset, size, priority).
#include <memory>
#include <string_view>

#include "servers/pop3proxy/WordRule.h"

namespace pennaro {

// Matches when the decoded Subject passes the word test; no Subject, or
// more than one, never matches.
class WordContainSubjectRule : public WordRule {
public:
    WordContainSubjectRule() : WordRule(kSubjectWordRule) {}
    bool Match(const Email& mail) const override;
    const char* ClassName() const override { return "WordContainSubjectRule"; }
};

// The same with the decoded From.
class UserContainFromRule : public WordRule {
public:
    UserContainFromRule() : WordRule(kFromWordRule) {}
    bool Match(const Email& mail) const override;
    const char* ClassName() const override { return "UserContainFromRule"; }
};

// The same with the To value as it stands (not decoded).
class UserContainToRule : public WordRule {
public:
    UserContainToRule() : WordRule(kToWordRule) {}
    bool Match(const Email& mail) const override;
    const char* ClassName() const override { return "UserContainToRule"; }
};

// The same with the Cc value as it stands (not decoded).
class UserContainCcRule : public WordRule {
public:
    UserContainCcRule() : WordRule(kCcWordRule) {}
    bool Match(const Email& mail) const override;
    const char* ClassName() const override { return "UserContainCcRule"; }
};

// Matches when some line of the mail's body passes the word test. The body
// is taken as it came in the mail and decoded here (transfer encoding and
// charset, as Shift_JIS text); a body that cannot be decoded never matches.
class WordContainMessageRule : public WordRule {
public:
    WordContainMessageRule() : WordRule(kBodyWordRule) {}
    bool Match(const Email& mail) const override;
    const char* ClassName() const override { return "WordContainMessageRule"; }
};

// A condition on a number of the mail: a mode and a value.
class ValueRule : public MailRule {
public:
    ValueRule(std::int32_t kind, std::int32_t value) : MailRule(kind), value_(value) {}

    // "{", "MailRule", the base part, mode, value, "}".
    bool Read(RuleTextReader& in) override;
    bool Write(RuleTextWriter& out) const override;
    bool IsValid() const override { return mode_ != 0 && value_ != 0; }

    std::int32_t GetMode() const { return mode_; }
    void SetMode(std::int32_t mode) { mode_ = mode; }
    std::int32_t GetValue() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }

    virtual const char* ClassName() const = 0;

private:
    std::int32_t mode_ = 0;
    std::int32_t value_;
};

// Mode 1: the mail's content type code equals the value; mode 2: differs.
class ContentTypeMessageRule : public ValueRule {
public:
    ContentTypeMessageRule() : ValueRule(kContentTypeRule, 0) {}
    bool Match(const Email& mail) const override;
    const char* ClassName() const override { return "ContentTypeMessageRule"; }
};

// The same with the mail's charset code.
class CharsetMessageRule : public ValueRule {
public:
    CharsetMessageRule() : ValueRule(kCharsetRule, 0) {}
    bool Match(const Email& mail) const override;
    const char* ClassName() const override { return "CharsetMessageRule"; }
};

// Mode 1: the mail is larger than the value (in bytes); mode 2: smaller.
class MailSizeRule : public ValueRule {
public:
    MailSizeRule() : ValueRule(kMailSizeRule, 50) {}
    bool Match(const Email& mail) const override;
    bool IsValid() const override { return GetMode() != 0; }
    const char* ClassName() const override { return "MailSizeRule"; }
};

// The mail's X-Priority equals the value (1 highest to 5 lowest): a value
// beginning with a digit 1 to 5 is that digit; "High", "Normal" and "Low"
// (any case) stand for 1 or 2, 3, and 4 or 5. No field, more than one, or
// any other value never matches. The mode is not consulted.
class PriorityMessageRule : public ValueRule {
public:
    PriorityMessageRule() : ValueRule(kPriorityRule, 0) {}
    bool Match(const Email& mail) const override;
    const char* ClassName() const override { return "PriorityMessageRule"; }
};

// A new condition of exactly that stored class name (case counts) with its
// initial fields; null for any other name.
std::unique_ptr<MailRule> CreateMailRule(std::string_view className);

}  // namespace pennaro
