// The engine's IZRDictionaryInformation: the user's files of every kind by a
// kind code (UserFileOperations.h), and the engine's operations on them. The
// archive kind goes through the engine's ITMAEditing.
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include <new>

#include "platform/com/SafeArray.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/UserFileOperations.h"
#include "platform/com/Bstr.h"
#include "platform/files/SystemErrors.h"

namespace pennaro {
namespace {

HRESULT AnswerText(const std::u16string& text, BSTR* answer) {
    *answer = Bstr(std::u16string_view(text)).Detach();
    return *answer ? S_OK : E_OUTOFMEMORY;
}

// Runs a file operation of the user's files for `name`: E_FAIL for a null
// name, E_INVALIDARG when the operation refused the name.
template <typename Operation>
HRESULT RunFileOperation(BSTR name, INT* errCode, Operation operation) {
    if (name == nullptr) return E_FAIL;
    if (errCode == nullptr) return E_POINTER;
    try {
        const std::optional<INT> result = operation(BstrView(name));
        if (!result) return E_INVALIDARG;
        *errCode = *result;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

HRESULT TranslationEngine::GetErrorMessage(INT errCode, BSTR UILanguage, BSTR* errMsg) {
    if (errMsg == nullptr) return E_POINTER;
    *errMsg = nullptr;
    try {
        const std::optional<std::u16string> text = DictionaryInformationErrorText(errCode, BstrView(UILanguage));
        if (!text) return E_FAIL;
        return AnswerText(*text, errMsg) == S_OK ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TranslationEngine::GetAvailableDictionaries(LONG typeDict, VARIANT* varMangledNameDicts, INT* errCode) {
    if (varMangledNameDicts == nullptr || errCode == nullptr) return E_POINTER;
    SAFEARRAY* array = nullptr;
    try {
        array = MakeNameListArray(ListUserFilesOfKind(typeDict));
    } catch (...) {
        array = nullptr;
    }
    if (array == nullptr) {
        *errCode = kDictionaryListFailed;
        return S_OK;
    }
    varMangledNameDicts->vt = VT_ARRAY | VT_VARIANT;
    varMangledNameDicts->parray = array;
    *errCode = 0;
    return S_OK;
}

HRESULT TranslationEngine::CreateDictionary(LONG typeDict, BSTR dictName, INT* errCode) {
    switch (typeDict) {
        case kUserDictionaryKind: return CreateUserDictionaryFile(dictName, errCode);
        case kMemoryArchiveKind: return CreateDictionary(dictName, errCode);
        case kSentenceEndRuleKind: return CreateSentenceEndRuleFile(dictName, errCode);
        case kPreEditRuleKind: return CreatePreEditRuleFile(dictName, errCode);
        case kPostEditRuleKind: return CreatePostEditRuleFile(dictName, errCode);
        case kLearningDataKind: return CreateLearningFolder(dictName, errCode);
        default: return E_FAIL;
    }
}

HRESULT TranslationEngine::DeleteDictionary(LONG typeDict, BSTR dictName, INT* errCode) {
    switch (typeDict) {
        case kUserDictionaryKind: return DeleteUserDictionaryFile(dictName, errCode);
        case kMemoryArchiveKind: return RemoveDictionary(dictName, errCode);
        case kSentenceEndRuleKind: return DeleteSentenceEndRuleFile(dictName, errCode);
        case kPreEditRuleKind: return DeletePreEditRuleFile(dictName, errCode);
        case kPostEditRuleKind: return DeletePostEditRuleFile(dictName, errCode);
        case kLearningDataKind: return DeleteLearningFolder(dictName, errCode);
        default: return E_FAIL;
    }
}

HRESULT TranslationEngine::RenameDictionary(LONG typeDict, BSTR, BSTR dictOldName, INT* errCode) {
    // Renaming is not offered; a user dictionary this process has open is
    // answered as in use all the same, so a client learns why it stays.
    if (typeDict == kUserDictionaryKind && dictOldName != nullptr && errCode != nullptr) {
        try {
            if (IsUserDictionaryInUse(BstrView(dictOldName))) {
                *errCode = static_cast<INT>(ERROR_SHARING_VIOLATION);
                return S_OK;
            }
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    return E_FAIL;
}

HRESULT TranslationEngine::GetDictionaryFilePath(LONG typeDict, BSTR dictName, BSTR* bstrFullPath) {
    if (bstrFullPath == nullptr) return E_POINTER;
    try {
        return AnswerText(UserFilePathOfKind(typeDict, BstrView(dictName)), bstrFullPath);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngine::GetDictionaryMangledName(LONG typeDict, BSTR dictName, BSTR* bstrMangledName) {
    if (bstrMangledName == nullptr) return E_POINTER;
    try {
        return AnswerText(GetMangledDictionaryName(BstrView(dictName), GetDictionaryFileExtension(typeDict),
                                                   lists_.technicalFiles, lists_.technicalNames),
                          bstrMangledName);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngine::LimitNewFileName(LONG typeDict, INT* nLimit) {
    if (nLimit == nullptr) return E_POINTER;
    *nLimit = NewFileNameLimit(typeDict);
    return S_OK;
}

HRESULT TranslationEngine::IsValidNewFileName(LONG, BSTR, INT* errCode) {
    if (errCode == nullptr) return E_POINTER;
    *errCode = 0;
    return S_OK;
}

HRESULT TranslationEngine::CreateUserDictionaryFile(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode, [](std::u16string_view n) -> std::optional<INT> {
        return pennaro::CreateUserDictionaryFile(n, [](const std::u16string& path) -> HRESULT {
            ComPtr<IDispatch> manager;
            HRESULT hr = browse::DictionaryBrowsingManager::Create(nullptr, &manager);
            if (FAILED(hr)) return hr;
            ComPtr<IDictionaryBrowsing_UDEditing> editing;
            hr = manager->QueryInterface(IID_IDictionaryBrowsing_UDEditing, editing.AsOutVoid());
            if (FAILED(hr)) return hr;
            return editing->CreateNewUserDictionary(Bstr(path).Get());
        });
    });
}

HRESULT TranslationEngine::DeleteUserDictionaryFile(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode, [](std::u16string_view n) -> std::optional<INT> {
        return pennaro::DeleteUserDictionaryFile(n);
    });
}

HRESULT TranslationEngine::CreateLearningFolder(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode, [](std::u16string_view n) { return pennaro::CreateLearningFolder(n); });
}

HRESULT TranslationEngine::DeleteLearningFolder(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode, [](std::u16string_view n) { return pennaro::DeleteLearningFolder(n); });
}

HRESULT TranslationEngine::CreateSentenceEndRuleFile(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode,
                            [](std::u16string_view n) { return CreateRuleFileOfKind(kSentenceEndRuleKind, n); });
}

HRESULT TranslationEngine::DeleteSentenceEndRuleFile(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode,
                            [](std::u16string_view n) { return DeleteRuleFileOfKind(kSentenceEndRuleKind, n); });
}

HRESULT TranslationEngine::CreatePreEditRuleFile(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode,
                            [](std::u16string_view n) { return CreateRuleFileOfKind(kPreEditRuleKind, n); });
}

HRESULT TranslationEngine::DeletePreEditRuleFile(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode,
                            [](std::u16string_view n) { return DeleteRuleFileOfKind(kPreEditRuleKind, n); });
}

HRESULT TranslationEngine::CreatePostEditRuleFile(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode,
                            [](std::u16string_view n) { return CreateRuleFileOfKind(kPostEditRuleKind, n); });
}

HRESULT TranslationEngine::DeletePostEditRuleFile(BSTR name, INT* errCode) {
    return RunFileOperation(name, errCode,
                            [](std::u16string_view n) { return DeleteRuleFileOfKind(kPostEditRuleKind, n); });
}

}  // namespace pennaro
