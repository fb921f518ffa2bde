#include "engine/ej/learning/CompiledLearningInterface.h"

#include "engine/ej/learning/LearningKey.h"
#include "engine/ej/learning/StatsFile.h"
#include "engine/ej/learning/StatsFileRegistry.h"

namespace pennaro {

Dictionary_EX_70Compiled_LearningInterface_Helper::
    ~Dictionary_EX_70Compiled_LearningInterface_Helper() {
    std::lock_guard guard(lock_);
    Release();
}

void Dictionary_EX_70Compiled_LearningInterface_Helper::Release() {
    StatsFile* store = store_;
    store_ = nullptr;
    if (store != nullptr) StatsFileRegistry::Instance().Release(store);
}

void Dictionary_EX_70Compiled_LearningInterface_Helper::ClearAll() {
    std::lock_guard guard(lock_);
    if (store_ != nullptr) store_->ClearAll();
}

bool Dictionary_EX_70Compiled_LearningInterface_Helper::GetLearned(const FinePOS_EX& finePOS,
                                                                   const Paraphrase_EX& paraphrase,
                                                                   float* value) {
    std::lock_guard guard(lock_);
    if (store_ == nullptr) return false;
    return store_->GetLearned(MakeLearningKey(finePOS, paraphrase), value);
}

void Dictionary_EX_70Compiled_LearningInterface_Helper::Forget(const FinePOS_EX& finePOS,
                                                               const Paraphrase_EX& paraphrase) {
    std::lock_guard guard(lock_);
    if (store_ != nullptr) store_->Forget(MakeLearningKey(finePOS, paraphrase));
}

void Dictionary_EX_70Compiled_LearningInterface_Helper::SetLearned(const FinePOS_EX& finePOS,
                                                                   const Paraphrase_EX& paraphrase,
                                                                   float value) {
    std::lock_guard guard(lock_);
    if (store_ != nullptr) store_->SetLearned(MakeLearningKey(finePOS, paraphrase), value);
}

bool Dictionary_EX_70Compiled_LearningInterface_Helper::IsActive() {
    std::lock_guard guard(lock_);
    return store_ != nullptr;
}

void Dictionary_EX_70Compiled_LearningInterface_Helper::AttachLearningFile(const char* path) {
    AttachLearningFileWithDictionary(path, Dictionary_EX());
}

void Dictionary_EX_70Compiled_LearningInterface_Helper::AttachLearningFileWithDictionary(
    const char* path, const Dictionary_EX& dictionary) {
    std::lock_guard guard(lock_);
    Release();
    if (path == nullptr || *path == '\0') return;
    store_ = StatsFileRegistry::Instance().FindOrOpen(path, dictionary);
}

bool Dictionary_EX_70Compiled_LearningInterface_Helper::LockedElsewhere() {
    std::lock_guard guard(lock_);
    return store_ != nullptr && store_->LockedElsewhere();
}

void Dictionary_EX_70Compiled_LearningInterface_Helper::Flush() {
    std::lock_guard guard(lock_);
    if (store_ != nullptr) store_->Flush();
}

}  // namespace pennaro
