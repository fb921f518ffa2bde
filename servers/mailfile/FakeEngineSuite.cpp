#include "servers/mailfile/FakeEngineSuite.h"

#include <algorithm>

namespace pennaro {

EngineSuiteError::EngineSuiteError(std::int32_t type, std::uint32_t result)
    : std::runtime_error("engine suite error " + std::to_string(type)), type_(type), result_(result) {}

std::int32_t FakeEngineSuite::Start(EngineSuiteStartup& out, std::int32_t) {
    if (switches_.startFails) throw EngineSuiteError(EngineSuiteError::kStartFailed, 0x80004005u);
    out.menuTitle = "Pennaro";
    return 0;
}

std::int32_t FakeEngineSuite::SelectLanguagePair(const std::string& pair) {
    selectedPairs.push_back(pair);
    if (pair != "English to Japanese" && pair != "Japanese to English")
        throw EngineSuiteError(EngineSuiteError::kUnknownPair, 0);
    pair_ = pair;
    return 0;
}

std::int32_t FakeEngineSuite::SelectStyle(const std::string& style, bool) {
    selectedStyles.push_back(style);
    const auto& styles = switches_.styles;
    if (std::find(styles.begin(), styles.end(), style) == styles.end()) return kStyleNotOffered;
    style_ = style;
    return 0;
}

std::int32_t FakeEngineSuite::Prepare(bool isHtml) {
    const auto& styles = switches_.styles;
    if (std::find(styles.begin(), styles.end(), style_) == styles.end()) return kStyleNotOffered;
    lastHtml_ = isHtml;
    return 0;
}

void FakeEngineSuite::StartTranslation(const std::string& text, EngineSuiteReceiver& receiver) {
    Terminate();
    texts.push_back(text);
    htmlFlags.push_back(lastHtml_);
    job_ = &receiver;
    if (switches_.stops && texts.size() == 1 && onStop) onStop();
    if (!job_) return;  // the stop ended the job
    if (switches_.neverFinishes) return;
    if (switches_.serverDies) {
        job_ = nullptr;
        receiver.ServerDied();
        return;
    }
    receiver.ReceiveText(0, kFakeTranslationMark + text);
    if (!job_) return;  // the chunk made the receiver end the job
    job_ = nullptr;
    receiver.Finished(!switches_.jobsFail);
}

void FakeEngineSuite::Terminate() {
    if (!job_) return;
    ++terminations;
    EngineSuiteReceiver* job = job_;
    job_ = nullptr;
    job->Finished(false);
}

void FakeEngineSuite::Shutdown() {
    Terminate();
    shutDown = true;
}

bool FakeSwitchesByName(const std::string& name, FakeEngineSuiteSwitches& out) {
    out = {};
    if (name == "fake") return true;
    if (name == "fake-fails") out.jobsFail = true;
    else if (name == "fake-never") out.neverFinishes = true;
    else if (name == "fake-dies") out.serverDies = true;
    else if (name == "fake-stops") out.stops = true;
    else if (name == "fake-nostart") out.startFails = true;
    else if (name == "fake-nostyle") out.styles.clear();
    else return false;
    return true;
}

}  // namespace pennaro
