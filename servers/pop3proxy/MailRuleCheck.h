#pragma once
// Whether the user's mail rules ask for a mail to be translated. Until the
// rules are read, no rule matches.
#include "servers/mailmodel/EMail2.h"

namespace pennaro {

class MailRuleCheck {
public:
    virtual ~MailRuleCheck() = default;
    virtual bool Match(const EMail2& mail) = 0;
};

// The rule set that matches nothing.
class NoMailRules : public MailRuleCheck {
public:
    bool Match(const EMail2&) override { return false; }
};

}  // namespace pennaro
