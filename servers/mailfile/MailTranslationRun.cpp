#include "servers/mailfile/MailTranslationRun.h"

#include <cstdio>

#include "engine/common/UserDataFolder.h"
#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/TranslatedMailComposer.h"

namespace pennaro {

namespace {

std::string Text(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Each step turns any exception into failure.
template <typename Step>
bool Guarded(Step step) {
    try {
        return step();
    } catch (...) {
        return false;
    }
}

}  // namespace

MailTranslationRun::MailTranslationRun(EngineSuite& suite, MailRunNotice notice, ResultLauncher launcher)
    : suite_(suite), notice_(std::move(notice)), launcher_(std::move(launcher)), translator_(suite, notice_) {}

MailTranslationRun::~MailTranslationRun() { ShutdownEngine(); }

bool MailTranslationRun::StartEngine() {
    EngineSuiteStartup startup;
    try {
        suite_.Start(startup, 1);
    } catch (const EngineSuiteError& error) {
        char text[64];
        std::snprintf(text, sizeof text, "fErrType[%ld] fHResult[%08lx]", static_cast<long>(error.ErrType()),
                      static_cast<unsigned long>(error.HResult()));
        notice_(std::string("Initialize: ") + text);
        return false;
    } catch (...) {
        notice_("Initialize: ?????");
        return false;
    }
    started_ = true;
    return true;
}

void MailTranslationRun::ShutdownEngine() {
    if (!started_) return;
    started_ = false;
    try {
        suite_.Shutdown();
    } catch (...) {
    }
}

void MailTranslationRun::QueueMail(std::unique_ptr<EMail2> mail, std::string pair, std::string style) {
    translator_.SetPairAndStyle(std::move(pair), std::move(style));
    std::lock_guard guard(queueLock_);
    queue_.push_back(std::move(mail));
}

bool MailTranslationRun::Busy() const {
    std::lock_guard guard(queueLock_);
    return busy_;
}

std::size_t MailTranslationRun::Queued() const {
    std::lock_guard guard(queueLock_);
    return queue_.size();
}

int MailTranslationRun::RunQueued() {
    int written = 0;
    for (;;) {
        std::unique_ptr<EMail2> mail;
        {
            std::lock_guard guard(queueLock_);
            if (busy_ || queue_.empty()) return written;
            mail = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        if (RunMailTranslation(*mail)) ++written;
        std::lock_guard guard(queueLock_);
        busy_ = false;
    }
}

bool MailTranslationRun::RunMailTranslation(EMail2& mail) {
    if (!Guarded([&] { return MailBodyCoder().DecodeMail(mail); })) {
        notice_(Text(u8"メール翻訳開始処理に失敗しました。"));
        return false;
    }
    if (!Guarded([&] { return ComposeTranslatedMail(mail, translator_); })) {
        if (!translator_.Cancelled()) notice_(Text(u8"メール翻訳処理に失敗しました。"));
        return false;
    }
    if (!Guarded([&] { return MailBodyCoder().EncodeMail(mail); })) {
        notice_(Text(u8"メール翻訳終了処理に失敗しました。"));
        return false;
    }
    return SaveAndOpenResult(mail);
}

bool MailTranslationRun::SaveAndOpenResult(const EMail2& mail) {
    const std::string folder = resultFolder_.empty() ? GetUserDataFolder(kResultSubfolder) : resultFolder_;
    // No user data folder: nothing written, no message.
    if (folder.empty() || !MakeFolderLevels(folder)) return false;
    const auto path = SaveResultMail(mail, folder);
    if (!path) {
        notice_(Text(u8"翻訳結果のファイル保存に失敗しました。"));
        return false;
    }
    written_.push_back(*path);
    launcher_(*path);
    return true;
}

std::unique_ptr<EMail2> ParseMailText(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    EMail2::SplitLines(bytes, lines);
    auto mail = std::make_unique<EMail2>();
    if (!mail->SetMail(lines)) return nullptr;
    return mail;
}

}  // namespace pennaro
