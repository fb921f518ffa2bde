// The engine's ITMAEditing: the user's translation-memory archive files
// (MemoryArchiveFiles.h). Results of file operations go to errCode; a null
// name is E_FAIL. The entry-level methods are not offered by this engine.
#include <new>

#include "platform/com/SafeArray.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/MemoryArchiveFiles.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr INT kListFailed = 1;

// One archive file operation by name: its code goes to errCode.
template <class Operation>
HRESULT RunArchiveOperation(BSTR dictName, INT* errCode, Operation operation) {
    if (dictName == nullptr) return E_FAIL;
    if (errCode == nullptr) return E_POINTER;
    try {
        *errCode = static_cast<INT>(operation(BstrView(dictName)));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

HRESULT TranslationEngine::GetErrorMessage(INT, BSTR* errMsg) {
    if (errMsg == nullptr) return E_POINTER;
    *errMsg = SysAllocString(u"");
    return *errMsg ? S_OK : E_OUTOFMEMORY;
}

HRESULT TranslationEngine::GetDictionariesList(VARIANT* varDicts, INT* errCode) {
    if (varDicts == nullptr || errCode == nullptr) return E_POINTER;
    SAFEARRAY* array = nullptr;
    try {
        array = MakeNameListArray(ListMemoryArchives());
    } catch (...) {
        array = nullptr;
    }
    if (array == nullptr) {
        // What the caller's VARIANT held stays.
        *errCode = kListFailed;
        return S_OK;
    }
    varDicts->vt = VT_ARRAY | VT_VARIANT;
    varDicts->parray = array;
    *errCode = 0;
    return S_OK;
}

HRESULT TranslationEngine::CreateDictionary(BSTR dictName, INT* errCode) {
    return RunArchiveOperation(dictName, errCode, [](auto name) { return CreateMemoryArchive(name); });
}

HRESULT TranslationEngine::RemoveDictionary(BSTR dictName, INT* errCode) {
    return RunArchiveOperation(dictName, errCode, [](auto name) { return RemoveMemoryArchive(name); });
}

HRESULT TranslationEngine::GetFullPath(BSTR fname, BSTR* fullpath, INT* errCode) {
    if (fname == nullptr) return E_FAIL;
    if (fullpath == nullptr || errCode == nullptr) return E_POINTER;
    try {
        const std::string path = MemoryArchivePath(BstrView(fname));
        *fullpath = Bstr(std::u16string_view(ConvertCp932ToWideString(path.c_str()))).Detach();
        if (*fullpath == nullptr) return E_OUTOFMEMORY;
        *errCode = 0;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngine::Import(BSTR, BSTR, BSTR, IDispatch*, INT*) { return E_NOTIMPL; }
HRESULT TranslationEngine::Export(BSTR, BSTR, INT, INT*, INT*) { return E_NOTIMPL; }
HRESULT TranslationEngine::AddEntry(BSTR, BSTR, BSTR, INT*) { return E_NOTIMPL; }
HRESULT TranslationEngine::DelEntry(BSTR, BSTR, BSTR, INT*) { return E_NOTIMPL; }
HRESULT TranslationEngine::FindSimilarSentences(BSTR, INT, INT, VARIANT*, VARIANT*, VARIANT*, VARIANT*, INT*) {
    return E_NOTIMPL;
}
HRESULT TranslationEngine::MakeTargetBySim(BSTR, BSTR, BSTR, BSTR*, INT*) { return E_NOTIMPL; }

}  // namespace pennaro
