#include "platform/led/WordWrappedTextInteractor.h"

namespace pennaro::Led {

WordWrappedTextInteractor::~WordWrappedTextInteractor() {
    if (PeekAtTextStore() != nullptr) SpecifyTextStore(nullptr);
}

void WordWrappedTextInteractor::HookGainedNewTextStore() {
    WordWrappedTextImager::HookGainedNewTextStore();
    AttachToTextStore();
}

void WordWrappedTextInteractor::HookLosingTextStore() {
    DetachFromTextStore();
    WordWrappedTextImager::HookLosingTextStore();
}

void WordWrappedTextInteractor::RefreshWindowRect(const RECT&, UpdateMode mode) { RefreshWindow(mode); }

void WordWrappedTextInteractor::WindowRectChanged(const RECT& previous) {
    WordWrappedTextImager::WindowRectChanged(previous);
    UpdateScrollBars();
}

}  // namespace pennaro::Led
