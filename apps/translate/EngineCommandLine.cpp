#include "apps/translate/EngineCommandLine.h"

#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <ostream>
#include <thread>

#include "apps/translate/AlternatesCommandLine.h"
#include "apps/translate/CommandLineEngine.h"
#include "apps/translate/CommandLineInput.h"
#include "apps/translate/CommandLineObjects.h"
#include "apps/translate/TranslateReport.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/common/MemoryTranslationObjects.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/ApartmentScope.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

void RunningJobs::Interrupt() {
    ComPtr<IBackgroundTranslation2> job;
    {
        std::lock_guard hold(lock_);
        interrupted_ = true;
        job = job_;
    }
    if (job) job->Terminate();
}

bool RunningJobs::Interrupted() {
    std::lock_guard hold(lock_);
    return interrupted_;
}

void RunningJobs::Started(IBackgroundTranslation2* job) {
    bool stop = false;
    {
        std::lock_guard hold(lock_);
        job_ = job;
        stop = interrupted_;
    }
    if (stop && job != nullptr) job->Terminate();
}

void RunningJobs::Ended() {
    std::lock_guard hold(lock_);
    job_.Reset();
}

void InterruptJobsOnCtrlC(RunningJobs& jobs) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([&jobs, set] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) == 0 && signal == SIGINT) jobs.Interrupt();
        }
    }).detach();
}

namespace {

std::u16string FromUtf8(const std::string& text) {
    return DecodeCodePage(text, kCodePageUtf8).value_or(std::u16string());
}

}  // namespace

