#include "servers/mailfile/SuiteMailTranslator.h"

#include "platform/com/ApartmentCalls.h"
#include "platform/sync/Event.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Wait.h"
#include "servers/mailmodel/MailPartCharset.h"

namespace pennaro {

namespace {

const char* const kInvalidStyle = reinterpret_cast<const char*>(u8"翻訳スタイルが無効");
const char* const kJobError = "Error!";
// Written into the mail in place of a translation whose job failed.
const char8_t* const kFailureText =
    u8"| 報告 - 翻訳エンジンがエラーを返したため、翻訳処理に失敗しました\n- OutlookExpress EML翻訳ツール -";

}  // namespace

SuiteMailTranslator::SuiteMailTranslator(EngineSuite& suite, MailRunNotice notice)
    : suite_(suite), notice_(std::move(notice)), changed_(CreateEvent(FALSE, FALSE)) {}

SuiteMailTranslator::~SuiteMailTranslator() {
    if (changed_ != nullptr) CloseHandle(changed_);
}

void SuiteMailTranslator::Changed() {
    if (changed_ != nullptr) SetEvent(changed_);
}

void SuiteMailTranslator::SetPairAndStyle(std::string pair, std::string style) {
    std::lock_guard guard(lock_);
    pair_ = std::move(pair);
    style_ = std::move(style);
}

SuiteMailTranslator::Status SuiteMailTranslator::GetStatus() const {
    std::lock_guard guard(lock_);
    return status_;
}

std::string SuiteMailTranslator::Result() const {
    std::lock_guard guard(lock_);
    return result_;
}

void SuiteMailTranslator::TranslateText(const std::string& text, bool isHtml) {
    std::string pair, style;
    {
        std::lock_guard guard(lock_);
        pair = pair_;
        style = style_;
    }
    try {
        suite_.SelectLanguagePair(pair);
        // A style the engine lacks is reported rather than silently
        // replaced by the one chosen before.
        if (suite_.SelectStyle(style, true) == EngineSuite::kStyleNotOffered ||
            suite_.Prepare(isHtml) == EngineSuite::kStyleNotOffered) {
            notice_(kInvalidStyle);
            std::lock_guard guard(lock_);
            status_ = Status::Idle;
            return;
        }
        {
            // Running before the job starts: a suite may answer at once.
            std::lock_guard guard(lock_);
            status_ = Status::Started;
            running_ = true;
            died_ = false;
            result_.clear();
        }
        suite_.StartTranslation(text, *this);
        if (!WaitForJob()) {
            {
                std::lock_guard guard(lock_);
                if (status_ == Status::Started) status_ = Status::FailedToStart;
                running_ = false;
            }
            suite_.Terminate();
            notice_(kJobError);
        }
    } catch (const std::exception&) {
        std::lock_guard guard(lock_);
        status_ = Status::FailedToStart;
        running_ = false;
    }
}

bool SuiteMailTranslator::WaitForJob() {
    using Clock = std::chrono::steady_clock;
    auto idleDeadline = Clock::now() + idleTimeout_;
    auto nextTick = Clock::now() + kTickInterval;
    std::uint64_t seen = 0;
    {
        std::lock_guard guard(lock_);
        seen = activity_;
    }
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (!running_ || died_) break;
            if (activity_ != seen) {
                seen = activity_;
                idleDeadline = Clock::now() + idleTimeout_;
            }
        }
        auto now = Clock::now();
        if (now >= idleDeadline) break;
        while (now >= nextTick) {
            ++ticks_;
            nextTick += kTickInterval;
        }
        const auto wake = std::min(idleDeadline, nextTick);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        const DWORD result =
            MsgWaitForMultipleObjects(1, &changed_, FALSE, static_cast<DWORD>(wait), QS_ALLINPUT);
        if (result == WAIT_OBJECT_0 + 1) ServeMessages();
    }
    if (quitSeen_) {
        quitSeen_ = false;
        PostQuitMessage(quitCode_);
    }
    std::lock_guard guard(lock_);
    return !running_ && !died_;
}

void SuiteMailTranslator::ServeMessages() {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quitSeen_ = true;
            quitCode_ = static_cast<int>(msg.wParam);
        } else if (!DispatchObjectCall(msg) && onMessage_) {
            onMessage_(msg);
        }
    }
}

bool SuiteMailTranslator::TranslateOneText(const std::string& source, std::string& out, bool isHtml) {
    TranslateText(NarrowToUtf8(source), isHtml);
    switch (GetStatus()) {
        case Status::Started: out = Utf8ToNarrow(Result()); return true;
        case Status::FailedToStart:
            out = Utf8ToNarrow(reinterpret_cast<const char*>(kFailureText));
            return false;
        case Status::Stopped: throw MailTranslationStopped();
        default: return false;
    }
}

void SuiteMailTranslator::Stop() {
    cancelled_ = true;
    {
        std::lock_guard guard(lock_);
        status_ = Status::Stopped;
    }
    suite_.Terminate();
}

void SuiteMailTranslator::ReceiveText(std::int32_t, const std::string& chunk) {
    if (cancelled_) {
        suite_.Terminate();
        return;
    }
    {
        std::lock_guard guard(lock_);
        result_ += chunk;
        ++activity_;
    }
    Changed();
}

void SuiteMailTranslator::Finished(bool success) {
    {
        std::lock_guard guard(lock_);
        if (!running_) return;  // a job given up on already
        running_ = false;
    }
    Changed();
    if (!success && !cancelled_) notice_(kJobError);
}

void SuiteMailTranslator::ServerDied() {
    {
        std::lock_guard guard(lock_);
        died_ = true;
    }
    Changed();
}

}  // namespace pennaro
