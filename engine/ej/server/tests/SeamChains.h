#pragma once
// Job planners for the engine tests that need no linguistic data: the chain
// reads the whole source and writes each chunk as "[chunk]" (a NUL read as a
// blank), and throws when a chunk holds "FAIL" (after writing the text before
// it). The planner records the interfaces each job was started with.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/pipeline/BackgroundTranslation.h"
#include "platform/com/Bstr.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::testing {

// The text the bracket chain makes of its chunks.
inline std::u16string Bracketed(std::u16string_view chunk) {
    std::u16string out = u"[";
    for (char16_t c : chunk) out += c == 0 ? u' ' : c;
    return out + u"]";
}

struct SeamLog {
    std::mutex lock;
    std::vector<IDispatch*> preferencesSeen;  // identities only, never called
    std::vector<IDispatch*> errorInterfacesSeen;
    std::vector<std::u16string> dictionariesSeen;  // Dictionary_0 of each job
    std::atomic<int> jobs{0};

    void Note(const TranslationJobInterfaces& in) {
        const std::u16string first = PreferencesAccessor(in.preferences.Get()).GetPreferenceW(u"Dictionary_0");
        std::lock_guard hold(lock);
        preferencesSeen.push_back(in.preferences.Get());
        errorInterfacesSeen.push_back(in.errorInterface.Get());
        dictionariesSeen.push_back(first);
        ++jobs;
    }
};

class BracketChain : public TranslationJobChain {
  public:
    explicit BracketChain(const TranslationJobInterfaces& in) {
        in.source->QueryInterface(IID_ITranslationSource, source_.AsOutVoid());
        in.sink->QueryInterface(IID_ITranslationSink, sink_.AsOutVoid());
    }
    void Run() override {
        for (;;) {
            Bstr text;
            const HRESULT hr = source_->ReadCharacters(&text);
            if (FAILED(hr)) throw static_cast<long>(hr);
            if (text.Length() == 0) return;
            const std::u16string_view chunk = text.View();
            const std::size_t fail = chunk.find(u"FAIL");
            const std::u16string out = Bracketed(chunk.substr(0, fail));
            sink_->WriteCharacters(Bstr(out).Get());
            done_ += static_cast<int>(chunk.size());
            if (fail != std::u16string_view::npos) throw static_cast<long>(E_UNEXPECTED);
        }
    }
    void Stop() override {}
    int CharactersDone() override { return done_; }

  private:
    ComPtr<ITranslationSource> source_;
    ComPtr<ITranslationSink> sink_;
    std::atomic<int> done_{0};
};

class BracketPlan : public TranslationJobPlan {
  public:
    explicit BracketPlan(const TranslationJobInterfaces& in) : in_(in) {}
    std::unique_ptr<TranslationJobChain> MakeChain() override {
        return std::make_unique<BracketChain>(in_);
    }

  private:
    TranslationJobInterfaces in_;
};

inline TranslationJobPlanner BracketPlanner(SeamLog& log) {
    return [&log](const TranslationJobInterfaces& in) -> std::unique_ptr<TranslationJobPlan> {
        log.Note(in);
        return std::make_unique<BracketPlan>(in);
    };
}

}  // namespace pennaro::testing
