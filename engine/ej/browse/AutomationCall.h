#pragma once
// The boundary of the browsing objects' automation methods: work that throws
// a `long` HRESULT, runs out of memory or fails otherwise answers E_..., and
// no exception leaves the method.
#include <new>

#include "platform/com/HResult.h"

namespace pennaro::browse {

template <typename Work>
HRESULT RunAutomationCall(Work&& work) noexcept {
    try {
        work();
        return S_OK;
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace pennaro::browse
