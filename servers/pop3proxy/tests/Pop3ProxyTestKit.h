#pragma once
// What the proxy's session tests share: notices and a mail sink that
// record, a proxy on an ephemeral port in front of a test server, and a
// raw client's POP3 conversation.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/testing/RawClient.h"
#include "platform/net/testing/TableResolver.h"
#include "servers/pop3proxy/NotifierMaker.h"
#include "servers/pop3proxy/Pop3ProxySettings.h"
#include "servers/pop3proxy/Pop3ServerThread.h"

namespace pennaro::testing {

inline constexpr Milliseconds kTestBound{10'000};

class RecordingNotices : public ProxyNotices {
public:
    void Warn(const ProxyNotice& notice) override {
        {
            std::lock_guard guard(lock_);
            warnings_.push_back(notice);
        }
        changed_.notify_all();
    }
    void Log(const std::string& line) override {
        std::lock_guard guard(lock_);
        lines_.push_back(line);
    }
    // Waits until count warnings of this kind were given; false at the bound.
    bool WaitForWarnings(ProxyWarning warning, std::size_t count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, kTestBound, [&] { return CountLocked(warning) >= count; });
    }
    std::size_t Count(ProxyWarning warning) const {
        std::lock_guard guard(lock_);
        return CountLocked(warning);
    }
    std::vector<ProxyNotice> Warnings() const {
        std::lock_guard guard(lock_);
        return warnings_;
    }
    // Every warning and log line as one text.
    std::string AllText() const {
        std::lock_guard guard(lock_);
        std::string text;
        for (const auto& notice : warnings_) text += notice.text + " " + notice.detail + "\n";
        for (const auto& line : lines_) text += line + "\n";
        return text;
    }

private:
    std::size_t CountLocked(ProxyWarning warning) const {
        std::size_t count = 0;
        for (const auto& notice : warnings_) count += notice.warning == warning;
        return count;
    }
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<ProxyNotice> warnings_;
    std::vector<std::string> lines_;
};

class RecordingSink : public RetrievedMailSink {
public:
    void QueueMail(std::unique_ptr<EMail2> mail, const AccountKey& account) override {
        std::lock_guard guard(lock_);
        mails_.push_back(std::move(mail));
        accounts_.push_back(account);
    }
    std::vector<AccountKey> Accounts() const {
        std::lock_guard guard(lock_);
        return accounts_;
    }
    // The lines of each mail received so far, written back.
    std::vector<std::vector<std::string>> MailLines() const {
        std::lock_guard guard(lock_);
        std::vector<std::vector<std::string>> all;
        for (const auto& mail : mails_) {
            all.emplace_back();
            mail->GetMail(all.back());
        }
        return all;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<EMail2>> mails_;
    std::vector<AccountKey> accounts_;
};

// Points the settings at the mail server and starts a proxy on an
// ephemeral port.
class ProxyUnderTest {
public:
    // With an engine the proxy translates (and the sink stays empty).
    ProxyUnderTest(const std::string& serverAddress, std::uint16_t serverPort, Pop3ProxyTimeouts timeouts = {},
                   MailTranslationEngine* engine = nullptr) {
        PrefFile prefs = OpenProxyServerPrefs();
        prefs.WriteDWORD("ProxyBasedTranslationPort", 0);
        prefs.WriteString("MailServerAddress", serverAddress);
        prefs.WriteDWORD("MailServerPort", serverPort);
        OpenMailerRulePrefs().WriteDWORD("Mail Limit Size", 1);
        Pop3ServerOptions options;
        options.resolver = &resolver;
        options.notices = &notices;
        options.sink = &sink;
        options.timeouts = timeouts;
        options.engine = engine;
        proxy = std::make_unique<Pop3ServerThread>(options);
    }
    ~ProxyUnderTest() { proxy.reset(); }

    std::uint16_t Port() const { return proxy->ListeningPort(); }
    Pop3TranslateThread* translator() { return proxy->TranslateThread(); }

    NotifierMaker maker;
    TableResolver resolver;
    RecordingNotices notices;
    RecordingSink sink;
    std::unique_ptr<Pop3ServerThread> proxy;
};

// Sends a command and reads one reply line, or a whole multi-line reply.
inline std::string Ask(RawClient& client, const std::string& command, bool multiLine = false) {
    client.Send(command + "\r\n");
    std::string reply = client.ReadLine(kTestBound);
    if (!multiLine || reply.rfind("-", 0) == 0) return reply;
    for (std::string line; !(line = client.ReadLine(kTestBound)).empty();) {
        reply += line;
        if (line == ".\r\n") break;
    }
    return reply;
}

// A session of the test server's user that logs in and retrieves the given
// mails through the relay.
inline void RetrieveThroughRelay(std::uint16_t port, const std::vector<int>& numbers,
                                 const std::string& password = "secret words") {
    RawClient client(port);
    ASSERT_EQ(client.ReadLine(kTestBound), "+OK POP3 test server ready\r\n");
    ASSERT_EQ(Ask(client, "USER reader"), "+OK user accepted\r\n");
    ASSERT_EQ(Ask(client, "PASS " + password), "+OK mailbox open\r\n");
    for (int number : numbers) Ask(client, "RETR " + std::to_string(number), true);
    Ask(client, "QUIT");
}

}  // namespace pennaro::testing
