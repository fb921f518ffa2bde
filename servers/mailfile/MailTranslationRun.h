#pragma once
// The runs of queued mails, one at a time: each mail is decoded, its texts
// are translated through the engine suite and composed into it, it is
// encoded again, saved as a new result file and opened. A stop drops the
// current mail without a message; mails queued after it still run, each
// text ending at its first chunk. Messages go to the notice callback.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "servers/mailfile/MailResultSaver.h"
#include "servers/mailfile/SuiteMailTranslator.h"
#include "servers/mailmodel/EMail2.h"

namespace pennaro {

class MailTranslationRun {
public:
    // suite must outlive the run; the launcher opens each written result.
    MailTranslationRun(EngineSuite& suite, MailRunNotice notice, ResultLauncher launcher = OpenWithDesktop);

    // Starts the suite: false (with the error on the notice) when it fails.
    bool StartEngine();
    // Shuts the suite down (once; also on destruction after a start).
    void ShutdownEngine();
    ~MailTranslationRun();

    // Queues a mail; the pair and style apply to every text from now on.
    void QueueMail(std::unique_ptr<EMail2> mail, std::string pair, std::string style);
    // Runs queued mails until the queue is empty; the number written.
    int RunQueued();
    // One mail: true when the translated mail was written.
    bool RunMailTranslation(EMail2& mail);
    // Writes the current result and opens it; false when not written.
    bool SaveAndOpenResult(const EMail2& mail);

    bool Busy() const;
    std::size_t Queued() const;
    SuiteMailTranslator& Translator() { return translator_; }
    // The files written so far.
    const std::vector<std::string>& Written() const { return written_; }
    // The result folder; empty = the user data subfolder OEMailTrans.
    void SetResultFolder(std::string folder) { resultFolder_ = std::move(folder); }

private:
    EngineSuite& suite_;
    MailRunNotice notice_;
    ResultLauncher launcher_;
    SuiteMailTranslator translator_;
    std::string resultFolder_;
    bool started_ = false;

    mutable std::mutex queueLock_;
    std::deque<std::unique_ptr<EMail2>> queue_;
    bool busy_ = false;
    std::vector<std::string> written_;
};

// Reads mail bytes: the mail ends at the first NUL; the lines parsed into a
// new mail. nullptr when the mail model refuses them.
std::unique_ptr<EMail2> ParseMailText(std::string_view bytes);

}  // namespace pennaro
