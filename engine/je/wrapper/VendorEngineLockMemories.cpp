// The holder's translation-memory operations: each enters the vendor lock
// again and works on the process's wrapper.
#include "engine/je/wrapper/VendorEngineLock.h"

namespace pennaro::je {

std::u16string VendorEngineLock::GetErrorMessage(std::int32_t code) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->GetErrorMessage(code);
}

std::vector<std::u16string> VendorEngineLock::GetMemoryList() {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->GetPossibleDictionaryNames("DICT_TM");
}

void VendorEngineLock::CreateMemory(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->CreateMemory(location);
}

void VendorEngineLock::RemoveMemory(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->RemoveMemory(location);
}

void VendorEngineLock::ImportMemory(const std::u16string& location, const std::u16string& importFile,
                                    const std::u16string& errorLogFile, IUnknown* progress) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->ImportMemory(location, importFile, errorLogFile, progress);
}

int VendorEngineLock::ExportMemory(const std::u16string& location, const std::u16string& exportFile, int format) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->ExportMemory(location, exportFile, format);
}

void VendorEngineLock::AddMemoryEntry(const std::u16string& source, const std::u16string& target) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->AddMemoryEntry(source, target);
}

void VendorEngineLock::DeleteMemoryEntry(const std::u16string& source, const std::u16string& target) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    wrapper_->DeleteMemoryEntry(source, target);
}

void VendorEngineLock::FindSimilarSentences(const std::u16string& sentence, int minimum, int maximum,
                                            std::vector<std::int32_t>& positions,
                                            std::vector<std::int32_t>& similarities,
                                            std::vector<std::u16string>& sources,
                                            std::vector<std::u16string>& targets) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    positions.clear();
    similarities.clear();
    sources.clear();
    targets.clear();
    DivedezEngineWrapper::SimilarSentences found = wrapper_->FindSimilarSentences(sentence, minimum, maximum);
    positions = std::move(found.positions);
    similarities = std::move(found.similarities);
    sources = std::move(found.sources);
    targets = std::move(found.targets);
}

std::u16string VendorEngineLock::MakeTargetBySimilarSentence(const std::u16string& source,
                                                             const std::u16string& similarSource,
                                                             const std::u16string& similarTarget) {
    std::lock_guard<std::recursive_mutex> nested(VendorLock());
    return wrapper_->MakeTargetBySimilarSentence(source, similarSource, similarTarget);
}

}  // namespace pennaro::je
