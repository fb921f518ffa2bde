#include "engine/ej/pipeline/PreferencesJobPlanner.h"

#include "engine/common/TranslationErrorHelper.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/ZREJBTranslator.h"
#include "engine/ej/service/LocalPreferences.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/AutomationText.h"

namespace pennaro {
namespace {

constexpr LONG kWarningSeverity = 1;
constexpr LONG kFileNotOpenedCode = 2;

// A rule file the chain could not load, as a warning to the caller. A failing
// report does not stop the translation.
void ReportUnloadedRuleFile(IDispatch* errorInterface, const std::string& path) {
    try {
        Variant file;
        file.vt = VT_BSTR;
        file.bstrVal = Cp932ToBstr(path.c_str());
        ITranslationErrorHelper(errorInterface).LogError(kWarningSeverity, kFileNotOpenedCode, &file);
    } catch (...) {
    }
}

class PlainJobChain : public TranslationJobChain {
  public:
    PlainJobChain(std::shared_ptr<const CoreTables> tables,
                  std::unique_ptr<ZREJBTranslator> chain)
        : tables_(std::move(tables)), chain_(std::move(chain)) {}

    void Run() override { chain_->Run(); }
    void Stop() override { chain_->Stop(); }
    int CharactersDone() override { return chain_->CharactersDone(); }

  private:
    std::shared_ptr<const CoreTables> tables_;
    std::unique_ptr<ZREJBTranslator> chain_;
};

class PreferencesJobPlan : public TranslationJobPlan {
  public:
    PreferencesJobPlan(const TranslationJobInterfaces& interfaces,
                       std::shared_ptr<const TranslationJobSettings> settings)
        : interfaces_(interfaces),
          settings_(std::move(settings)),
          preferences_(interfaces.preferences.Get(), interfaces.errorInterface.Get(),
                       settings_->noSystemDictionaryAllowed),
          prefs_(preferences_.GetDecorePrefs()) {}

    std::vector<MemoryArchiveHandle> Archives() override { return prefs_.archives; }

    // User dictionaries do not answer the locking interface yet: nothing to
    // lock.
    std::vector<UserDictionaryLockingInterface*> UserDictionaryLocks() override { return {}; }

    std::unique_ptr<TranslationJobChain> MakeChain() override {
        if (preferences_.IsHTML() || preferences_.IsSGML()) throw static_cast<long>(E_NOTIMPL);
        const std::string folder =
            settings_->dataFolder.empty() ? ProgramFolder() : settings_->dataFolder;
        std::shared_ptr<const CoreTables> tables =
            SharedCoreTables(CoreDataPaths::InDataFolder(folder));
        IDispatch* errorInterface = interfaces_.errorInterface.Get();
        auto chain = std::make_unique<ZREJBTranslator>(
            preferences_, interfaces_.source.Get(), interfaces_.sink.Get(),
            interfaces_.progress.Get(), prefs_, *tables,
            [errorInterface](const std::string& path) {
                ReportUnloadedRuleFile(errorInterface, path);
            });
        if (settings_->sentencePerChunk) chain->SetSentencePerChunk(true);
        chain->SetOutcomeObserver(settings_->outcomeObserver.get());
        return std::make_unique<PlainJobChain>(std::move(tables), std::move(chain));
    }

  private:
    const TranslationJobInterfaces& interfaces_;
    std::shared_ptr<const TranslationJobSettings> settings_;
    LocalPreferences preferences_;
    DecorePrefs prefs_;
};

}  // namespace

TranslationJobPlanner MakePreferencesJobPlanner(TranslationJobSettings settings) {
    auto shared = std::make_shared<const TranslationJobSettings>(std::move(settings));
    return [shared](const TranslationJobInterfaces& interfaces) {
        return std::unique_ptr<TranslationJobPlan>(
            std::make_unique<PreferencesJobPlan>(interfaces, shared));
    };
}

}  // namespace pennaro
