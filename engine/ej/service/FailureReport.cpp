#include "engine/ej/service/FailureReport.h"

#include <new>

#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TranslationErrorHelper.h"
#include "engine/ej/compiled/CorruptDictionary.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/service/EngineExceptions.h"
#include "platform/com/AutomationText.h"
#include "platform/sync/SimpleFileLock.h"

namespace pennaro {
namespace {

FailureDescription Described(LONG severity, LONG code) {
    FailureDescription d;
    d.severity = severity;
    d.code = code;
    return d;
}

FailureDescription Named(LONG code, std::string name) {
    FailureDescription d = Described(3, code);
    d.name = std::move(name);
    return d;
}

FailureDescription OfResult(HRESULT hr) {
    if (hr == E_ALREADY_REPORTED) {
        FailureDescription d;
        d.reported = false;
        return d;
    }
    FailureDescription d = Described(3, 13);
    d.result = hr;
    return d;
}

}  // namespace

FailureDescription DescribeFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const UserCanceledException&) {
        return Described(2, 7);
    } catch (long hr) {
        return OfResult(static_cast<HRESULT>(hr));
    } catch (HRESULT hr) {
        return OfResult(hr);
    } catch (const OldUnsupportedFormatDictionary& e) {
        return Named(4, e.FileName());
    } catch (const CorruptDictionary& e) {
        return Named(6, e.FileName());
    } catch (const DictionaryFileNotFound& e) {
        return Named(1, e.FileName());
    } catch (const FileException& e) {
        return Named(2, e.FileName());
    } catch (const SymlinkException& e) {
        return Named(2, e.Path());
    } catch (const NoSystemDictionarySpecified&) {
        return Described(3, 11);
    } catch (const TooManySystemDictionariesSpecified&) {
        return Described(3, 12);
    } catch (const MoreThanOneTDWithSameIDSpecified&) {
        return Described(3, 18);
    } catch (const UseLearningButNoLearningDirectorySpecified&) {
        return Described(3, 17);
    } catch (const LearningDirectoryNotFullPath& e) {
        return Named(26, e.Directory());
    } catch (const LockAttemptFailed&) {
        return Described(3, 9);
    } catch (const TokenSerialsExhausted& e) {
        return Named(23, e.what());
    } catch (const CoreDataError&) {
        return Described(3, 35);
    } catch (const std::bad_alloc&) {
        return Described(3, 15);
    } catch (...) {
        return Described(3, 9999);
    }
}

void ReportFailure(IDispatch* errorInterface, std::exception_ptr failure) {
    const FailureDescription d = DescribeFailure(failure);
    if (!d.reported) return;
    try {
        Variant first;
        if (d.name) {
            first.vt = VT_BSTR;
            first.bstrVal = Cp932ToBstr(d.name->c_str());
        } else if (d.result) {
            first.vt = VT_ERROR;
            first.scode = *d.result;
        }
        ITranslationErrorHelper helper(errorInterface);
        helper.LogError(d.severity, d.code, &first);
    } catch (...) {
        // The report of a failure must not hide the failure itself.
    }
}

HRESULT AutomationResultOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const UserCanceledException&) {
        return E_ABORT;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (long hr) {
        const HRESULT result = static_cast<HRESULT>(hr);
        return result == E_ALREADY_REPORTED ? E_FAIL : result;
    } catch (HRESULT hr) {
        return hr == E_ALREADY_REPORTED ? E_FAIL : hr;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace pennaro
