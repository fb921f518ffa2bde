#pragma once
// The proxy's translation thread. The relay hands it the copy of every
// retrieved mail with the account that retrieved it; the thread chooses the
// mails to translate (size limit, `AllMail`, English rate, mail rules),
// translates them in place and keeps them, per account, until that account
// logs in again. The relay never waits for it.
//
// A mail that is not chosen, or whose decoding, translation or encoding
// fails, is dropped: the client already has the original. A pair or style
// given while a run goes on applies from the next run.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "servers/mailmodel/EngineTextTranslator.h"
#include "servers/pop3proxy/LastAcceptedAccount.h"
#include "servers/pop3proxy/MailRuleCheck.h"
#include "servers/pop3proxy/ProxyAgent.h"
#include "servers/pop3proxy/RetrievedMailSink.h"
#include "servers/pop3proxy/ZThinThread.h"

namespace pennaro {

class Pop3TranslateThread : public ZThinThread, public RetrievedMailSink {
public:
    // Starts the thread; engine and rules must outlive it. Without rules the
    // stored mail rules ("Mailer Rule") are read afresh for every mail.
    explicit Pop3TranslateThread(MailTranslationEngine& engine, MailRuleCheck* rules = nullptr);
    ~Pop3TranslateThread() override;

    void QueueMail(std::unique_ptr<EMail2> mail, const AccountKey& account) override;

    // A retrieved mail is waiting or being translated.
    bool IsTranslating() const;
    // Translated mails wait to be served (to any account).
    bool HaveTranslateMail() const;
    // Waits until count mails in all were translated; false at the bound.
    bool WaitForTranslated(std::size_t count, DWORD milliseconds) const;

    // The agent of a new mail client session: the relay while no translated
    // mail waits, else the translated-mail agent, which serves the waiting
    // mails of the account that logs in and relays any other account.
    Pop3Agent* GetPop3Agent(const ProxyAgentSettings& relay);

    // The waiting mails of account, in queue order, out of the queue.
    std::vector<std::unique_ptr<EMail2>> TakeTranslatedMails(const AccountKey& account);
    // Mails taken and not removed go back to the front of the queue.
    void ReturnTranslatedMails(const AccountKey& account, std::vector<std::unique_ptr<EMail2>> mails);

    void SetTranslateEngine(const std::string& enginePair, const std::string& enginePreference);
    std::string EnginePair() const;
    std::string EnginePreference() const;

    // The choice of a mail as it came (a decoded copy is rated).
    bool IsTranslateTarget(const EMail2& mail);
    // The choice of a mail: the decoded one is measured, the rules see the
    // one received.
    bool IsTranslateTarget(const EMail2& decoded, const EMail2& received);
    bool IsEnglishMail(const EMail2& mail);

protected:
    // The thread joins the multithreaded apartment for its engine's calls.
    void OnStart() override;
    // One run: the engine set up with the current pair and style, every
    // queued mail handled, the engine let go.
    void DoWork() override;
    void OnEnd() override;

private:
    struct Queued {
        std::unique_ptr<EMail2> mail;
        AccountKey account;
    };
    bool Process(EMail2& mail);
    bool RulesMatch(const EMail2& received);

    MailTranslationEngine& engine_;
    MailRuleCheck* rules_;
    bool apartment_ = false;

    mutable std::mutex incomingLock_;
    std::deque<Queued> incoming_;

    mutable std::mutex translatedLock_;
    mutable std::condition_variable translatedChanged_;
    std::deque<Queued> translated_;
    std::size_t translatedTotal_ = 0;

    mutable std::mutex engineNamesLock_;
    std::string enginePair_ = "English to Japanese";
    std::string enginePreference_;
};

}  // namespace pennaro
