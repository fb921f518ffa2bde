#include "engine/ej/pipeline/BackgroundTranslation.h"

#include "engine/ej/pipeline/TranslationGate.h"
#include "engine/ej/service/FailureReport.h"

namespace pennaro {
namespace {

class PlannedJobRunner : public TranslationJobRunner {
  public:
    explicit PlannedJobRunner(TranslationJobPlanner planner) : planner_(std::move(planner)) {}

    // Unwinding gives back, in this order: the published chain, the chain,
    // the user dictionary locks, the gate.
    bool RunChain(const TranslationJobInterfaces& interfaces, TranslationJobControl& job) override {
        std::unique_ptr<TranslationJobPlan> plan = planner_(interfaces);
        if (!plan) throw static_cast<long>(E_UNEXPECTED);
        TranslationGateHolder gate(ProcessTranslationGate(), plan->Archives());
        gate.Take();
        UserDictionaryLockSet locks(plan->UserDictionaryLocks());
        {
            std::unique_ptr<TranslationJobChain> chain = plan->MakeChain();
            if (!chain) throw static_cast<long>(E_UNEXPECTED);
            PublishedChain published(job, *chain);
            chain->Run();
        }
        locks.ReleaseAll();
        gate.Release();
        return true;
    }

    void ReportFailure(IDispatch* errorInterface, std::exception_ptr failure) override {
        pennaro::ReportFailure(errorInterface, failure);
    }

  private:
    TranslationJobPlanner planner_;
};

}  // namespace

HRESULT CreateBackgroundTranslation(TranslationJobPlanner planner,
                                    IBackgroundTranslation2** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (!planner) return E_INVALIDARG;
    try {
        return CreateBackgroundTranslation(std::make_unique<PlannedJobRunner>(std::move(planner)), result);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace pennaro
