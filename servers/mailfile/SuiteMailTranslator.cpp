#include "servers/mailfile/SuiteMailTranslator.h"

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
    : suite_(suite), notice_(std::move(notice)) {}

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
    std::unique_lock guard(lock_);
    auto idleDeadline = std::chrono::steady_clock::now() + idleTimeout_;
    std::uint64_t seen = activity_;
    while (running_ && !died_) {
        const auto now = std::chrono::steady_clock::now();
        if (activity_ != seen) {
            seen = activity_;
            idleDeadline = now + idleTimeout_;
        }
        if (now >= idleDeadline) return false;
        const auto wake = std::min(idleDeadline, now + kTickInterval);
        if (changed_.wait_until(guard, wake) == std::cv_status::timeout && wake != idleDeadline) ++ticks_;
    }
    return !died_;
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
    std::lock_guard guard(lock_);
    result_ += chunk;
    ++activity_;
    changed_.notify_all();
}

void SuiteMailTranslator::Finished(bool success) {
    {
        std::lock_guard guard(lock_);
        if (!running_) return;  // a job given up on already
        running_ = false;
        changed_.notify_all();
    }
    if (!success && !cancelled_) notice_(kJobError);
}

void SuiteMailTranslator::ServerDied() {
    std::lock_guard guard(lock_);
    died_ = true;
    changed_.notify_all();
}

}  // namespace pennaro
