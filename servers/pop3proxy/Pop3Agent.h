#pragma once
// The other side of a mail client's session: the relay to the real server
// or the server of translated mails. The connection thread hands it the
// greeting request, USER, PASS and QUIT through SendCommand and
// ReceiveResponse, and every command of the transaction state through
// HandleCommand, which answers the client itself.
#include <string>

#include "servers/pop3proxy/ZThinThread.h"

namespace pennaro {

class Pop3ConnectionThread;

class Pop3Agent : public ZThinThread {
public:
    // Set by the connection right after the agent is made.
    void SetConnection(Pop3ConnectionThread* connection) { connection_ = connection; }

    // Passes a command line (without CR LF) to the agent's side; false when
    // it could not go.
    virtual bool SendCommand(const std::string& line) = 0;
    // The next response line without CR LF; false when none will come.
    virtual bool ReceiveResponse(std::string& line) = 0;
    // Serves one command of the transaction state; false when the agent does
    // not know it (the connection answers it). Throws when the session
    // cannot go on.
    virtual bool HandleCommand(const std::string& line) = 0;

    // From any thread: the agent's work ends as soon as it can, and waits
    // for its side end at once.
    void Abort() { RequestStop(); }

protected:
    Pop3ConnectionThread* connection_ = nullptr;
};

}  // namespace pennaro
