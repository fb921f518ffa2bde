#include "engine/je/service/JeUserFileInterfaces.h"

#include "engine/common/DictionaryLocationNames.h"
#include "engine/je/wrapper/JeDictionaryInformationFiles.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/files/SystemErrors.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je {
namespace {

constexpr INT kEmptyMemoryName = 311;

std::u16string Text(BSTR text) { return std::u16string(BstrView(text)); }

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

BSTR NewBstr(std::u16string_view text) {
    BSTR made = Bstr(text).Detach();
    if (made == nullptr) throw static_cast<long>(E_OUTOFMEMORY);
    return made;
}

// A VT_ARRAY | VT_I4 value of the numbers, lower bound 0.
void NumberList(const std::vector<std::int32_t>& numbers, VARIANT& out) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(numbers.size()));
    if (array == nullptr) throw static_cast<long>(E_OUTOFMEMORY);
    for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i) {
        LONG value = numbers[static_cast<std::size_t>(i)];
        if (const HRESULT hr = SafeArrayPutElement(array, &i, &value); FAILED(hr)) {
            SafeArrayDestroy(array);
            throw static_cast<long>(hr);
        }
    }
    out.vt = VT_ARRAY | VT_I4;
    out.parray = array;
}

void NameList(const std::vector<std::u16string>& names, VARIANT& out) {
    VARIANT made{};
    ThrowIfFailed(MakeNameListVariant(names, &made));
    out = made;
}

// A memory named for AddEntry and DelEntry: with ".MQMJE" unless it ends so.
std::u16string MemoryLocationOf(std::u16string name) {
    if (!HasExtension(name, u".MQMJE")) name += u".MQMJE";
    return name;
}

}  // namespace

HRESULT JeTmaEditing::GetErrorMessage(INT errCode, BSTR* errMsg) {
    if (errMsg == nullptr) return E_POINTER;
    try {
        VendorEngineLock lock(enginePreferences_().Get());
        *errMsg = NewBstr(lock.GetErrorMessage(errCode));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT JeTmaEditing::GetDictionariesList(VARIANT* varDicts, INT* errCode) {
    if (varDicts == nullptr) return E_POINTER;
    return WithJeErrorCode(errCode, [&] {
        VendorEngineLock lock(enginePreferences_().Get());
        NameList(JeFileLocations(lock.GetMemoryList(), u".MQMJE", ReadBuiltInDictionaryNames()), *varDicts);
    });
}

HRESULT JeTmaEditing::CreateDictionary(BSTR dictName, INT* errCode) {
    return WithJeErrorCode(errCode, [&] {
        VendorEngineLock lock(JePreferencesCopy(enginePreferences_().Get(), {}).Get());
        lock.CreateMemory(Text(dictName));
    });
}

HRESULT JeTmaEditing::RemoveDictionary(BSTR dictName, INT* errCode) {
    return WithJeErrorCode(errCode, [&] {
        VendorEngineLock lock(JePreferencesCopy(enginePreferences_().Get(), {}).Get());
        lock.RemoveMemory(Text(dictName));
    });
}

HRESULT JeTmaEditing::Import(BSTR dictName, BSTR importFile, BSTR errLogFile, IDispatch* dispProgress,
                             INT* errCode) {
    return WithJeErrorCode(errCode, [&] {
        VendorEngineLock lock(JePreferencesCopy(enginePreferences_().Get(), {}).Get());
        lock.ImportMemory(Text(dictName), Text(importFile), Text(errLogFile), dispProgress);
    });
}

HRESULT JeTmaEditing::Export(BSTR dictName, BSTR exportFile, INT dumpFormat, INT* dumpItems, INT* errCode) {
    if (dumpItems == nullptr) return E_POINTER;
    return WithJeErrorCode(errCode, [&] {
        VendorEngineLock lock(JePreferencesCopy(enginePreferences_().Get(), {}).Get());
        *dumpItems = lock.ExportMemory(Text(dictName), Text(exportFile), dumpFormat);
    });
}

template <typename Change>
HRESULT JeTmaEditing::ChangeEntry(BSTR dictName, INT* errCode, Change change) {
    if (errCode == nullptr) return E_POINTER;
    if (BstrView(dictName).empty()) {
        *errCode = kEmptyMemoryName;
        return S_OK;
    }
    return WithJeErrorCode(errCode, [&] {
        VendorEngineLock lock(
            JePreferencesCopy(enginePreferences_().Get(), {MemoryLocationOf(Text(dictName))}).Get());
        change(lock);
    });
}

HRESULT JeTmaEditing::AddEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode) {
    return ChangeEntry(dictName, errCode, [&](VendorEngineLock& lock) { lock.AddMemoryEntry(Text(srcText), Text(trgText)); });
}

HRESULT JeTmaEditing::DelEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode) {
    return ChangeEntry(dictName, errCode,
                       [&](VendorEngineLock& lock) { lock.DeleteMemoryEntry(Text(srcText), Text(trgText)); });
}

