#pragma once
// One condition of a mail rule, and the address operations every condition
// offers. The kind says what a condition tests; the stored class name
// decides which condition is made when the rules are read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "servers/mailmodel/Email.h"
#include "servers/pop3proxy/RuleText.h"

namespace pennaro {

enum MailRuleKind : std::int32_t {
    kSubjectWordRule = 0,
    kFromWordRule = 1,
    kBodyWordRule = 2,
    kContentTypeRule = 3,
    kCharsetRule = 4,
    kMailSizeRule = 5,
    kPriorityRule = 6,
    kToWordRule = 7,
    kCcWordRule = 8,
};

class MailRule {
public:
    explicit MailRule(std::int32_t kind) : kind_(kind) {}
    virtual ~MailRule() = default;
    MailRule(const MailRule&) = delete;
    MailRule& operator=(const MailRule&) = delete;

    // Never fails: a missing or repeated header field does not match.
    virtual bool Match(const Email& mail) const = 0;
    // The condition in its stored form, after its class name; the base
    // class reads and writes its own part: "{", the kind, "}".
    virtual bool Read(RuleTextReader& in);
    virtual bool Write(RuleTextWriter& out) const;
    virtual bool IsValid() const = 0;

    std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }

    // The address of a field value: between "<" and ">", else the whole
    // text, else beside a "(comment)"; false without an at sign.
    static bool ExtractAddress(std::string_view text, std::string& out);
    // ExtractAddress of each comma-separated piece, appended in order;
    // false when a piece has none (the others are still appended).
    static bool ExtractAddressList(std::string_view text, std::vector<std::string>& out);
    // From the at sign of the address to its end; the whole text when it
    // has no at sign.
    static bool ExtractDomain(std::string_view text, std::string& out);
    static bool ExtractDomainList(std::string_view text, std::vector<std::string>& out);
    // The comma-separated pieces without their surrounding white space.
    static bool SplitList(std::string_view text, std::vector<std::string>& out);

private:
    std::int32_t kind_;
};

}  // namespace pennaro
