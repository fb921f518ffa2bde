#pragma once
// The word-wrapped, styled interactor the views and edit fields are made
// of: a WordWrappedTextImager that edits through a TextInteractor.
#include "platform/led/TextInteractor.h"
#include "platform/led/WordWrappedTextImager.h"

namespace pennaro::Led {

class WordWrappedTextInteractor : public WordWrappedTextImager, public TextInteractor {
public:
    WordWrappedTextInteractor() : TextInteractor(static_cast<MultiRowTextImager&>(*this)) {}
    ~WordWrappedTextInteractor() override;

    // Names both halves have.
    using WordWrappedTextImager::GetTextStore;
    using TextInteractor::Draw;
    using WordWrappedTextImager::Draw;
    using TextInteractor::ComputeRelativePosition;
    using WordWrappedTextImager::ComputeRelativePosition;

protected:
    void HookGainedNewTextStore() override;
    void HookLosingTextStore() override;
    void RefreshWindowRect(const RECT& area, UpdateMode mode) override;
    void WindowRectChanged(const RECT& previous) override;
};

// Every imager of this kit draws style markers.
using StandardStyledWordWrappedTextInteractor = WordWrappedTextInteractor;

}  // namespace pennaro::Led
