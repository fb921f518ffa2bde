#pragma once
// The fixture of both engine servers' bus tests: the built server registered
// on the test's private session bus, the apartment, the server's engine, its
// starts recorded, and the command line run on the bus or without it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/common/tests/bus/ServerProcesses.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/ServerRegistration.h"

namespace pennaro::testing {

class EngineServerBusTest : public ::testing::Test {
  protected:
    // The server program, its engine class (and the class's registry name,
    // "{...}") and the command-line program.
    EngineServerBusTest(std::string server, REFCLSID engineClass, std::u16string engineClassText,
                        std::string commandLine)
        : server_(std::move(server)),
          engineClass_(engineClass),
          engineClassText_(std::move(engineClassText)),
          commandLine_(std::move(commandLine)) {}

    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        RegisterBuiltServer(server_);
    }
    void TearDown() override { CoUninitialize(); }

    // The server started through the start recorder from now on; the file
    // that counts its starts (StartsRecorded).
    std::string RecordStarts() {
        const std::string starts = TestHome() + "/starts";
        SetLocalServer(engineClassText_, StartRecorder(server_, starts));
        return starts;
    }

    // An engine of the server.
    ComPtr<ITranslationEngine3> CreateEngine() const {
        ComPtr<ITranslationEngine3> engine;
        EXPECT_EQ(CoCreateInstance(engineClass_, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3,
                                   engine.AsOutVoid()),
                  S_OK);
        return engine;
    }

    static std::u16string Translate(ITranslationEngine3* engine, std::u16string_view text) {
        Bstr out;
        EXPECT_EQ(engine->Translate(Bstr(text).Get(), &out), S_OK);
        return std::u16string(out.View());
    }

    // The command line, on the test's bus or (withoutBus) without one.
    ProgramOutput CommandLine(const std::vector<std::string>& arguments, bool withoutBus = false) const {
        std::vector<std::string> environment;
        if (withoutBus) environment.push_back("DBUS_SESSION_BUS_ADDRESS");
        return RunProgram(commandLine_, arguments, {}, environment);
    }

    const std::string server_;
    const CLSID engineClass_;
    const std::u16string engineClassText_;

  private:
    const std::string commandLine_;
};

}  // namespace pennaro::testing
