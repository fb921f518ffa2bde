#include "engine/je/wrapper/EngineErrorReport.h"

#include <new>

#include "engine/common/TranslationErrorHelper.h"
#include "engine/common/UserCanceledException.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "platform/com/Variant.h"

namespace pennaro::je {
namespace {

using Wrapper = DivedezEngineWrapper;

EngineFailureReport Report(LONG severity, LONG code) {
    EngineFailureReport report;
    report.severity = severity;
    report.code = code;
    return report;
}

EngineFailureReport WithArgument(EngineFailureReport report, EngineFailureReport::Argument kind,
                                 LONG value) {
    report.argument = kind;
    report.value = value;
    return report;
}

}  // namespace

EngineFailureReport DescribeEngineFailure(std::exception_ptr failure) {
    using Argument = EngineFailureReport::Argument;
    try {
        std::rethrow_exception(failure);
    } catch (const Wrapper::UserCanceledException&) {
        return Report(2, 7);
    } catch (const UserCanceledException&) {
        return Report(2, 7);
    } catch (long hr) {
        return WithArgument(Report(3, 13), Argument::Result, static_cast<LONG>(hr));
    } catch (HRESULT hr) {
        return WithArgument(Report(3, 13), Argument::Result, hr);
    } catch (const Wrapper::DivedezError& e) {
        return WithArgument(Report(3, 23), Argument::VendorNumber, e.Code());
    } catch (const Wrapper::DivedezConfigurationError&) {
        return Report(3, 35);
    } catch (const Wrapper::DivedezDLLsNotFound&) {
        return Report(3, 22);
    } catch (const Wrapper::EngineDeadException&) {
        return WithArgument(Report(3, 23), Argument::VendorNumber, 999);
    } catch (const std::bad_alloc&) {
        return Report(3, 15);
    } catch (...) {
        return Report(3, 9999);
    }
}

HRESULT EngineResultOf(std::exception_ptr failure, EngineMethod method) {
    if (method == EngineMethod::FindNextEnd) return E_FAIL;
    try {
        std::rethrow_exception(failure);
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (HRESULT hr) {
        return hr;
    } catch (const std::bad_alloc&) {
        return method == EngineMethod::Translate ? E_INVALIDARG : E_OUTOFMEMORY;
    } catch (...) {
        return method == EngineMethod::Translate ? E_INVALIDARG : E_FAIL;
    }
}

HRESULT HandleEngineFailure(IDispatch* errorInterface, std::exception_ptr failure,
                            EngineMethod method) {
    const EngineFailureReport report = DescribeEngineFailure(failure);
    try {
        Variant first;
        if (report.argument == EngineFailureReport::Argument::Result) {
            first.vt = VT_ERROR;
            first.scode = report.value;
        } else if (report.argument == EngineFailureReport::Argument::VendorNumber) {
            first.vt = VT_I4;
            first.lVal = report.value;
        }
        ITranslationErrorHelper helper(errorInterface);
        helper.LogError(report.severity, report.code, &first);
    } catch (...) {
        // A failing report takes the place of the failure it reports.
        return EngineResultOf(std::current_exception(), method);
    }
    return EngineResultOf(failure, method);
}

}  // namespace pennaro::je
