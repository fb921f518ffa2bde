#pragma once
// Where the relay hands the copy of every mail the client retrieved: the
// mail un-stuffed and parsed. The sink owns it from then on and must not
// make the relay wait.
#include <memory>

#include "servers/mailmodel/EMail2.h"

namespace pennaro {

class RetrievedMailSink {
public:
    virtual ~RetrievedMailSink() = default;
    virtual void QueueMail(std::unique_ptr<EMail2> mail) = 0;
};

}  // namespace pennaro
