#pragma once
// The user dictionary file objects of the engine's process: one UDFile per
// open file (IUDFile, IUDFileTranslation, IPersistFile, ISupportErrorInfo)
// owning the file's store behind a reader/writer gate, found through the
// process's table of open files, and the iterators it hands out (each holds
// a reference on its file, so the store outlives them).
//
// The table is keyed by a file's canonical path: the folder through
// realpath, the file name spelled as the folder holds it when only the
// letter case differs (an exact name is kept, so two files differing in
// case are two keys). It holds no reference: a UDFile enters itself after a
// successful load and leaves when it is destroyed. Opens run one at a time
// under the table's lock, so a second open of a path that is being loaded
// waits and then finds the object (or opens anew after a failure).
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

#include "engine/ej/userdict/UDEntryInOSS_EX.h"

#include "engine/ej/userdict/UserDictionary.h"
#include "platform/com/HResult.h"

namespace pennaro {

inline constexpr CLSID CLSID_UDFile = MakeGuid("{04249ED9-6E0D-4157-B583-053FFB64CF5D}");
inline constexpr HRESULT UD_E_NONUNIQUEENTRY = ToHResult(0x80040201);
// IPersistFile::Load's mode bit that makes a new file.
inline constexpr DWORD kUDFileCreateMode = 0x1000;

// The key of a file in the table.
std::string CanonicalUserDictionaryPath(const std::u16string& path);

// The object of the file, made and loaded when the table has none:
// QueryInterface of it for `iid`. A path in the table opened with the create
// bit gives STG_E_FILEALREADYEXISTS and changes nothing (an open dictionary
// is never replaced under its object). Load's failure is answered as it is.
HRESULT OpenUserDictionaryFileObject(const std::u16string& path, DWORD mode, REFIID iid,
                                     void** object);
// Whether a file object has the file open in this process.
bool IsUserDictionaryFileOpen(const std::u16string& path);
// Removes every table entry of the path; true when exactly one went.
bool RevokeUserDictionaryFile(const std::u16string& path);

// The IDispatch of the file's object. openKind 0 creates a new file, 1
// opens an existing one, any other value is the load mode. A failure is
// thrown as an HResultError (UDEntryGroup.h) and *result is left alone.
void OpenEJUserDictionaryFile(IDispatch** result, const std::u16string& path, int openKind);

// Grows with every change made through a file object and every reload of
// the file after another process changed it; 0 for an object that is no
// user dictionary file object of this process.
std::uint64_t UserDictionaryChangeCount(IUnknown* fileObject);
// Reloads the object's file when another process changed it (a change
// counts); false when nothing changed or the object is not such an object.
bool RefreshUserDictionaryFile(IUnknown* fileObject);

// Changes the stored entry that each group stands for (the one comparing
// equal, learning data and the always-use setting aside) by `change`, all
// in one commit of the file: the change reads and writes the stored entry
// as it is at that moment, so concurrent changes of other forms are kept.
// On any failure nothing is changed and the failure is answered
// (E_ACCESSDENIED for a read-only file, STG_E_MEDIUMFULL for a full disk,
// E_INVALIDARG for a group the file does not hold or a changed entry that
// is not valid); E_INVALIDARG for an object that is no user dictionary file
// object. Learning data is stored exactly as `change` leaves it.
HRESULT ChangeUserDictionaryEntries(IUnknown* fileObject, const std::vector<IUDEntryGroup*>& groups,
                                    const std::function<void(UDEntryInOSS_EX&)>& change);

// A copy of the stored entry the group stands for (the one comparing equal,
// learning data and the always-use setting aside), as the file holds it
// now: S_OK, S_FALSE (and `entry` untouched) when the file holds none,
// E_INVALIDARG for an object that is no user dictionary file object of this
// process or a null group.
HRESULT ReadStoredUserDictionaryEntry(IUnknown* fileObject, IUDEntryGroup* group, UDEntryInOSS_EX* entry);

// Adds the groups' entries in one commit of the file. Each group's answer
// goes to `results`, in order: S_OK (added), UD_E_NONUNIQUEENTRY (an equal
// entry is stored, or was added earlier in the call: left out), E_INVALIDARG
// (the entry is not valid: left out). Answers S_OK, or the failure of the
// commit, the file and the store then as before the call (E_ACCESSDENIED for
// a read-only file, STG_E_MEDIUMFULL for a full disk; E_INVALIDARG for an
// object that is no user dictionary file object of this process).
HRESULT AddUserDictionaryEntries(IUnknown* fileObject, const std::vector<IUDEntryGroup*>& groups,
                                 std::vector<HRESULT>& results);

// A new file object with no file loaded, with one reference (the table
// makes its objects so; Load enters a loaded one into the table).
IPersistFile* NewUDFileObject();

// The IFileROT of the table, with one reference.
IFileROT* NewUDFileEJROT();

}  // namespace pennaro
