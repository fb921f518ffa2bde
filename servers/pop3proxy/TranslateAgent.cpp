/*
 * Answers a POP3 client either from mails held in memory or through a ProxyAgent, and the choice
 * falls at PASS. Until then, and for a local mailbox, SendCommand queues its answers in replies_;
 * HandleCommand sends them to the connection, while a direct caller of SendCommand fetches them
 * with ReceiveResponse. Once relay_ is set, commands go straight to it. lock_ guards the records
 * and the relay pointer, because a stop request may take both away during a session.
 */
#include "servers/pop3proxy/TranslateAgent.h"

#include <exception>

#include "servers/pop3proxy/Pop3Command.h"
#include "servers/pop3proxy/Pop3ConnectionThread.h"
#include "servers/pop3proxy/Pop3TranslateThread.h"
#include "servers/pop3proxy/SecretWipe.h"

namespace pennaro {

namespace {

std::int32_t SizeOf(const EMail2& mail) { return mail.singlePartMode ? mail.size : mail.multipartSize; }

}  // namespace

TranslateAgent::TranslateAgent(Pop3TranslateThread& thread, ProxyAgentSettings relay)
    : thread_(thread), relaySettings_(std::move(relay)) {
    Start();
}

TranslateAgent::~TranslateAgent() {
    GiveMailsBack();
    if (relay_) {
        relay_->Stop();
        delete relay_;
    }
}

bool TranslateAgent::IsRelaying() const {
    std::lock_guard guard(lock_);
    return relay_ != nullptr;
}

bool TranslateAgent::ReceiveResponse(std::string& line) {
    if (greetingPending_) {
        greetingPending_ = false;
        line = kGreeting;
        return true;
    }
    // Queued lines go out before the relay is read, so a refusal queued by StartRelay is not
    // overtaken by later server lines.
    if (!replies_.empty()) {
        line = std::move(replies_.front());
        replies_.pop_front();
        return true;
    }
    ProxyAgent* relay;
    {
        std::lock_guard guard(lock_);
        // Only the pointer is copied under the lock. Holding lock_ through the receive would keep
        // RequestStop from reaching the relay to abort it.
        relay = relay_;
    }
    return relay && relay->ReceiveResponse(line);
}

bool TranslateAgent::HandleCommand(const std::string& line) {
    ProxyAgent* relay;
    {
        std::lock_guard guard(lock_);
        relay = relay_;
    }
    if (relay) return relay->HandleCommand(line);
    replies_.clear();
    bool known = false;
    try {
        // A PASS for another account sets relay_ inside this call. If the server accepted USER,
        // replies_ is then empty and nothing is sent below; the answer to PASS is read from the
        // relay later.
        known = SendCommand(line);
    } catch (const std::exception&) {
        known = false;
    }
    if (!known) {
        // Drops replies queued before the failure, so that a command reported as not handled
        // leaves no partial answer behind.
        replies_.clear();
        return false;
    }
    for (const std::string& reply : replies_) {
        if (!connection_ || !connection_->SendLine(reply)) break;  // the session notices at its next read
    }
    replies_.clear();
    return true;
}

bool TranslateAgent::Login(const std::string& password) {
    const AccountKey key = MakeAccountKey(user_, password);
    // Taking the mails is also the login test: no mails under this key means false, and
    // SendCommand then tries the real server.
    auto mails = thread_.TakeTranslatedMails(key);
    if (mails.empty()) return false;
    std::lock_guard guard(lock_);
    account_ = key;
    // A record's index plus one is its message number for the whole session. DELE therefore only
    // marks a record and never erases it, which would renumber the later ones.
    for (auto& mail : mails) records_.push_back({std::move(mail), false});
    loggedIn_ = true;
    return true;
}

bool TranslateAgent::StartRelay(const std::string& password) {
    auto* relay = new ProxyAgent(relaySettings_);
    relay->SetConnection(connection_);
    {
        std::lock_guard guard(lock_);
        // Published before the first receive, so that RequestStop can abort a relay still waiting
        // for the server. On a failed return it stays here, and OnEnd or the destructor deletes
        // it.
        relay_ = relay;
    }
    std::string reply;
    // The server's own greeting: the client was greeted already.
    if (!relay->ReceiveResponse(reply)) return false;
    if (!relay->SendCommand("USER " + user_) || !relay->ReceiveResponse(reply)) return false;
    if (reply.rfind("+OK", 0) != 0) {
        // relay_ stays set after the refusal, so the client's next USER goes directly to the real
        // server.
        Reply(reply);  // the server's refusal answers the PASS
        return true;
    }
    std::string pass = "PASS " + password;
    // The result is kept so that this second copy of the password is wiped before returning.
    const bool sent = relay->SendCommand(pass);
    WipeSecret(pass);
    // The server's answer to PASS comes through ReceiveResponse.
    return sent;
}

bool TranslateAgent::SendCommand(const std::string& line) {
    ProxyAgent* relay;
    {
        std::lock_guard guard(lock_);
        relay = relay_;
    }
    if (relay) return relay->SendCommand(line);

    Pop3Command command = ParsePop3Command(line);
    std::string& argument = command.argument;
    if (command.Is("QUIT")) {
        std::lock_guard guard(lock_);
        // A QUIT before the login is answered too, but sets no mark. After the login, the mark
        // lets GiveMailsBack drop the deleted mails.
        if (loggedIn_) quitAfterLogin_ = true;
        Reply("+OK");
        return true;
    }
    if (!loggedIn_) {
        if (command.Is("USER")) {
            user_ = argument;
            Reply("+OK");
            return true;
        }
        if (command.Is("PASS")) {
            bool answered = true;
            if (Login(argument)) {
                Reply("+OK");
            } else {
                answered = StartRelay(argument);
            }
            WipeSecret(argument);
            return answered;
        }
        // Known commands that need a login get an error reply; other words return false, which
        // HandleCommand passes on to its caller.
        for (const char* word : {"NOOP", "STAT", "LIST", "UIDL", "RETR", "TOP", "DELE", "RSET"}) {
            if (command.Is(word)) {
                Reply("-ERR");
                return true;
            }
        }
        return false;
    }

    // Held for the whole command: GiveMailsBack moves the mails out under the same lock, so it
    // can't take one while it is being listed or served.
    std::lock_guard guard(lock_);
    if (command.Is("NOOP")) {
        Reply("+OK");
    } else if (command.Is("STAT")) {
        std::int64_t count = 0, octets = 0;
        for (const Record& record : records_) {
            // Deleted mails count for neither figure: sizes 100, 250 (deleted) and 50 give "+OK 2
            // 150".
            if (record.deleted) continue;
            ++count;
            octets += SizeOf(*record.mail);
        }
        Reply("+OK " + std::to_string(count) + " " + std::to_string(octets));
    } else if (command.Is("LIST") || command.Is("UIDL")) {
        const bool list = command.Is("LIST");
        auto entry = [&](std::size_t number, const EMail2& mail) {
            return std::to_string(number) + " " + (list ? std::to_string(SizeOf(mail)) : mail.uniqueId);
        };
        if (!command.hasArgument) {
            Reply("+OK");
            for (std::size_t i = 0; i < records_.size(); ++i) {
                // Numbers keep their gaps: with the second of three mails deleted, the list shows
                // 1 and 3.
                if (!records_[i].deleted) Reply(entry(i + 1, *records_[i].mail));
            }
            Reply(".");
        } else if (Record* record = Named(Pop3MessageNumber(argument))) {
            Reply("+OK " + entry(static_cast<std::size_t>(Pop3MessageNumber(argument)), *record->mail));
        } else {
            Reply("-ERR no such message.");
        }
    } else if (command.Is("RETR")) {
        if (Record* record = Named(Pop3MessageNumber(argument))) {
            Reply("+OK");
            ServeMail(*record->mail, -1);
            // The end mark goes through Reply directly. Inside ServeMail it would be stuffed to
            // ".." and the client would wait for more.
            Reply(".");
        } else {
            Reply("-ERR no such message.");
        }
    } else if (command.Is("TOP")) {
        const auto top = ParsePop3Top(argument);
        if (!top) {
            Reply("-ERR syntax error");
        } else if (Record* record = Named(top->message)) {
            Reply("+OK");
            ServeMail(*record->mail, top->lines);
            Reply(".");
        } else {
            Reply("-ERR no such message.");
        }
    } else if (command.Is("DELE")) {
        if (Record* record = Named(Pop3MessageNumber(argument))) {
            record->deleted = true;
            Reply("+OK");
        } else {
            Reply("-ERR");
        }
    } else if (command.Is("RSET")) {
        for (Record& record : records_) record.deleted = false;
        Reply("+OK");
    } else {
        return false;
    }
    return true;
}

TranslateAgent::Record* TranslateAgent::Named(std::int64_t number) {
    // The lower bound is tested first because the cast would turn a negative number into a huge
    // one. With three records, 3 gives index 2 and 4 gives null.
    if (number < 1 || static_cast<std::size_t>(number) > records_.size()) return nullptr;
    Record& record = records_[static_cast<std::size_t>(number - 1)];
    return record.deleted ? nullptr : &record;
}

void TranslateAgent::ServeMail(const EMail2& mail, std::int32_t limit) {
    std::vector<std::string> lines;
    // RETR passes -1 here, where TOP passes its line count.
    mail.GetMail(limit, lines);
    // A served line "." must not end the reply early.
    for (std::string& line : lines) Reply(!line.empty() && line[0] == '.' ? "." + line : std::move(line));
}

void TranslateAgent::GiveMailsBack() {
    std::vector<std::unique_ptr<EMail2>> kept;
    AccountKey account;
    {
        std::lock_guard guard(lock_);
        // Makes a second call harmless: RequestStop and the destructor both come here, and the
        // first call empties records_.
        if (records_.empty()) return;
        for (Record& record : records_) {
            // Removed only at QUIT after the login (the UPDATE state).
            if (!(quitAfterLogin_ && record.deleted)) kept.push_back(std::move(record.mail));
        }
        records_.clear();
        account = account_;
    }
    // Called after lock_ is released, with the account copied under it. If mail 2 of 3 is deleted,
    // mails 1 and 3 go back after QUIT, but all three if the session just breaks off.
    thread_.ReturnTranslatedMails(account, std::move(kept));
}

void TranslateAgent::RequestStop() {
    GiveMailsBack();
    ProxyAgent* relay;
    {
        std::lock_guard guard(lock_);
        relay = relay_;
    }
    // Aborting ends the relay's work but keeps the object, since the connection thread may still
    // be using the pointer it copied.
    if (relay) relay->Abort();
    ZThinThread::RequestStop();
}

void TranslateAgent::OnEnd() {
    ProxyAgent* relay;
    {
        std::lock_guard guard(lock_);
        relay = relay_;
        // Cleared under the lock before the delete, so later readers find null and the destructor
        // doesn't delete the relay a second time.
        relay_ = nullptr;
    }
    if (relay) {
        relay->Stop();
        delete relay;
    }
}

}  // namespace pennaro