HRESULT JeTmaEditing::FindSimilarSentences(BSTR srcText, INT nMinSim, INT nMax, VARIANT* varDictNames,
                                           VARIANT* varSims, VARIANT* varSimSrcs, VARIANT* varSimTgts,
                                           INT* errCode) {
    if (!varDictNames || !varSims || !varSimSrcs || !varSimTgts) return E_POINTER;
    return WithJeErrorCode(errCode, [&] {
        std::vector<std::int32_t> positions, similarities;
        std::vector<std::u16string> sources, targets;
        {
            VendorEngineLock lock(enginePreferences_().Get());
            lock.FindSimilarSentences(Text(srcText), nMinSim, nMax, positions, similarities, sources, targets);
        }
        // All four made before any is handed out.
        VARIANT made[4] = {};
        try {
            NumberList(positions, made[0]);
            NumberList(similarities, made[1]);
            NameList(sources, made[2]);
            NameList(targets, made[3]);
        } catch (...) {
            for (VARIANT& v : made) VariantClear(&v);
            throw;
        }
        *varDictNames = made[0];
        *varSims = made[1];
        *varSimSrcs = made[2];
        *varSimTgts = made[3];
    });
}

HRESULT JeTmaEditing::MakeTargetBySim(BSTR srcText, BSTR srcSimText, BSTR trgSimText, BSTR* trgText,
                                      INT* errCode) {
    if (trgText == nullptr) return E_POINTER;
    return WithJeErrorCode(errCode, [&] {
        VendorEngineLock lock(enginePreferences_().Get());
        *trgText = NewBstr(lock.MakeTargetBySimilarSentence(Text(srcText), Text(srcSimText), Text(trgSimText)));
    });
}

HRESULT JeTmaEditing::GetFullPath(BSTR, BSTR*, INT*) { return E_NOTIMPL; }

HRESULT JeDictionaryInformation::GetErrorMessage(INT errCode, BSTR UILanguage, BSTR* errMsg) {
    if (errMsg == nullptr) return E_POINTER;
    try {
        bool checked = false;
        {
            std::lock_guard<std::mutex> hold(checkLock_);
            if (errCode == lastCheck_) {
                lastCheck_ = 0;
                checked = true;
            }
        }
        if (checked) {
            std::optional<std::u16string> text;
            if ((errCode & kJeNameHasBadCharacter) != 0) {
                text = JeNameCheckText(errCode, BstrView(UILanguage));
            } else if (const char16_t* system = SystemErrorText(static_cast<DWORD>(errCode))) {
                text = std::u16string(system);
            }
            if (!text) return E_FAIL;
            *errMsg = NewBstr(*text);
            return S_OK;
        }
        VendorEngineLock lock(enginePreferences_().Get());
        *errMsg = NewBstr(lock.GetErrorMessage(errCode));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT JeDictionaryInformation::GetAvailableDictionaries(LONG typeDict, VARIANT* varMangledNameDicts,
                                                          INT* errCode) {
    if (varMangledNameDicts == nullptr) return E_POINTER;
    return WithJeErrorCode(errCode, [&] {
        NameList(ListJeUserFiles(typeDict, enginePreferences_().Get()), *varMangledNameDicts);
    });
}

HRESULT JeDictionaryInformation::CreateDictionary(LONG typeDict, BSTR dictName, INT* errCode) {
    return CreateJeUserFile(typeDict, dictName, enginePreferences_().Get(), errCode);
}

HRESULT JeDictionaryInformation::DeleteDictionary(LONG typeDict, BSTR dictName, INT* errCode) {
    return DeleteJeUserFile(typeDict, dictName, enginePreferences_().Get(), errCode);
}

HRESULT JeDictionaryInformation::RenameDictionary(LONG, BSTR, BSTR, INT*) { return E_FAIL; }

HRESULT JeDictionaryInformation::GetDictionaryFilePath(LONG typeDict, BSTR dictName, BSTR* bstrFullPath) {
    if (bstrFullPath == nullptr) return E_POINTER;
    try {
        const std::optional<std::string> path = JeRuleFilePath(typeDict, BstrView(dictName));
        *bstrFullPath = NewBstr(path ? ConvertNarrowToWide(*path, kCodePageUtf8) : std::u16string());
        return S_OK;
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT JeDictionaryInformation::GetDictionaryMangledName(LONG typeDict, BSTR dictName, BSTR* bstrMangledName) {
    if (bstrMangledName == nullptr) return E_POINTER;
    try {
        *bstrMangledName = NewBstr(JeMangledName(typeDict, BstrView(dictName)));
        return S_OK;
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT JeDictionaryInformation::LimitNewFileName(LONG typeDict, INT* nLimit) {
    if (nLimit == nullptr) return E_POINTER;
    *nLimit = JeNewFileNameLimit(typeDict);
    return S_OK;
}

HRESULT JeDictionaryInformation::IsValidNewFileName(LONG typeDict, BSTR prettyName, INT* errCode) {
    if (errCode == nullptr) return E_POINTER;
    const INT result = CheckJeNewFileName(typeDict, BstrView(prettyName));
    std::lock_guard<std::mutex> hold(checkLock_);
    lastCheck_ = result;
    *errCode = result;
    return S_OK;
}

}  // namespace pennaro::je
