#pragma once
// Whether the user's mail rules ask for a mail to be translated. The mail
// is given as it came from the server, not yet decoded.
#include "servers/mailmodel/EMail2.h"

namespace pennaro {

class MailRuleCheck {
public:
    virtual ~MailRuleCheck() = default;
    virtual bool Match(const EMail2& mail) = 0;
};

}  // namespace pennaro
