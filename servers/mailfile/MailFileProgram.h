#pragma once
// The program MailFileTranslator over its module: the named mutex
// "MailFileTranslator" held for the life of the run (a second instance runs
// as well), "RegServer" and "UnregServer" (the registrar script and the
// type library), and otherwise the applet's class registered for single
// use on the program's single-threaded main thread.
//
//   MailFileTranslator [file.eml | -]
//
// Started by hand, the frame is made at once (a failing engine start ends
// the program with status 1) and the mail is taken from the file, from
// standard input ("-"), or, without an argument, from the clipboard; the
// program ends once no mail is left, with status 0 when every mail it took
// was written (1 otherwise). Started by an activation ("-Embedding",
// "-Automation") it waits for a command; a client that lets go of the
// applet without a command ends it. Messages go to standard error.
#include <span>

#include "platform/com/ServerModule.h"
#include "servers/mailfile/MailFileApplet.h"

namespace pennaro {

struct MailFileProgramSetup {
    MailFileApplet::SuiteFactory makeSuite;
    ResultLauncher launcher = OpenWithDesktop;
};

int RunMailFileTranslator(CExeModule& module, std::span<const ObjectMapEntry> map,
                          const MailFileProgramSetup& setup, int argc, char** argv);

}  // namespace pennaro
