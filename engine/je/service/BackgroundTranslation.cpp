#include "engine/je/service/BackgroundTranslation.h"

#include <atomic>
#include <memory>
#include <new>

#include "engine/common/BackgroundTranslationFrame.h"
#include "engine/common/ContextStrings.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/je/service/DivedezChainHelpers.h"
#include "engine/je/service/PiggyTranslateHelpers.h"
#include "engine/je/wrapper/EngineErrorReport.h"

namespace pennaro::je {
namespace {

// The plain road: one sentence after another until the source ends or a stop
// is asked.
class PlainTextChain : public TranslationJobChain {
  public:
    explicit PlainTextChain(const TranslationJobInterfaces& in)
        : helper_(in.source.Get(), in.sink.Get(), in.progress.Get(), in.preferences.Get(),
                  in.errorInterface.Get()) {}

    void Run() override {
        while (!stopAsked_.load(std::memory_order_relaxed)) {
            if (!helper_.TranslateNextSentence()) {
                completed_ = true;
                break;
            }
            done_.store(static_cast<int>(helper_.SourcePosition()), std::memory_order_relaxed);
        }
        done_.store(static_cast<int>(helper_.SourcePosition()), std::memory_order_relaxed);
    }
    void Stop() override { stopAsked_.store(true, std::memory_order_relaxed); }
    int CharactersDone() override { return done_.load(std::memory_order_relaxed); }

    bool Completed() const { return completed_; }

  private:
    SimplePiggyTranslateHelperWithProgressAndNormalSink helper_;
    std::atomic<bool> stopAsked_{false};
    std::atomic<int> done_{0};
    bool completed_ = false;
};

// The markup road: the whole source through the library's markup chain;
// a stop makes the chain's next read of the source throw (reported as a
// cancel). The characters done read 0 throughout.
class MarkupChain : public TranslationJobChain {
  public:
    explicit MarkupChain(const TranslationJobInterfaces& in)
        : helper_(in.source.Get(), in.preferences.Get(), in.sink.Get(), in.progress.Get(),
                  ReadContextStrings(in.startContext.Get(), true), in.errorInterface.Get()) {}

    void Run() override { helper_.Run(); }
    void Stop() override { helper_.RequestStop(); }
    int CharactersDone() override { return 0; }

  private:
    DivedezSGMLTranslationChainHelper helper_;
};

class JeJobRunner : public TranslationJobRunner {
  public:
    bool RunChain(const TranslationJobInterfaces& interfaces, TranslationJobControl& job) override {
        const PreferencesAccessor preferences(interfaces.preferences.Get());
        if (preferences.GetBoolPreference("HTML") || preferences.GetBoolPreference("SGML")) {
            MarkupChain chain(interfaces);
            PublishedChain published(job, chain);
            chain.Run();
            return true;
        }
        PlainTextChain chain(interfaces);
        PublishedChain published(job, chain);
        chain.Run();
        return chain.Completed();
    }

    void ReportFailure(IDispatch* errorInterface, std::exception_ptr failure) override {
        HandleEngineFailure(errorInterface, failure, EngineMethod::General);
    }

    HRESULT ProgressWithoutChain(int lastCount, INT* charactersConsumed) override {
        *charactersConsumed = lastCount;
        return S_OK;
    }
};

}  // namespace

HRESULT CreateBackgroundTranslation(IBackgroundTranslation2** result) {
    try {
        return pennaro::CreateBackgroundTranslation(std::make_unique<JeJobRunner>(), result);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace pennaro::je
