/*
 * Serves a fixed list of mails over POP3 so that tests can talk to a real socket. One thread
 * accepts connections and hands each to Serve through threads_. Sessions share commands_ and
 * removed_, both guarded by lock_, and read mails_ without it because nothing here changes the
 * list after construction. A session marks deletions in its own copy of removed_ and stores them
 * only at QUIT after a login.
 */
#include "servers/pop3proxy/tests/Pop3TestServer.h"

#include <cstdint>

#include "platform/net/LineReader.h"

namespace pennaro::testing {

namespace {

using namespace std::chrono_literals;

constexpr Milliseconds kPeerWait = 20s;

// Splits at CR LF only. A final CR LF opens no further line, so "a\r\n" gives one line, and a last
// line without CR LF is still kept.
std::vector<std::string> MailLines(const std::string& mail) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = mail.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(mail.substr(start, end - start));
    }
    if (start < mail.size()) lines.push_back(mail.substr(start));
    return lines;
}

// Without the extra dot, a mail line "." would look like the end of the reply.
std::string Stuffed(const std::string& line) { return !line.empty() && line[0] == '.' ? "." + line : line; }

std::string Upper(std::string word) {
    for (char& c : word) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return word;
}

}  // namespace

// Members are initialised in the order the class declares them, so listener_ must be declared
// before port_ and mails_ before removed_. The thread starts in the body, once the members it uses
// exist.
Pop3TestServer::Pop3TestServer(std::vector<std::string> mails, Pop3TestServerOptions options)
    : mails_(std::move(mails)), options_(std::move(options)), listener_(0), port_(listener_.Port()),
      removed_(mails_.size(), false) {
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The accepting thread is joined before the sessions are stopped, so no new session can start
// behind StopAll.
Pop3TestServer::~Pop3TestServer() {
    listener_.Stop();
    if (acceptor_.joinable()) acceptor_.join();
    threads_.StopAll(std::chrono::steady_clock::now() + 30s);
}

void Pop3TestServer::Refuse() {
    listener_.Stop();
    if (acceptor_.joinable()) acceptor_.join();
    // Closed only after the join, when AcceptLoop no longer uses the listener. Sessions already
    // running go on.
    listener_.Close();
}

void Pop3TestServer::AcceptLoop() {
    try {
        for (;;) {
            auto accepted = listener_.Accept(60s);
            if (!accepted) break;
            threads_.Start(std::move(accepted->socket), [this](Socket& socket) { Serve(socket); });
        }
    } catch (const SocketError&) {
        // Stopped.
    }
}

std::vector<std::string> Pop3TestServer::Commands() const {
    std::lock_guard guard(lock_);
    return commands_;
}

std::size_t Pop3TestServer::MailCount() const {
    std::lock_guard guard(lock_);
    std::size_t count = 0;
    for (bool gone : removed_) count += gone ? 0 : 1;
    return count;
}

// Builds the reply that Serve sends for RETR, for a number counted from 1. The size is that of the
// mail before stuffing: ".\r\n" gives "+OK 3 octets", then "..", then ".". Deletions are not
// looked at, and a number out of range makes at() throw.
std::string Pop3TestServer::RetrReply(std::size_t number) const {
    const std::string& mail = mails_.at(number - 1);
    std::string reply = "+OK " + std::to_string(mail.size()) + " octets\r\n";
    for (const std::string& line : MailLines(mail)) reply += Stuffed(line) + "\r\n";
    return reply + ".\r\n";
}

void Pop3TestServer::Serve(Socket& socket) {
    auto send = [&](const std::string& line) {
        // Pacing of a slow server, not a wait of a test.
        if (options_.slowLines.count() > 0) std::this_thread::sleep_for(options_.slowLines);
        // Three separate sends let CR and LF reach the client in different segments.
        if (options_.splitLineEnds) {
            socket.Send(line, kPeerWait);
            socket.Send("\r", kPeerWait);
            socket.Send("\n", kPeerWait);
        } else {
            socket.Send(line + "\r\n", kPeerWait);
        }
    };
    LineReader reader(socket, {8192, 1 << 20, kPeerWait});
    send("+OK POP3 test server ready");
    enum { Authorization, Password, Transaction } state = Authorization;
    std::string user;
    std::vector<bool> deleted;
    {
        std::lock_guard guard(lock_);
        deleted = removed_;
    }
    // The number of a message that exists and is not deleted, or 0.
    auto message = [&](const std::string& argument) -> std::size_t {
        std::size_t number = 0;
        try {
            number = std::stoul(argument);
        } catch (...) {
            return 0;
        }
        // The range is tested before deleted is indexed. Text that is no number has already given
        // 0 above.
        return number >= 1 && number <= mails_.size() && !deleted[number - 1] ? number : 0;
    };
    for (;;) {
        const auto line = reader.ReadLine();
        if (!line) return;
        {
            std::lock_guard guard(lock_);
            commands_.push_back(*line);
        }
        const std::size_t blank = line->find(' ');
        const std::string word = Upper(line->substr(0, blank));
        // Keeps everything after the first blank, so a password with blanks, such as "secret
        // words", is compared whole.
        const std::string rest = blank == std::string::npos ? "" : line->substr(blank + 1);
        const std::size_t firstArgEnd = rest.find(' ');
        const std::string argument = rest.substr(0, firstArgEnd);
        const bool hasArgument = rest.find_first_not_of(' ') != std::string::npos;
        if (word == "QUIT") {
            if (state == Transaction) {
                std::lock_guard guard(lock_);
                // Stored before the reply goes out, so a client that has read "+OK bye" finds
                // MailCount already changed. A connection that drops without QUIT deletes nothing.
                removed_ = deleted;
            }
            send("+OK bye");
            return;
        }
        if (state == Authorization) {
            if (word == "USER") {
                user = rest;
                state = Password;
                send("+OK user accepted");
            } else {
                send("-ERR say USER first");
            }
            continue;
        }
        if (state == Password) {
            // USER accepts any name, so a wrong one is refused only here. A failure, or any other
            // command but QUIT, sends the client back to USER.
            if (word == "PASS" && user == options_.user && rest == options_.password) {
                state = Transaction;
                send("+OK mailbox open");
            } else {
                state = Authorization;
                send("-ERR login failed");
            }
            continue;
        }
        if (word == "STAT") {
            std::size_t count = 0, octets = 0;
            for (std::size_t i = 0; i < mails_.size(); ++i) {
                if (!deleted[i]) {
                    ++count;
                    octets += mails_[i].size();
                }
            }
            send("+OK " + std::to_string(count) + " " + std::to_string(octets));
        } else if (word == "LIST" || word == "UIDL") {
            auto entry = [&](std::size_t n) {
                return std::to_string(n) + " " +
                       (word == "LIST" ? std::to_string(mails_[n - 1].size()) : "uid-" + std::to_string(n));
            };
            if (hasArgument) {
                const std::size_t n = message(argument);
                // entry(n) runs only for a nonzero n, because it indexes mails_ with n - 1.
                send(n ? "+OK " + entry(n) : "-ERR no such message");
            } else {
                send("+OK");
                for (std::size_t n = 1; n <= mails_.size(); ++n) {
                    // Deleted mails leave gaps and the others keep their numbers: with 2 of 3
                    // deleted, 1 and 3 are listed.
                    if (!deleted[n - 1]) send(entry(n));
                }
                send(".");
            }
        } else if (word == "RETR" || word == "TOP") {
            const std::size_t n = message(argument);
            if (!n) {
                send("-ERR no such message");
                continue;
            }
            std::size_t bodyLimit = SIZE_MAX;
            if (word == "TOP") {
                try {
                    // For "1 5" this parses " 5" and gives 5. With no second argument the text is
                    // empty, stoul throws and the client gets an error.
                    bodyLimit = std::stoul(rest.substr(firstArgEnd == std::string::npos ? rest.size() : firstArgEnd));
                } catch (...) {
                    send("-ERR bad TOP");
                    continue;
                }
            }
            const std::vector<std::string> lines = MailLines(mails_[n - 1]);
            send("+OK " + std::to_string(mails_[n - 1].size()) + " octets");
            bool inBody = false;
            std::size_t bodyLines = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Cuts the reply before its closing dot: of a mail with 6 lines, 3 are sent.
                if (word == "RETR" && options_.closeInRetr && i == lines.size() / 2) {
                    socket.Close();
                    return;
                }
                // inBody is set only after the blank line was sent, so headers and that line do
                // not count. TOP with 0 stops before the first body line.
                if (inBody && bodyLines++ >= bodyLimit) break;
                send(Stuffed(lines[i]));
                if (lines[i].empty()) inBody = true;
            }
            send(".");
        } else if (word == "DELE") {
            const std::size_t n = message(argument);
            if (n) deleted[n - 1] = true;
            send(n ? "+OK deleted" : "-ERR no such message");
        } else if (word == "RSET") {
            {
                std::lock_guard guard(lock_);
                // Goes back to the stored state, not the one copied at connection, so deletions
                // that other sessions have stored since then show up here.
                deleted = removed_;
            }
            send("+OK");
        } else if (word == "NOOP") {
            send("+OK");
        } else {
            send("-ERR unknown command");
        }
    }
}

}  // namespace pennaro::testing