int RunEngineCommandLine(const TranslateArguments& arguments, std::istream& standardInput,
                         std::ostream& out, std::ostream& err, RunningJobs* jobs) {
    if (arguments.dataFolder) {
        SetProgramFolderOverride(std::filesystem::absolute(*arguments.dataFolder).string());
    }
    std::vector<std::string> userDictionaries;
    for (const std::string& file : arguments.userDictionaries)
        userDictionaries.push_back(std::filesystem::absolute(file).lexically_normal().string());
    SetHostUserDictionaryPaths(userDictionaries);
    const ApartmentScope apartment;
    RunningJobs ownJobs;
    if (jobs == nullptr) jobs = &ownJobs;
    int status = 0;
    CommandLineEngine made;
    try {
        made = MakeCommandLineEngine(arguments, err);
    } catch (long hr) {
        err << "pennaro-translate: the engine could not be made (0x" << std::hex
            << static_cast<std::uint32_t>(hr) << std::dec << ")\n";
        return 1;
    }
    // A server's engine ends a sentence at a job's end but not at a chunk's:
    // in line mode each line is a job of its own.
    JobLimits limits = arguments.jobs;
    if (!made.inProcess && !arguments.prose && !arguments.pages) limits.threshold = 1;
    CommandLineInput input(arguments.inputs, standardInput, arguments.prose, limits, arguments.pages);
    input.StartAt(arguments.linesBefore, arguments.unitsBefore);
    const auto report =
        arguments.report ? std::make_shared<TranslateReport>(err, input) : nullptr;
    try {
        const ComPtr<ITranslationEngine3> engine = made.engine;
        made.engine.Reset();
        if (made.inProcess) {
            TranslationJobSettings settings;
            // A page's line ends end no sentence: the markup chain decides.
            settings.sentencePerChunk = !arguments.prose && !arguments.pages;
            settings.outcomeObserver = report;
            TranslationEngine::InProcess(engine.Get())->SetJobPlanner(MakePreferencesJobPlanner(settings));
        }

        const ComPtr<ErrorLines> errors = MakeCommandLineObject<ErrorLines>();
        errors->SetStream(&err);
        engine->put_ErrorInterface(static_cast<ITranslationError*>(errors.Get()));
        if (!arguments.preferences.empty() || !userDictionaries.empty()) {
            ComPtr<IDispatch> preferences;
            HRESULT hr = engine->get_Preferences(&preferences);
            if (FAILED(hr) || !preferences) throw static_cast<long>(FAILED(hr) ? hr : E_FAIL);
            const PreferencesAccessor accessor(preferences.Get());
            for (const auto& [tag, value] : arguments.preferences)
                accessor.PutPreference(FromUtf8(tag), FromUtf8(value));
            if (!userDictionaries.empty()) {
                std::vector<std::u16string> list;
                for (const std::string& path : userDictionaries) list.push_back(ConvertNarrowToWideAnsi(path));
                for (std::u16string& location : accessor.GetDictionaryList()) list.push_back(std::move(location));
                accessor.PutDictionaryList(list);
            }
        }

        if (arguments.alternatives != 0) {
            TranslateArguments lines = arguments;
            if (lines.inputs.empty()) lines.inputs = {{TranslateInput::Kind::File, "-"}};
            status = RunAlternatesCommandLine(lines, engine.Get(), static_cast<ITranslationError*>(errors.Get()),
                                              standardInput, out, err);
            engine->put_ErrorInterface(nullptr);
            if (errors->ErrorReported()) status = 1;
            return jobs->Interrupted() ? 130 : status;
        }

        const ComPtr<CommandLineSource> source = MakeCommandLineObject<CommandLineSource>();
        source->SetInput(&input);
        ComPtr<IDispatch> sink;
        OutputText* output = nullptr;
        ComPtr<AligningSink> aligning;
        if (arguments.align) {
            aligning = MakeCommandLineObject<AligningSink>();
            aligning->SetAlignment(&err, &input);
            output = aligning.Get();
            sink = static_cast<IFancyTranslationSink*>(aligning.Get());
        } else {
            const ComPtr<TextOutputSink> text = MakeCommandLineObject<TextOutputSink>();
            output = text.Get();
            sink = static_cast<ITranslationSink*>(text.Get());
        }
        output->SetStream(&out);
        // A page's line ends are all part of its text. A server's engine ends
        // a line's sentence only at its job's end, after the source's last read.
        if (!arguments.prose && !arguments.pages && made.inProcess) source->SetLineEndsAhead(output);

        const ComPtr<TranslationEngineProgress> progress =
            MakeUnlockedObject<TranslationEngineProgress>();
        const HANDLE done = CreateEvent(FALSE, FALSE);
        progress->SetDoneEvent(done);
        while (!jobs->Interrupted() && input.StartJob()) {
            if (aligning) aligning->StartJob();
            output->StartJob();
            ComPtr<IDispatch> started;
            const HRESULT hr = engine->StartTranslation(
                static_cast<ITranslationSource*>(source.Get()), sink.Get(),
                static_cast<ISimpleTranslationProgress*>(progress.Get()), nullptr, &started);
            if (FAILED(hr)) {
                err << "pennaro-translate: the engine did not start a translation (0x" << std::hex
                    << static_cast<std::uint32_t>(hr) << std::dec << ")\n";
                status = 1;
                break;
            }
            ComPtr<IBackgroundTranslation2> job;
            started->QueryInterface(IID_IBackgroundTranslation2, job.AsOutVoid());
            jobs->Started(job.Get());
            while (WaitForMultipleObjectsEx(1, &done, FALSE, INFINITE, TRUE) != WAIT_OBJECT_0) {
            }
            jobs->Ended();
            job.Reset();
            started.Reset();  // returns once the job's worker has ended
            if (const std::string failure = source->Failure(); !failure.empty()) {
                err << "pennaro-translate: " << failure << '\n';
                status = 1;
                break;
            }
            if (errors->ErrorReported() || jobs->Interrupted()) break;
            output->EndWithLineEnds(input.PendingLineEnds());
        }
        CloseHandle(done);
        engine->put_ErrorInterface(nullptr);
        if (errors->ErrorReported()) status = 1;
    } catch (const std::exception& e) {
        err << "pennaro-translate: " << e.what() << '\n';
        status = 1;
    } catch (long hr) {
        err << "pennaro-translate: the engine could not be made (0x" << std::hex
            << static_cast<std::uint32_t>(hr) << std::dec << ")\n";
        status = 1;
    }
    if (report) report->Summary();
    if (jobs->Interrupted()) return 130;
    if (!out) return 1;
    return status;
}

}  // namespace pennaro
