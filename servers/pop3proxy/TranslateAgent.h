#pragma once
// The agent of a session that begins while translated mails wait. It greets
// with "+OK Welcome to the ZR POP3 Proxy Server" and reads USER and PASS
// itself. When they are the account of waiting mails, it serves exactly
// those mails as a POP3 mailbox of its own; for any other account it
// connects to the real server, drops its greeting, sends the USER and PASS
// it read, and relays the session from the PASS reply on.
//
// Served lines beginning with "." are dot-stuffed. Mails marked deleted are
// removed only at QUIT after the login; every other mail goes back to the
// queue when the session ends, to be served at the next one.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "servers/pop3proxy/LastAcceptedAccount.h"
#include "servers/pop3proxy/ProxyAgent.h"

namespace pennaro {

class Pop3TranslateThread;

class TranslateAgent : public Pop3Agent {
public:
    static constexpr const char* kGreeting = "+OK Welcome to the ZR POP3 Proxy Server";

    // relay: how to reach the real server for an account without mails.
    TranslateAgent(Pop3TranslateThread& thread, ProxyAgentSettings relay);
    ~TranslateAgent() override;

    bool SendCommand(const std::string& line) override;
    bool ReceiveResponse(std::string& line) override;
    bool HandleCommand(const std::string& line) override;

    // Whether the session went to the real server.
    bool IsRelaying() const;

protected:
    void OnStart() override { Wake(); }
    void DoWork() override {}
    void RequestStop() override;
    void OnEnd() override;

private:
    struct Record {
        std::unique_ptr<EMail2> mail;
        bool deleted = false;
    };
    // The mail that number names, or null.
    Record* Named(std::int64_t number);
    void Reply(std::string line) { replies_.push_back(std::move(line)); }
    void ServeMail(const EMail2& mail, std::int32_t limit);
    bool Login(const std::string& password);
    bool StartRelay(const std::string& password);
    void GiveMailsBack();

    Pop3TranslateThread& thread_;
    const ProxyAgentSettings relaySettings_;

    bool greetingPending_ = true;
    std::deque<std::string> replies_;  // the connection thread's only

    mutable std::mutex lock_;  // records_, relay_, quitAfterLogin_
    std::vector<Record> records_;
    AccountKey account_;
    bool loggedIn_ = false;
    bool quitAfterLogin_ = false;
    bool mailsGiven_ = false;
    std::string user_;
    ProxyAgent* relay_ = nullptr;
};

}  // namespace pennaro
