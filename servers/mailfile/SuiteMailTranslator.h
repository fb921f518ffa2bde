#pragma once
// The translation of one mail text through an engine suite: the text goes
// to the suite as a job and the caller waits for the job's end while the
// results arrive (on any thread). The wait also ends when the job's server
// dies or when no result came for the idle time-out; either ends that text
// as a failed job, with the failure text in the mail. The stop command ends
// the running job and every later one at its first chunk, and makes the
// composition of the current mail fail. While waiting, the calling thread's
// messages are served (calls to the objects of its apartment among them, so
// a command that arrives meanwhile queues another mail), and the tick
// counter advances once per tick interval for the progress view.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/sync/MessageTypes.h"
#include "servers/mailfile/EngineSuite.h"
#include "servers/mailmodel/MailTextTranslator.h"

namespace pennaro {

// Messages for the user (UTF-8), one per call.
using MailRunNotice = std::function<void(const std::string&)>;
// Handles a message of the waiting thread other than an object call.
using WaitingMessageHandler = std::function<void(const MSG&)>;

// Thrown by TranslateOneText after a stop: ends the mail's composition.
class MailTranslationStopped : public std::runtime_error {
public:
    MailTranslationStopped() : std::runtime_error("mail translation stopped") {}
};

class SuiteMailTranslator : public MailTextTranslator, public EngineSuiteReceiver {
public:
    enum class Status : std::int16_t { Idle = 0, Started = 1, Stopped = -1, FailedToStart = -2 };

    static constexpr const char* kPair = "English to Japanese";
    static constexpr std::chrono::milliseconds kTickInterval{250};
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{std::chrono::minutes(5)};

    SuiteMailTranslator(EngineSuite& suite, MailRunNotice notice);
    ~SuiteMailTranslator() override;
    SuiteMailTranslator(const SuiteMailTranslator&) = delete;
    SuiteMailTranslator& operator=(const SuiteMailTranslator&) = delete;

    // The pair and style of the texts translated from now on.
    void SetPairAndStyle(std::string pair, std::string style);
    void SetIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }
    // The messages (not object calls) that arrive while a job is waited for;
    // by default they are dropped. A WM_QUIT is posted again once the wait
    // is over.
    void SetWaitingMessageHandler(WaitingMessageHandler handler) { onMessage_ = std::move(handler); }

    // UTF-8 text; the outcome is Result() and GetStatus().
    void TranslateText(const std::string& text, bool isHtml);
    // Narrow (Shift_JIS) text, as the mail composition hands it.
    bool TranslateOneText(const std::string& source, std::string& out, bool isHtml) override;

    // The stop command: sticky; ends the running job.
    void Stop();
    bool Cancelled() const { return cancelled_; }
    Status GetStatus() const;
    std::string Result() const;
    std::uint64_t Ticks() const { return ticks_; }

    void ReceiveText(std::int32_t ignored, const std::string& chunk) override;
    void Finished(bool success) override;
    void ServerDied() override;

private:
    // Waits for the job's end; false when it never came (time-out, death).
    bool WaitForJob();
    // Serves the thread's waiting messages; remembers a quit.
    void ServeMessages();
    void Changed();

    EngineSuite& suite_;
    MailRunNotice notice_;
    std::string pair_ = kPair;
    std::string style_;
    std::chrono::milliseconds idleTimeout_ = kDefaultIdleTimeout;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> ticks_{0};

    WaitingMessageHandler onMessage_;
    HANDLE changed_ = nullptr;  // set on every result; auto-reset
    bool quitSeen_ = false;
    int quitCode_ = 0;

    mutable std::mutex lock_;
    Status status_ = Status::Idle;
    bool running_ = false;
    bool died_ = false;
    std::uint64_t activity_ = 0;  // results received, to restart the idle time-out
    std::string result_;
};

}  // namespace pennaro
