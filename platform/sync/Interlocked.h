#pragma once
// Atomic counters in the Win32 style: each call is one sequentially
// consistent read-modify-write and answers the value named in its comment.
// They accept volatile counters, as the code written against them declares.
#include "platform/sync/WinTypes.h"

namespace pennaro {

// New value.
inline LONG InterlockedIncrement(volatile LONG* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
// New value.
inline LONG InterlockedDecrement(volatile LONG* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
// Previous value.
inline LONG InterlockedExchange(volatile LONG* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
// Previous value.
inline LONG InterlockedExchangeAdd(volatile LONG* target, LONG addend) {
    return __atomic_fetch_add(target, addend, __ATOMIC_SEQ_CST);
}
// Previous value; the exchange happens only when it equalled `comparand`.
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}

}  // namespace pennaro
