#pragma once
// The engine suite over the installed engines: the two language pairs
// ("English to Japanese", "Japanese to English") with each pair's current
// translation style, the engine of the current pair (found through the
// engine configurations and the locator, made again when the pair
// changes), the style's preferences given to it for each text, and one
// background job at a time over a text pipe (source, sink and progress in
// one object) whose results go to the receiver.
//
// The current pair and the styles are kept in this program's own settings
// (HKCU ...\PennaroV6\MailFileTranslator\Preferences: "CurrentLanguagePair"
// and "CurrentTranslationStyle_" + pair), read at Start and written at
// Shutdown. A stored style the pair's engine no longer has reads as the
// default style.
//
// Terminate never waits for the job (a receiver may call it from inside a
// result); the job is released before the next one starts, and at Shutdown,
// once its worker has ended (serving the calling thread's messages
// meanwhile, since the worker's last calls may come to its objects).
#include <functional>
#include <map>
#include <string>

#include "client/framework/engines/EngineSpecificationRef.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/prefs/PrefFile.h"
#include "servers/mailfile/EngineSuite.h"

namespace pennaro {

class SuiteTextPipe;

class EngineTranslationSuite : public EngineSuite {
  public:
    // The engine that serves a pair (narrow text); empty when none does.
    using EngineFinder = std::function<EngineSpecificationRef(const std::string& pair)>;

    explicit EngineTranslationSuite(EngineFinder finder = {});
    ~EngineTranslationSuite() override;

    std::int32_t Start(EngineSuiteStartup& out, std::int32_t flags) override;
    std::int32_t SelectLanguagePair(const std::string& pair) override;
    // Style names are UTF-8; the empty name is the engine's default style.
    std::int32_t SelectStyle(const std::string& style, bool makeCurrent) override;
    std::int32_t Prepare(bool isHtml) override;
    void StartTranslation(const std::string& text, EngineSuiteReceiver& receiver) override;
    void Terminate() override;
    void Shutdown() override;

    std::string CurrentPair() const { return pair_; }
    // The pair's current style (UTF-8).
    std::string CurrentStyle(const std::string& pair) const;
    // The engine the texts go to now, or null.
    ITranslationEngine3* Engine() const { return engine_.Get(); }

  private:
    // The pair's stored style names (narrow): the default style first.
    std::vector<std::string> ListStyles(const std::string& pair);
    void EnsureEngine();
    void ApplyStyle(const std::string& style, bool isHtml);
    void ReleaseJob();

    EngineFinder finder_;
    PrefFile prefs_;
    std::string pair_;
    std::map<std::string, std::string> styles_;  // pair -> stored style (narrow)
    ComPtr<ITranslationEngine3> engine_;
    std::string enginePair_;
    std::string engineFullName_;
    ComPtr<IDispatch> preferences_;
    ComPtr<IBackgroundTranslation2> job_;
    ComPtr<ITranslationSource> pipe_;
};

}  // namespace pennaro
