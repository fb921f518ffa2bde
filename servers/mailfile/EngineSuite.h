#pragma once
// The engine suite a mail translation runs over: it starts the engine side,
// keeps the current language pair and its translation style, prepares the
// engine for plain text or HTML and runs one asynchronous translation job at
// a time whose results come back to a receiver. Texts are UTF-8.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pennaro {

// The suite's failure: an error type and the failing result code (0 when
// there is none).
class EngineSuiteError : public std::runtime_error {
public:
    static constexpr std::int32_t kStartFailed = 101;
    static constexpr std::int32_t kUnknownPair = 102;
    static constexpr std::int32_t kEngineMissing = 103;
    static constexpr std::int32_t kCallFailed = 998;
    static constexpr std::int32_t kNoEngine = 999;

    EngineSuiteError(std::int32_t type, std::uint32_t result);
    std::int32_t ErrType() const { return type_; }
    std::uint32_t HResult() const { return result_; }

private:
    std::int32_t type_;
    std::uint32_t result_;
};

// What the suite's start hands back; the mail translator reads none of it
// after the start.
struct EngineSuiteStartup {
    std::string menuTitle;
    bool multiMenu = false;
    bool translationStyles = false;
    bool preferences = false;
};

// Receives the results of a job, on any thread.
class EngineSuiteReceiver {
public:
    virtual ~EngineSuiteReceiver() = default;
    // A chunk of translated text.
    virtual void ReceiveText(std::int32_t ignored, const std::string& chunk) = 0;
    // The end of the job, once, also after Terminate.
    virtual void Finished(bool success) = 0;
    // The job's server went away: no Finished will come.
    virtual void ServerDied() = 0;
};

class EngineSuite {
public:
    static constexpr std::int32_t kStyleNotOffered = 4;

    virtual ~EngineSuite() = default;
    // 0 when ready. Throws EngineSuiteError.
    virtual std::int32_t Start(EngineSuiteStartup& out, std::int32_t flags) = 0;
    // Throws EngineSuiteError(kUnknownPair) for a pair the suite lacks.
    virtual std::int32_t SelectLanguagePair(const std::string& pair) = 0;
    // 0, or kStyleNotOffered when the pair's engine lacks the style.
    virtual std::int32_t SelectStyle(const std::string& style, bool makeCurrent) = 0;
    // 0, or kStyleNotOffered; the engine made ready with its "HTML"
    // preference. Throws EngineSuiteError.
    virtual std::int32_t Prepare(bool isHtml) = 0;
    // Ends a running job, then starts one on text; returns at once.
    // Throws EngineSuiteError.
    virtual void StartTranslation(const std::string& text, EngineSuiteReceiver& receiver) = 0;
    // Asks the running job to end (its Finished still comes); nothing
    // without a job.
    virtual void Terminate() = 0;
    // Ends the job, stores the pair and styles, releases the engine.
    virtual void Shutdown() = 0;
};

}  // namespace pennaro
