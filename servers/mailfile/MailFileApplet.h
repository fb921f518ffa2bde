#pragma once
// The mail file translator as its commands see it: the frame that owns the
// engine suite and the runs of queued mails, made with the engine's start
// on the first command (a program started by hand makes it at once), and
// the commands of the applet object. Until the window layer draws it, the
// frame has no window: GetHwnd answers 0 and messages go to the notice.
//
// The program's loop calls Tick every tick interval: an idle frame runs the
// queued mails (serving its thread's messages while a text is translated,
// so a command arriving then queues another mail), and closes once nothing
// is left. A close request while a mail is being translated only beeps.
// One thread: every member is called on the thread that made the applet.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "servers/mailfile/EngineSuite.h"
#include "servers/mailfile/MailTranslationRun.h"

namespace pennaro {

struct MailFileAppletHooks {
    MailRunNotice notice;
    ResultLauncher launcher = OpenWithDesktop;
    // The beep of a refused close request.
    std::function<void()> beep;
    // The first command puts the program under the user's control: a client
    // that lets go of the applet no longer ends it.
    std::function<void()> userControl;
    // The frame closed: the program ends.
    std::function<void()> closed;
    // The clipboard's mail client format name; by default read from the
    // installation's OEInfo keys.
    std::function<std::string()> clipboardFormatName;
};

class MailFileApplet {
  public:
    using SuiteFactory = std::function<std::unique_ptr<EngineSuite>()>;

    static constexpr const char* kPair = "English to Japanese";

    MailFileApplet(SuiteFactory makeSuite, MailFileAppletHooks hooks);
    ~MailFileApplet();

    // Makes the frame and starts the engine suite; false (the failure told
    // through the notice) when the start fails, and then there is no frame.
    bool CreateFrame();
    bool HasFrame() const { return run_ != nullptr; }
    bool Closed() const { return closed_; }

    // The pair and style for every text translated from now on; the mail
    // the mail client left on the clipboard, if any, is queued, and the
    // next tick comes a full interval from now.
    bool AcceptMail(const std::string& pair, const std::string& style);
    // Queues a mail read elsewhere (a file, standard input).
    void QueueMail(std::unique_ptr<EMail2> mail, const std::string& pair, const std::string& style);

    // CommandEx: the frame made when missing (nothing else happens when
    // that fails), the program put under the user's control, and the mail
    // accepted with kPair (whatever pair the client asked for) and style.
    void CommandEx(const std::string& style);
    // Quit and the close request: a beep while a mail is being translated,
    // else the frame closes.
    void RequestClose();
    // The frame's window; 0 while there is none.
    long WindowHandle() const { return 0; }

    // A tick of the queue timer (see above).
    void Tick();
    // Whether the next tick is due (a new AcceptMail restarts the interval).
    bool TickDue() const;
    void RestartTicks();

    bool Busy() const;
    MailTranslationRun* Run() { return run_.get(); }
    // The result files written by every frame so far.
    const std::vector<std::string>& Written() const { return written_; }

  private:
    void Close();

    SuiteFactory makeSuite_;
    MailFileAppletHooks hooks_;
    std::unique_ptr<EngineSuite> suite_;
    std::unique_ptr<MailTranslationRun> run_;
    std::vector<std::string> written_;
    bool userControl_ = false;
    bool closed_ = false;
    unsigned long long nextTick_ = 0;
};

// The applet of this process, which the applet objects forward to; null
// while none is set.
MailFileApplet* CurrentMailFileApplet();
void SetCurrentMailFileApplet(MailFileApplet* applet);

}  // namespace pennaro
