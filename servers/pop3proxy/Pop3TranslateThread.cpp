#include "servers/pop3proxy/Pop3TranslateThread.h"

#include <chrono>
#include <exception>

#include "platform/com/Activation.h"
#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/TranslatedMailComposer.h"
#include "servers/pop3proxy/MailRuleSet.h"
#include "servers/pop3proxy/Pop3ProxySettings.h"
#include "servers/pop3proxy/TranslateAgent.h"

namespace pennaro {

namespace {

bool HasPlainText(const EMail2& mail) {
    if (mail.singlePartMode) return mail.contentType == MailContentType::TextPlain;
    return mail.FindPartType(MailContentType::TextPlain) == MailContentType::TextPlain;
}

}  // namespace

Pop3TranslateThread::Pop3TranslateThread(MailTranslationEngine& engine, MailRuleCheck* rules)
    : engine_(engine), rules_(rules) {
    Start();
}

Pop3TranslateThread::~Pop3TranslateThread() { Stop(); }

void Pop3TranslateThread::QueueMail(std::unique_ptr<EMail2> mail, const AccountKey& account) {
    if (!mail) return;
    {
        std::lock_guard guard(incomingLock_);
        incoming_.push_back({std::move(mail), account});
    }
    Wake();
}

bool Pop3TranslateThread::IsTranslating() const {
    std::lock_guard guard(incomingLock_);
    return !incoming_.empty();
}

bool Pop3TranslateThread::HaveTranslateMail() const {
    std::lock_guard guard(translatedLock_);
    return !translated_.empty();
}

bool Pop3TranslateThread::WaitForTranslated(std::size_t count, DWORD milliseconds) const {
    std::unique_lock guard(translatedLock_);
    return translatedChanged_.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                       [&] { return translatedTotal_ >= count; });
}

Pop3Agent* Pop3TranslateThread::GetPop3Agent(const ProxyAgentSettings& relay) {
    ProxyAgentSettings settings = relay;
    settings.sink = this;
    if (!HaveTranslateMail()) return new ProxyAgent(std::move(settings));
    return new TranslateAgent(*this, std::move(settings));
}

std::vector<std::unique_ptr<EMail2>> Pop3TranslateThread::TakeTranslatedMails(const AccountKey& account) {
    std::vector<std::unique_ptr<EMail2>> taken;
    std::lock_guard guard(translatedLock_);
    for (auto entry = translated_.begin(); entry != translated_.end();) {
        if (entry->account == account) {
            taken.push_back(std::move(entry->mail));
            entry = translated_.erase(entry);
        } else {
            ++entry;
        }
    }
    return taken;
}

void Pop3TranslateThread::ReturnTranslatedMails(const AccountKey& account,
                                                std::vector<std::unique_ptr<EMail2>> mails) {
    {
        std::lock_guard guard(translatedLock_);
        for (auto mail = mails.rbegin(); mail != mails.rend(); ++mail) {
            if (*mail) translated_.push_front({std::move(*mail), account});
        }
    }
    translatedChanged_.notify_all();
}

void Pop3TranslateThread::SetTranslateEngine(const std::string& enginePair, const std::string& enginePreference) {
    std::lock_guard guard(engineNamesLock_);
    enginePair_ = enginePair;
    enginePreference_ = enginePreference;
}

std::string Pop3TranslateThread::EnginePair() const {
    std::lock_guard guard(engineNamesLock_);
    return enginePair_;
}

std::string Pop3TranslateThread::EnginePreference() const {
    std::lock_guard guard(engineNamesLock_);
    return enginePreference_;
}

bool Pop3TranslateThread::IsEnglishMail(const EMail2& mail) {
    const std::uint32_t least = ReadEnglishRate();
    if (!HasPlainText(mail)) return false;
    if (mail.charset == MailCharset::Iso8859_1 || mail.charset == MailCharset::UsAscii) return true;
    std::int32_t rate = 0;
    return mail.GetEnglishRate(rate) && rate >= 0 && static_cast<std::uint32_t>(rate) >= least;
}

bool Pop3TranslateThread::IsTranslateTarget(const EMail2& mail) {
    EMail2 decoded(mail);
    if (decoded.contentType == MailContentType::TextPlain) decoded.singlePartMode = true;
    if (!MailBodyCoder().DecodeMail(decoded)) return false;
    return IsTranslateTarget(decoded, mail);
}

bool Pop3TranslateThread::IsTranslateTarget(const EMail2& decoded, const EMail2& received) {
    try {
        const bool autoRecognize = ReadAutoRecognize();
        const bool allMail = ReadAllMail();
        const std::int64_t limit = std::int64_t{ReadMailLimitSize()} * 1024;
        if (!HasPlainText(decoded)) return false;
        if (decoded.size > limit) return false;
        return allMail || (autoRecognize && IsEnglishMail(decoded)) || RulesMatch(received);
    } catch (const std::exception&) {
        return false;
    }
}

bool Pop3TranslateThread::RulesMatch(const EMail2& received) {
    if (rules_) return rules_->Match(received);
    return MatchStoredMailRules(received);
}

bool Pop3TranslateThread::Process(EMail2& mail) {
    if (mail.contentType == MailContentType::TextPlain) mail.singlePartMode = true;
    // The rules see the mail as it came: their body condition decodes the
    // body itself, and must not decode it a second time.
    const EMail2 received(mail);
    MailBodyCoder coder;
    if (!coder.DecodeMail(mail)) return false;
    if (!IsTranslateTarget(mail, received)) return false;
    EngineTextTranslator translator(engine_);
    if (!TranslateMail(mail, translator)) return false;
    return coder.EncodeMail(mail);
}

void Pop3TranslateThread::OnStart() { apartment_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }

void Pop3TranslateThread::OnEnd() {
    if (apartment_) CoUninitialize();
    apartment_ = false;
}

void Pop3TranslateThread::DoWork() {
    // Without an engine every translation fails with the engine's result,
    // whose report text stands in the mail.
    try {
        engine_.SetEngineAndStyle(EnginePair(), EnginePreference());
    } catch (...) {
    }
    struct EndOfRun {
        MailTranslationEngine& engine;
        ~EndOfRun() { engine.ReleaseEngine(); }
    } endOfRun{engine_};
    for (;;) {
        EMail2* front;
        {
            std::lock_guard guard(incomingLock_);
            if (incoming_.empty()) return;
            front = incoming_.front().mail.get();
        }
        bool translated = false;
        try {
            translated = Process(*front);
        } catch (const std::exception&) {
        }
        // Only this thread takes from the front; producers append at the back.
        Queued done;
        {
            std::lock_guard guard(incomingLock_);
            done.mail = std::move(incoming_.front().mail);
            done.account = incoming_.front().account;
            if (!translated) incoming_.pop_front();
        }
        if (!translated) continue;
        // Appended before it leaves the incoming queue, so that no moment
        // shows neither queue holding it.
        {
            std::lock_guard guard(translatedLock_);
            translated_.push_back(std::move(done));
            ++translatedTotal_;
        }
        translatedChanged_.notify_all();
        std::lock_guard guard(incomingLock_);
        incoming_.pop_front();
    }
}

}  // namespace pennaro
