#pragma once
// Mails and a recording run for the mail file translator's tests.
#include <memory>
#include <string>
#include <vector>

#include "servers/mailfile/FakeEngineSuite.h"
#include "servers/mailfile/MailTranslationRun.h"

namespace pennaro::testing {

// A plain English mail of two paragraphs, with CR LF line ends.
inline const std::string kTwoParagraphMail =
    "From: a@example.com\r\n"
    "To: b@example.com\r\n"
    "Subject: Hello\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=iso-2022-jp\r\n"
    "\r\n"
    "The meeting starts at ten.\r\n"
    "\r\n"
    "Please bring the report.\r\n";

// A fake suite, a run over it, and what the run told the user and opened.
struct RecordingRun {
    explicit RecordingRun(FakeEngineSuiteSwitches switches = {})
        : suite(std::move(switches)),
          run(
              suite, [this](const std::string& text) { notices.push_back(text); },
              [this](const std::string& path) { opened.push_back(path); }) {
        suite.onStop = [this] { run.Translator().Stop(); };
    }

    void Queue(const std::string& text, const std::string& style = "") {
        run.QueueMail(ParseMailText(text), "English to Japanese", style);
    }

    FakeEngineSuite suite;
    std::vector<std::string> notices;
    std::vector<std::string> opened;
    MailTranslationRun run;
};

}  // namespace pennaro::testing
