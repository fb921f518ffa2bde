#include "engine/ej/server/AlternateTranslations.h"

#include <exception>
#include <memory>

#include "engine/ej/pipeline/TranslationGate.h"
#include "engine/ej/pipeline/UserDictionaryLockSet.h"
#include "engine/ej/service/FailureReport.h"

namespace pennaro {
namespace {

// Unwinding gives back, in this order: the chain, the user dictionary locks,
// the gate.
void RunAlternates(TranslationJobPlan& plan, bool missingObject, UINT selStart, UINT selEnd,
                   IDispatch* context) {
    TranslationGateHolder gate(ProcessTranslationGate(), plan.Archives());
    gate.Take();
    UserDictionaryLockSet locks(plan.UserDictionaryLocks());
    if (missingObject) throw HRESULT{E_INVALIDARG};
    std::unique_ptr<TranslationJobChain> chain = plan.MakeAlternateChain(selStart, selEnd, context);
    if (!chain) throw HRESULT{E_UNEXPECTED};
    chain->Run();
}

}  // namespace

HRESULT GenerateAlternateTranslations(const TranslationJobPlanner& planner, IDispatch* preferences,
                                      IDispatch* translationSrc, IDispatch* translationSink,
                                      IDispatch* translationContext, UINT selStart, UINT selEnd,
                                      IDispatch* errorInterface) {
    try {
        if (preferences == nullptr || !planner) throw HRESULT{E_FAIL};
        TranslationJobInterfaces interfaces;
        interfaces.preferences = preferences;
        interfaces.source = translationSrc;
        interfaces.sink = translationSink;
        interfaces.errorInterface = errorInterface;
        std::unique_ptr<TranslationJobPlan> plan = planner(interfaces);
        if (!plan) throw HRESULT{E_UNEXPECTED};
        const bool missingObject = translationSrc == nullptr || translationSink == nullptr;
        try {
            RunAlternates(*plan, missingObject, selStart, selEnd, translationContext);
        } catch (HRESULT hr) {
            if (missingObject && hr == E_INVALIDARG) return E_INVALIDARG;
            throw;
        }
        return S_OK;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return AutomationResultOf(std::current_exception());
    }
}

}  // namespace pennaro
