// The engine's ITMAEditing and IZRDictionaryInformation: each method handed
// to its body (JeUserFileInterfaces.h), which reads the engine's current
// preferences when called.
#include "engine/je/service/TranslationEngine.h"

namespace pennaro::je {

HRESULT TranslationEngine::GetErrorMessage(INT errCode, BSTR* errMsg) {
    return memories_.GetErrorMessage(errCode, errMsg);
}

HRESULT TranslationEngine::GetDictionariesList(VARIANT* varDicts, INT* errCode) {
    return memories_.GetDictionariesList(varDicts, errCode);
}

HRESULT TranslationEngine::CreateDictionary(BSTR dictName, INT* errCode) {
    return memories_.CreateDictionary(dictName, errCode);
}

HRESULT TranslationEngine::RemoveDictionary(BSTR dictName, INT* errCode) {
    return memories_.RemoveDictionary(dictName, errCode);
}

HRESULT TranslationEngine::Import(BSTR dictName, BSTR importFile, BSTR errLogFile, IDispatch* dispProgress,
                                  INT* errCode) {
    return memories_.Import(dictName, importFile, errLogFile, dispProgress, errCode);
}

HRESULT TranslationEngine::Export(BSTR dictName, BSTR exportFile, INT dumpFormat, INT* dumpItems, INT* errCode) {
    return memories_.Export(dictName, exportFile, dumpFormat, dumpItems, errCode);
}

HRESULT TranslationEngine::AddEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode) {
    return memories_.AddEntry(dictName, srcText, trgText, errCode);
}

HRESULT TranslationEngine::DelEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode) {
    return memories_.DelEntry(dictName, srcText, trgText, errCode);
}

HRESULT TranslationEngine::FindSimilarSentences(BSTR srcText, INT nMinSim, INT nMax, VARIANT* varDictNames,
                                                VARIANT* varSims, VARIANT* varSimSrcs, VARIANT* varSimTgts,
                                                INT* errCode) {
    return memories_.FindSimilarSentences(srcText, nMinSim, nMax, varDictNames, varSims, varSimSrcs, varSimTgts,
                                          errCode);
}

HRESULT TranslationEngine::MakeTargetBySim(BSTR srcText, BSTR srcSimText, BSTR trgSimText, BSTR* trgText,
                                           INT* errCode) {
    return memories_.MakeTargetBySim(srcText, srcSimText, trgSimText, trgText, errCode);
}

HRESULT TranslationEngine::GetFullPath(BSTR fname, BSTR* fullpath, INT* errCode) {
    return memories_.GetFullPath(fname, fullpath, errCode);
}

HRESULT TranslationEngine::GetErrorMessage(INT errCode, BSTR UILanguage, BSTR* errMsg) {
    return userFiles_.GetErrorMessage(errCode, UILanguage, errMsg);
}

HRESULT TranslationEngine::GetAvailableDictionaries(LONG typeDict, VARIANT* varMangledNameDicts, INT* errCode) {
    return userFiles_.GetAvailableDictionaries(typeDict, varMangledNameDicts, errCode);
}

HRESULT TranslationEngine::CreateDictionary(LONG typeDict, BSTR dictName, INT* errCode) {
    return userFiles_.CreateDictionary(typeDict, dictName, errCode);
}

HRESULT TranslationEngine::DeleteDictionary(LONG typeDict, BSTR dictName, INT* errCode) {
    return userFiles_.DeleteDictionary(typeDict, dictName, errCode);
}

HRESULT TranslationEngine::RenameDictionary(LONG typeDict, BSTR dictNewName, BSTR dictOldName, INT* errCode) {
    return userFiles_.RenameDictionary(typeDict, dictNewName, dictOldName, errCode);
}

HRESULT TranslationEngine::GetDictionaryFilePath(LONG typeDict, BSTR dictName, BSTR* bstrFullPath) {
    return userFiles_.GetDictionaryFilePath(typeDict, dictName, bstrFullPath);
}

HRESULT TranslationEngine::GetDictionaryMangledName(LONG typeDict, BSTR dictName, BSTR* bstrMangledName) {
    return userFiles_.GetDictionaryMangledName(typeDict, dictName, bstrMangledName);
}

HRESULT TranslationEngine::LimitNewFileName(LONG typeDict, INT* nLimit) {
    return userFiles_.LimitNewFileName(typeDict, nLimit);
}

HRESULT TranslationEngine::IsValidNewFileName(LONG typeDict, BSTR prettyName, INT* errCode) {
    return userFiles_.IsValidNewFileName(typeDict, prettyName, errCode);
}

}  // namespace pennaro::je
