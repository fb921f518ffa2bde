#pragma once
// The J-to-E engine's user files by kind, as its dictionary information and
// memory editing interfaces manage them: the kinds and their extensions, the
// rules for new names, the names users see and the "mangled" locations the
// preferences carry, the listing of one kind, and making and removing files.
// User, learning and technical dictionaries and memories are the
// translation library's (reached through a VendorEngineLock on a copy of the
// engine's preferences); sentence-end, pre-edit and post-edit files are
// plain files of the user data folder.
//
// No name reaches outside its folder: the library's kinds take a bare name
// (a "file:///" location counts by what follows it) and refuse one with a
// separator, "." or "..", or a drive; the plain files are placed with
// RuleFilePathInFolder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

namespace pennaro::je {

inline constexpr LONG kJeSystemDictionaryKind = 1;
inline constexpr LONG kJeUserDictionaryKind = 2;
inline constexpr LONG kJeMemoryKind = 4;
inline constexpr LONG kJeSentenceEndKind = 8;
inline constexpr LONG kJePreEditKind = 16;
inline constexpr LONG kJePostEditKind = 32;
inline constexpr LONG kJeTechnicalDictionaryKind = 64;
inline constexpr LONG kJeLearningDictionaryKind = 128;

// The name check's own results.
inline constexpr INT kJeNameHasBadCharacter = 0x20000000;
inline constexpr INT kJeNameHasEdgeUnderscore = 0x20000001;

// ".SDJE", ".MQUJE", ".MQMJE", ".SEFJE", ".PREJE", ".PSTJE", ".MQTJE" and
// ".MQUJE" (learning); "" for any other code.
std::u16string JeKindExtension(LONG kind);
// The longest new name: 15 for user dictionaries and memories, 32 for the
// rule files, 14 for learning dictionaries (their "_" comes after), -1 else.
int JeNewFileNameLimit(LONG kind);
// Kinds 2, 4 and 128: kJeNameHasBadCharacter for a character other than
// A-Z, 0-9 and "_", kJeNameHasEdgeUnderscore for a "_" first or last, else
// 0 (an empty name too). Any other kind: 0.
INT CheckJeNewFileName(LONG kind, std::u16string_view name);
// The text of the check's own results: English when the UI language is
// exactly "English", else Japanese; none for another code.
std::optional<std::u16string> JeNameCheckText(INT code, std::u16string_view uiLanguage);

// The location of a name for a kind: a name holding "\" stands for its file
// name without folder and extension; "ユーザ辞書（標準）" (user dictionary) and
// "事例文ファイル（標準）" (memory) for "_PENNAROUSER"; a technical
// dictionary's display name (any case) for its file's stem; then the
// extension, and "builtin://" before a system dictionary, "file:///" before
// any other unless there. A learning name gets its "_" first.
std::u16string JeMangledName(LONG kind, std::u16string_view name);

// The names with the extension (upper-cased) appended, those on the built-in
// list left out, as "file:///" locations, in their order.
std::vector<std::u16string> JeFileLocations(const std::vector<std::u16string>& names, std::u16string_view extension,
                                            const std::vector<std::u16string>& builtIn);

// The path of a rule file (kinds 8, 16, 32) in its user data folder: its
// name's file-name part with the kind's extension; none for another kind or
// a name that could reach outside the folder.
std::optional<std::string> JeRuleFilePath(LONG kind, std::u16string_view name);

// The kind's files as locations (Part of the dictionary information
// interface's listing); empty for kinds without one. The library's kinds
// are listed under a lock on a copy of `enginePreferences` with an empty
// dictionary list. Throws what the library or the preferences throw.
std::vector<std::u16string> ListJeUserFiles(LONG kind, IDispatch* enginePreferences);

// Making and removing one file of a kind (2, 4, 8, 16, 32, 128): E_FAIL for
// a null name or another kind; else S_OK with `result` 0 or the library's
// error number (user, learning, memory) or the system's (rule files: 80 when
// it exists, 2 when it is not there, 123 for a refused name). A thrown
// HRESULT is returned, any other failure E_FAIL.
HRESULT CreateJeUserFile(LONG kind, BSTR name, IDispatch* enginePreferences, INT* result);
HRESULT DeleteJeUserFile(LONG kind, BSTR name, IDispatch* enginePreferences, INT* result);

// A copy of the preferences (ITranslationPreferences2::Clone) whose
// dictionary list is `list`; throws a failing HRESULT as a `long`.
ComPtr<IDispatch> JePreferencesCopy(IDispatch* preferences, const std::vector<std::u16string>& list);

// Runs `work` under the errCode convention of the interfaces: 0 and S_OK
// when it returns; the library's number and S_OK for its DivedezError; a
// thrown HRESULT (a `long`) as the result; E_FAIL for anything else.
template <typename Work>
HRESULT WithJeErrorCode(INT* errCode, Work work) {
    if (errCode == nullptr) return E_POINTER;
    try {
        work();
        *errCode = 0;
        return S_OK;
    } catch (const DivedezEngineWrapper::DivedezError& error) {
        *errCode = error.Code();
        return S_OK;
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace pennaro::je
