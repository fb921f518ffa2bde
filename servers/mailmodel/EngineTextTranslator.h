#pragma once
// The translation step as the POP3 proxy takes it: through a translation
// engine with size limits (32,768 bytes for a plain-text paragraph, 131,072
// for an HTML page), with the engine's HTML mode switched on around each
// page, and with a report text in place of a failed translation.
#include <cstdint>
#include <string>

#include "servers/mailmodel/MailTextTranslator.h"

namespace pennaro {

// What the proxy's engine holder offers.
class MailTranslationEngine {
public:
    // Engine results below 0.
    static constexpr int kNoSourceOrDestination = -1;
    static constexpr int kNoEngine = -2;
    static constexpr int kSourceTooLong = -3;
    static constexpr int kTranslationFailed = -4;
    static constexpr int kResultTooLong = -5;

    virtual ~MailTranslationEngine() = default;
    // At the start of a run of the translation thread: an engine of the
    // pair with the style; true when one serves the pair. May throw.
    virtual bool SetEngineAndStyle(const std::string& /*pair*/, const std::string& /*style*/) { return true; }
    // At the end of the run.
    virtual void ReleaseEngine() {}
    // 0 or more: result holds the translation; below 0: one of the codes.
    virtual int Translate(const std::string& source, std::int32_t limit, std::string& result) = 0;
    virtual void SetHtmlMode(bool on) = 0;
};

class EngineTextTranslator : public MailTextTranslator {
public:
    static constexpr std::int32_t kPlainTextLimit = 32768;
    static constexpr std::int32_t kHtmlLimit = 131072;

    explicit EngineTextTranslator(MailTranslationEngine& engine) : engine_(engine) {}

    bool TranslateOneText(const std::string& text, std::string& result, bool isHtml) override;
    // One text within the limit; on failure out becomes the report text.
    bool TranslateText(const std::string& source, std::string& out, std::int32_t limit);

private:
    MailTranslationEngine& engine_;
};

// The report text (narrow) that stands for a failed translation with the
// given engine result.
std::string TranslationFailureText(int engineResult);

}  // namespace pennaro
