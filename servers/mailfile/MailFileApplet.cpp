#include "servers/mailfile/MailFileApplet.h"

#include "platform/sync/TickCount.h"
#include "servers/mailfile/ClipboardMail.h"
#include "servers/mailfile/OEInfoKey.h"

namespace pennaro {

namespace {

MailFileApplet* currentApplet = nullptr;

}  // namespace

MailFileApplet* CurrentMailFileApplet() {
    return currentApplet;
}
void SetCurrentMailFileApplet(MailFileApplet* applet) {
    currentApplet = applet;
}

MailFileApplet::MailFileApplet(SuiteFactory makeSuite, MailFileAppletHooks hooks)
    : makeSuite_(std::move(makeSuite)), hooks_(std::move(hooks)) {
    if (!hooks_.notice) hooks_.notice = [](const std::string&) {};
    if (!hooks_.clipboardFormatName) hooks_.clipboardFormatName = ReadMailClipboardFormatName;
}

MailFileApplet::~MailFileApplet() {
    run_.reset();  // shuts the suite down before it goes
    suite_.reset();
}

bool MailFileApplet::CreateFrame() {
    if (run_) return true;
    if (closed_) return false;
    suite_ = makeSuite_();
    if (!suite_) return false;
    run_ = std::make_unique<MailTranslationRun>(*suite_, hooks_.notice, hooks_.launcher);
    if (!run_->StartEngine()) {
        run_.reset();
        suite_.reset();
        return false;
    }
    RestartTicks();
    return true;
}

bool MailFileApplet::Busy() const {
    return run_ && run_->Busy();
}

void MailFileApplet::RestartTicks() {
    nextTick_ = GetTickCount64() +
                static_cast<unsigned long long>(SuiteMailTranslator::kTickInterval.count());
}

bool MailFileApplet::TickDue() const {
    return run_ && GetTickCount64() >= nextTick_;
}

bool MailFileApplet::AcceptMail(const std::string& pair, const std::string& style) {
    if (!run_) return false;
    run_->Translator().SetPairAndStyle(pair, style);
    if (auto mail = ReadClipboardMail(HWND(), hooks_.clipboardFormatName())) {
        run_->QueueMail(std::move(mail), pair, style);
    }
    RestartTicks();
    return true;
}

void MailFileApplet::QueueMail(std::unique_ptr<EMail2> mail, const std::string& pair,
                               const std::string& style) {
    if (!run_ || !mail) return;
    run_->QueueMail(std::move(mail), pair, style);
}

void MailFileApplet::CommandEx(const std::string& style) {
    if (!CreateFrame()) return;
    if (!userControl_) {
        userControl_ = true;
        if (hooks_.userControl) hooks_.userControl();
    }
    AcceptMail(kPair, style);
}

void MailFileApplet::RequestClose() {
    if (!run_) return;
    if (run_->Busy()) {
        if (hooks_.beep) hooks_.beep();
        return;
    }
    Close();
}

void MailFileApplet::Tick() {
    if (!run_) return;
    RestartTicks();
    if (run_->Busy()) return;
    if (run_->Queued() > 0) {
        const std::size_t before = run_->Written().size();
        run_->RunQueued();
        if (run_) {
            const auto& written = run_->Written();
            written_.insert(written_.end(), written.begin() + static_cast<std::ptrdiff_t>(before),
                            written.end());
        }
        RestartTicks();
        return;
    }
    Close();
}

void MailFileApplet::Close() {
    run_.reset();
    suite_.reset();
    closed_ = true;
    if (hooks_.closed) hooks_.closed();
}

}  // namespace pennaro
