// The mail file translator's program as its tests run it: the first
// argument chooses the engine suite ("engines" for the installed engines,
// else one of the fake suite's words: fake, fake-stops, fake-nostart, ...),
// the rest is the program's command line. Each result it would open is
// written to standard output as "opened <path>" instead.
#include <cstdio>
#include <string>
#include <vector>

#include "servers/mailfile/EngineTranslationSuite.h"
#include "servers/mailfile/FakeEngineSuite.h"
#include "servers/mailfile/MailFileProgram.h"
#include "servers/mailfile/SorelOEEmlTransObject.h"

namespace {

pennaro::CExeModule module;

const pennaro::ObjectMapEntry kObjectMap[] = {pennaro::ObjectEntry<pennaro::CSorelOEEmlTrans>()};

}  // namespace

int main(int argc, char** argv) {
    using namespace pennaro;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <engines|fake...> [MailFileTranslator arguments]\n",
                     argv[0]);
        return 2;
    }
    const std::string suite = argv[1];
    MailFileProgramSetup setup;
    FakeEngineSuiteSwitches switches;
    if (suite == "engines") {
        setup.makeSuite = [] { return std::make_unique<EngineTranslationSuite>(); };
    } else if (FakeSwitchesByName(suite, switches)) {
        setup.makeSuite = [switches]() -> std::unique_ptr<EngineSuite> {
            auto fake = std::make_unique<FakeEngineSuite>(switches);
            // The stop of "fake-stops" is the user's, pressed during the
            // first text: the applet of this process hears it.
            fake->onStop = [] {
                if (MailFileApplet* applet = CurrentMailFileApplet(); applet && applet->Run()) {
                    applet->Run()->Translator().Stop();
                }
            };
            return fake;
        };
    } else {
        std::fprintf(stderr, "%s: unknown suite %s\n", argv[0], suite.c_str());
        return 2;
    }
    setup.launcher = [](const std::string& path) {
        std::printf("opened %s\n", path.c_str());
        std::fflush(stdout);
    };
    std::vector<char*> arguments{argv[0]};
    for (int i = 2; i < argc; ++i) arguments.push_back(argv[i]);
    return RunMailFileTranslator(module, kObjectMap, setup, static_cast<int>(arguments.size()),
                                 arguments.data());
}
