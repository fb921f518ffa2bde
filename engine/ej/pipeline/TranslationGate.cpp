#include "engine/ej/pipeline/TranslationGate.h"

#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro {

TranslationGate::TranslationGate() : idle_(CreateEvent(TRUE, TRUE)) {}

TranslationGate::~TranslationGate() { CloseHandle(idle_); }

void TranslationGate::LockShared() {
    CriticalSectionHolder hold(section_);
    if (shared_ == 0) ResetEvent(idle_);
    ++shared_;
}

void TranslationGate::UnlockShared() {
    CriticalSectionHolder hold(section_);
    if (--shared_ == 0) SetEvent(idle_);
}

void TranslationGate::LockExclusive() {
    for (;;) {
        WaitForSingleObject(idle_, INFINITE);
        section_.Enter();
        if (shared_ == 0) return;
        section_.Leave();
    }
}

void TranslationGate::UnlockExclusive() { section_.Leave(); }

std::int32_t TranslationGate::SharedHolders() {
    CriticalSectionHolder hold(section_);
    return shared_;
}

bool TranslationGate::IsIdle() { return WaitForSingleObject(idle_, 0) == WAIT_OBJECT_0; }

TranslationGate& ProcessTranslationGate() {
    static TranslationGate gate;
    return gate;
}

TranslationGateHolder::TranslationGateHolder(TranslationGate& gate,
                                             std::vector<MemoryArchiveHandle> archives)
    : gate_(gate), archives_(std::move(archives)) {}

void TranslationGateHolder::Take() {
    if (sharedTaken_ || exclusiveTaken_) return;
    if (archives_.empty()) {
        gate_.LockShared();
        sharedTaken_ = true;
    } else {
        gate_.LockExclusive();
        exclusiveTaken_ = true;
    }
}

void TranslationGateHolder::Release() {
    if (sharedTaken_) {
        sharedTaken_ = false;
        gate_.UnlockShared();
    }
    if (exclusiveTaken_) {
        exclusiveTaken_ = false;
        gate_.UnlockExclusive();
    }
    archives_.clear();
}

}  // namespace pennaro
