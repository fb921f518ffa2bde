#include "servers/pop3proxy/Pennaro2000Engine.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "client/framework/engines/EngineConfigurations.h"
#include "client/framework/styles/StylePreferences.h"
#include "engine/common/PreferencesAccessor.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

namespace {

// One translation call in the process at a time.
std::mutex& TranslateLock() {
    static std::mutex lock;
    return lock;
}

// The language pair of the engine's own specification; throws when it
// cannot be had.
std::string PairOfEngine(ITranslationEngine3* engine) {
    ComPtr<IDispatch> specification;
    const HRESULT hr = engine->get_TranslationEngineSpecification(&specification);
    if (FAILED(hr)) throw static_cast<long>(hr);
    if (!specification) throw static_cast<long>(E_POINTER);
    return EngineSpecificationRef(specification.Get()).GetLanguagePairA();
}

}  // namespace

Pennaro2000Engine::Pennaro2000Engine(EngineFinder finder) : finder_(std::move(finder)) {
    if (!finder_) finder_ = FindEngineForConfiguration;
}

Pennaro2000Engine::~Pennaro2000Engine() {
    ReleaseEngine();
}

void Pennaro2000Engine::ReleaseEngine() {
    engine_.Reset();
}

bool Pennaro2000Engine::SetEngineAndStyle(const std::string& pair, const std::string& style) {
    if (engine_) {
        try {
            if (PairOfEngine(engine_.Get()) != pair) ReleaseEngine();
        } catch (...) {
            ReleaseEngine();
        }
    }
    EngineSpecificationRef specification;
    try {
        specification = finder_(pair);
        if (specification.IsEmpty()) {
            ReleaseEngine();
            return false;
        }
        if (!engine_) {
            const ComPtr<IDispatch> made = specification.GetRemoteTranslationEngine();
            // An engine without the interface is no engine to hold.
            if (FAILED(made->QueryInterface(IID_ITranslationEngine3, engine_.AsOutVoid())))
                return true;
        }
    } catch (...) {
        ReleaseEngine();
        throw;
    }
    try {
        const ComPtr<IDispatch> preferences =
            MakeStylePreferences(engine_.Get(), specification.GetFullNameA(), style);
        engine_->put_Preferences(preferences.Get());
    } catch (...) {
        // The engine keeps the preferences it had.
    }
    return true;
}

int Pennaro2000Engine::Translate(const char* source, unsigned capacity, char* destination) {
    std::lock_guard guard(TranslateLock());
    if (source == nullptr || destination == nullptr) return kNoSourceOrDestination;
    if (!engine_) return kNoEngine;
    if (std::strlen(source) > capacity) return kSourceTooLong;
    try {
        const Bstr text(ConvertNarrowToWideAnsi(source));
        Bstr translated;
        if (FAILED(engine_->TranslateOneSentence(text.Get(), &translated)))
            return kTranslationFailed;
        const std::string narrow = ConvertWideToNarrowAnsi(std::u16string(translated.View()));
        if (narrow.size() >= capacity) return kResultTooLong;
        std::memcpy(destination, narrow.c_str(), narrow.size() + 1);
        return static_cast<int>(narrow.size());
    } catch (const std::bad_alloc&) {
        return kTranslationFailed;
    }
}

int Pennaro2000Engine::Translate(const std::string& source, std::int32_t limit,
                                 std::string& result) {
    if (limit <= 0) return kResultTooLong;
    std::vector<char> destination(static_cast<std::size_t>(limit));
    const int code = Translate(source.c_str(), static_cast<unsigned>(limit), destination.data());
    if (code >= 0) result.assign(destination.data(), static_cast<std::size_t>(code));
    return code;
}

void Pennaro2000Engine::SetHtmlMode(bool on) {
    try {
        if (!engine_) return;
        ComPtr<IDispatch> current;
        if (FAILED(engine_->get_Preferences(&current)) || !current) return;
        ComPtr<ITranslationPreferences2> preferences;
        if (FAILED(current->QueryInterface(IID_ITranslationPreferences2, preferences.AsOutVoid())))
            return;
        if (FAILED(preferences->put_Preference(Bstr(u"HTML").Get(), Bstr(on ? u"1" : u"0").Get())))
            return;
        ComPtr<IDispatch> copy;
        if (FAILED(preferences->Clone(&copy)) || !copy) return;
        engine_->put_Preferences(copy.Get());
    } catch (...) {
    }
}

}  // namespace pennaro
