#pragma once
// The bodies of the J-to-E engine object's two user-file interfaces: memory
// editing (ITMAEditing) and dictionary information (IZRDictionaryInformation).
// Each method has the interface method's own signature, so the engine object
// forwards to it; the engine's current preferences come from the callback
// given. Methods with an errCode follow WithJeErrorCode (JeUserFiles.h);
// out arguments other than errCode are written only on success; a null BSTR
// is the empty text.
#include <functional>
#include <mutex>

#include "engine/je/service/JeUserFiles.h"
#include "platform/com/AutomationTypes.h"
#include "platform/com/ComPtr.h"

namespace pennaro::je {

using JePreferencesSource = std::function<ComPtr<IDispatch>()>;

class JeTmaEditing {
  public:
    explicit JeTmaEditing(JePreferencesSource enginePreferences) : enginePreferences_(std::move(enginePreferences)) {}

    HRESULT GetErrorMessage(INT errCode, BSTR* errMsg);
    HRESULT GetDictionariesList(VARIANT* varDicts, INT* errCode);
    HRESULT CreateDictionary(BSTR dictName, INT* errCode);
    HRESULT RemoveDictionary(BSTR dictName, INT* errCode);
    HRESULT Import(BSTR dictName, BSTR importFile, BSTR errLogFile, IDispatch* dispProgress, INT* errCode);
    HRESULT Export(BSTR dictName, BSTR exportFile, INT dumpFormat, INT* dumpItems, INT* errCode);
    // An empty name gives errCode 311; a name without ".MQMJE" gets it.
    HRESULT AddEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode);
    HRESULT DelEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode);
    HRESULT FindSimilarSentences(BSTR srcText, INT nMinSim, INT nMax, VARIANT* varDictNames, VARIANT* varSims,
                                 VARIANT* varSimSrcs, VARIANT* varSimTgts, INT* errCode);
    HRESULT MakeTargetBySim(BSTR srcText, BSTR srcSimText, BSTR trgSimText, BSTR* trgText, INT* errCode);
    // Not offered: E_NOTIMPL.
    HRESULT GetFullPath(BSTR fname, BSTR* fullpath, INT* errCode);

  private:
    // AddEntry and DelEntry: a lock on a copy listing only the memory.
    template <typename Change>
    HRESULT ChangeEntry(BSTR dictName, INT* errCode, Change change);

    JePreferencesSource enginePreferences_;
};

class JeDictionaryInformation {
  public:
    explicit JeDictionaryInformation(JePreferencesSource enginePreferences)
        : enginePreferences_(std::move(enginePreferences)) {}

    // The text of the last name check's own result (which is then
    // forgotten), else the library's text of the code.
    HRESULT GetErrorMessage(INT errCode, BSTR UILanguage, BSTR* errMsg);
    HRESULT GetAvailableDictionaries(LONG typeDict, VARIANT* varMangledNameDicts, INT* errCode);
    HRESULT CreateDictionary(LONG typeDict, BSTR dictName, INT* errCode);
    HRESULT DeleteDictionary(LONG typeDict, BSTR dictName, INT* errCode);
    // Not offered: E_FAIL.
    HRESULT RenameDictionary(LONG typeDict, BSTR dictNewName, BSTR dictOldName, INT* errCode);
    HRESULT GetDictionaryFilePath(LONG typeDict, BSTR dictName, BSTR* bstrFullPath);
    HRESULT GetDictionaryMangledName(LONG typeDict, BSTR dictName, BSTR* bstrMangledName);
    HRESULT LimitNewFileName(LONG typeDict, INT* nLimit);
    // Also kept as this object's last name-check result.
    HRESULT IsValidNewFileName(LONG typeDict, BSTR prettyName, INT* errCode);

  private:
    JePreferencesSource enginePreferences_;
    // One client's object never sees another's check.
    std::mutex checkLock_;
    INT lastCheck_ = 0;
};

}  // namespace pennaro::je
