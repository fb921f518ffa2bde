#pragma once
// Where the relay hands the copy of every mail the client retrieved: the
// mail un-stuffed and parsed, with the account of the session that
// retrieved it (no user when the session had not logged in). The sink owns
// the mail from then on and must not make the relay wait.
#include <memory>

#include "servers/mailmodel/EMail2.h"
#include "servers/pop3proxy/LastAcceptedAccount.h"

namespace pennaro {

class RetrievedMailSink {
public:
    virtual ~RetrievedMailSink() = default;
    virtual void QueueMail(std::unique_ptr<EMail2> mail, const AccountKey& account) = 0;
};

}  // namespace pennaro
