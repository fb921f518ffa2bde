#pragma once
// Sends the markup scheme reader's messages to the caller's error object
// through the engine's error helper: severity, code and the one text.
#include "engine/common/TranslationErrorHelper.h"
#include "engine/common/markup/MarkupSchemeErrors.h"

namespace pennaro {

class MarkupSchemeErrorReport : public MarkupSchemeErrors {
public:
    // errorInterface may be null: reports are dropped then.
    explicit MarkupSchemeErrorReport(IDispatch* errorInterface) : helper_(errorInterface) {}

    // A failing client is not the reader's concern: its failure is dropped
    // and reading goes on.
    void Report(int severity, int code, const std::u16string& argument) override;

private:
    ITranslationErrorHelper helper_;
};

}  // namespace pennaro
