// Translation memories through the translation library: making, removing,
// importing and exporting them, their pairs, similar sentences and targets
// made from them, and the library's error texts.
#include <cstdio>

#include "engine/common/SentenceAlignment.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/files/PathHelpers.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je {
namespace {

std::u16string Wide(const char* cp932) {
    return cp932 == nullptr ? std::u16string() : ConvertCp932ToWideString(cp932);
}
std::string Narrow(std::u16string_view text) { return ConvertWideToNarrowAnsi(std::u16string(text)); }
std::string BaseNameOf(const std::u16string& location) { return Narrow(DictionaryStem(location)); }

// A failing progress call ends the import with its HRESULT.
void Progress(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

}  // namespace

std::u16string DivedezEngineWrapper::GetErrorMessage(std::int32_t code) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    return Wide(library_->Calls().mt_get_err_msg(code));
}

void DivedezEngineWrapper::CreateMemory(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    Check(library_->Calls().mt_tm_create_new_dic(VMT_CONTEXT, BaseNameOf(location).c_str()));
}

void DivedezEngineWrapper::RemoveMemory(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    if (memoryFolder_.empty()) return;
    const std::string stem = JoinPath(memoryFolder_, ConvertWideToNarrow(DictionaryStem(location), kCodePageUtf8));
    for (const char* extension : {".tmd", ".tmd2", ".tmd3", ".tmd4"}) std::remove((stem + extension).c_str());
}

void DivedezEngineWrapper::ImportMemory(const std::u16string& location, const std::u16string& importFile,
                                        const std::u16string& errorLogFile, IUnknown* progress) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const VendorEntryPoints& c = library_->Calls();
    ComPtr<ISimpleTranslationProgress> notes;
    if (progress != nullptr) progress->QueryInterface(IidOf<ISimpleTranslationProgress>(), notes.AsOutVoid());
    // Every progress call goes through the interface asked for: an object
    // without it fails each with E_NOINTERFACE.
    auto note = [&](auto call) { Progress(notes ? call(notes.Get()) : E_NOINTERFACE); };
    Check(c.mt_tm_file_init(VMT_CONTEXT, 0, Narrow(importFile).c_str(), BaseNameOf(location).c_str(),
                            Narrow(errorLogFile).c_str()));
    auto failed = [&]() {
        const std::int32_t code = c.mt_get_last_error(VMT_CONTEXT);
        if (notes) notes->Done(0);
        throw DivedezError(code);
    };
    try {
        if (progress != nullptr) {
            FLOAT seconds = 0;
            note([&](ISimpleTranslationProgress* p) { return p->get_NotificationFrequency(&seconds); });
        }
        for (std::int32_t done = 0; done == 0;) {
            if (c.mt_tm_file_process_data(VMT_CONTEXT, 1, &done) != 0) failed();
            if (progress != nullptr) note([](ISimpleTranslationProgress* p) { return p->NoteBytesProcessed(1); });
        }
    } catch (long) {
        // The import ends here; the library's is closed so its files are free.
        c.mt_tm_file_close(VMT_CONTEXT);
        throw;
    }
    if (c.mt_tm_file_close(VMT_CONTEXT) != 0) failed();
    if (progress != nullptr) note([](ISimpleTranslationProgress* p) { return p->Done(1); });
}

int DivedezEngineWrapper::ExportMemory(const std::u16string& location, const std::u16string& exportFile,
                                       int format) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    int count = 0;
    Check(library_->Calls().mt_tm_dump(VMT_CONTEXT, BaseNameOf(location).c_str(), Narrow(exportFile).c_str(), format,
                                       &count));
    return count;
}

void DivedezEngineWrapper::AddMemoryEntry(const std::u16string& source, const std::u16string& target) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    Check(library_->Calls().mt_tm_add(VMT_CONTEXT, Narrow(source).c_str(), Narrow(target).c_str()));
}

void DivedezEngineWrapper::DeleteMemoryEntry(const std::u16string& source, const std::u16string& target) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    Check(library_->Calls().mt_tm_del(VMT_CONTEXT, Narrow(source).c_str(), Narrow(target).c_str()));
}

DivedezEngineWrapper::SimilarSentences DivedezEngineWrapper::FindSimilarSentences(const std::u16string& sentence,
                                                                                  int minimum, int maximum) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    SimilarSentences found;
    const std::string narrow = Narrow(sentence);
    for (int i = 0; i < maximum; ++i) {
        VendorSimilarSentence record{};
        Check(library_->Calls().mt_tm_find_str_ex(VMT_CONTEXT, i == 0 ? 0 : 1, minimum, narrow.c_str(), &record));
        if (record.similarity == 0) break;
        found.positions.push_back(static_cast<std::int32_t>(MemoryDictionaryId(record.memoryName ? record.memoryName : "")));
        found.similarities.push_back(record.similarity);
        found.sources.push_back(Wide(record.source));
        found.targets.push_back(Wide(record.target));
    }
    return found;
}

std::u16string DivedezEngineWrapper::MakeTargetBySimilarSentence(const std::u16string& source,
                                                                 const std::u16string& similarSource,
                                                                 const std::u16string& similarTarget) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const char* made = nullptr;
    Check(library_->Calls().mt_tm_make_tgt(VMT_CONTEXT, Narrow(source).c_str(), &made, Narrow(similarSource).c_str(),
                                           Narrow(similarTarget).c_str()));
    if (made == nullptr || *made == '\0') return similarTarget;
    return Wide(made);
}

}  // namespace pennaro::je
