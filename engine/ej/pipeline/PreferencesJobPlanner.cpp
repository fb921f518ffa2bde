#include "engine/ej/pipeline/PreferencesJobPlanner.h"

#include "engine/common/ContextStrings.h"
#include "engine/common/TranslationErrorHelper.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/SGMLZREJAltTranslator.h"
#include "engine/ej/pipeline/SGMLZREJBTranslator.h"
#include "engine/ej/pipeline/ZREJAltTranslationChain.h"
#include "engine/ej/pipeline/ZREJBTranslator.h"
#include "engine/ej/service/LocalPreferences.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"
#include "platform/interfaces/TranslationCaller.h"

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

// The most strings a start context is read for: the open markup of a place
// in a page, never more than a page's nesting.
class ChainOfJob : public TranslationJobChain {
  public:
    ChainOfJob(std::shared_ptr<const CoreTables> tables,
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
        const std::string folder =
            settings_->dataFolder.empty() ? ProgramFolder() : settings_->dataFolder;
        std::shared_ptr<const CoreTables> tables =
            SharedCoreTables(CoreDataPaths::InDataFolder(folder));
        IDispatch* errorInterface = interfaces_.errorInterface.Get();
        auto warning = [errorInterface](const std::string& path) {
            ReportUnloadedRuleFile(errorInterface, path);
        };
        std::unique_ptr<ZREJBTranslator> chain;
        if (preferences_.IsHTML() || preferences_.IsSGML()) {
            chain = std::make_unique<SGMLZREJBTranslator>(
                preferences_, interfaces_.preferences.Get(),
                ReadContextStrings(interfaces_.startContext.Get()), interfaces_.source.Get(),
                interfaces_.sink.Get(), interfaces_.progress.Get(), prefs_, *tables,
                errorInterface, warning);
        } else {
            chain = std::make_unique<ZREJBTranslator>(
                preferences_, interfaces_.source.Get(), interfaces_.sink.Get(),
                interfaces_.progress.Get(), prefs_, *tables, warning);
        }
        if (settings_->sentencePerChunk) chain->SetSentencePerChunk(true);
        chain->SetOutcomeObserver(settings_->outcomeObserver.get());
        return std::make_unique<ChainOfJob>(std::move(tables), std::move(chain));
    }

    std::unique_ptr<TranslationJobChain> MakeAlternateChain(std::uint32_t selectionStart,
                                                            std::uint32_t selectionEnd,
                                                            IDispatch* context) override {
        const std::string folder =
            settings_->dataFolder.empty() ? ProgramFolder() : settings_->dataFolder;
        std::shared_ptr<const CoreTables> tables =
            SharedCoreTables(CoreDataPaths::InDataFolder(folder));
        const bool markup = preferences_.IsHTML() || preferences_.IsSGML();
        std::unique_ptr<ZREJBTranslator> chain = pennaro::MakeAlternateChain(
            preferences_, interfaces_.preferences.Get(),
            markup ? ReadContextStrings(context, true) : std::vector<std::u16string>{},
            interfaces_.source.Get(), interfaces_.sink.Get(), prefs_, *tables,
            interfaces_.errorInterface.Get(), selectionStart, selectionEnd);
        return std::make_unique<ChainOfJob>(std::move(tables), std::move(chain));
    }

  private:
    const TranslationJobInterfaces& interfaces_;
    std::shared_ptr<const TranslationJobSettings> settings_;
    LocalPreferences preferences_;
    DecorePrefs prefs_;
};

}  // namespace

std::unique_ptr<ZREJBTranslator> MakeAlternateChain(const LocalPreferences& preferences,
                                                    IDispatch* preferencesObject,
                                                    const std::vector<std::u16string>& contextStrings,
                                                    IUnknown* source, IUnknown* sink, const DecorePrefs& prefs,
                                                    const CoreTables& tables, IDispatch* errorInterface,
                                                    std::uint32_t selectionStart, std::uint32_t selectionEnd) {
    if (preferences.IsHTML() || preferences.IsSGML()) {
        return std::make_unique<SGMLZREJAltTranslator>(preferences, preferencesObject, contextStrings, source,
                                                       sink, nullptr, prefs, tables, errorInterface,
                                                       selectionStart, selectionEnd);
    }
    return std::make_unique<ZREJAltTranslationChain>(preferences, source, sink, nullptr, prefs, tables,
                                                     selectionStart, selectionEnd);
}

TranslationJobPlanner MakePreferencesJobPlanner(TranslationJobSettings settings) {
    auto shared = std::make_shared<const TranslationJobSettings>(std::move(settings));
    return [shared](const TranslationJobInterfaces& interfaces) {
        return std::unique_ptr<TranslationJobPlan>(
            std::make_unique<PreferencesJobPlan>(interfaces, shared));
    };
}

}  // namespace pennaro
