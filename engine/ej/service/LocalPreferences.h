#pragma once
// The view one engine operation has of a caller's preference set: the
// caller's own object when it lives in this process (recognised by its
// identification token), else a fresh local copy of its tags. The decoded
// record is taken once, on first use, and held for the view's life, so a
// counted change made meanwhile on another thread never pulls it away.
#include <memory>
#include <string>
#include <utility>

#include "engine/ej/service/DecorePrefs.h"
#include "platform/com/ComPtr.h"

namespace pennaro {

class TranslationPreferences;

class LocalPreferences {
  public:
    // Throws the HRESULT (a `long`) of a failing copy.
    LocalPreferences(IDispatch* preferences, IDispatch* errorInterface,
                     bool noSystemDictionaryAllowed);

    // Whether the caller's own object is used (it lives in this process).
    bool UsesCallersObject() const { return usesCallers_; }

    // The decoded record; a failure was reported to the error interface and
    // is thrown as E_ALREADY_REPORTED.
    std::shared_ptr<const CachedDecorePrefs> Record() const;
    // A copy of the decoded options (the dictionaries stay open while it lives).
    DecorePrefs GetDecorePrefs() const;
    // The record's table of opened dictionaries, and the set's own list as
    // names numbered by their positions.
    std::pair<const DictionaryNameTable&, DictionaryNameTable> GetDictionaryNameTable() const;
    bool IsHTML() const;
    bool IsSGML() const;
    std::u16string GetHTMLBaseURL() const;
    // The catalog's location of the set's SGML document type, as a "file:///"
    // location; empty when the catalog has none.
    std::string GetSGMLDocTypeLocation() const;
    // Off for HTML and SGML; otherwise HandleInputEMailPrefixes (absent is on).
    bool HandlesInputEMailPrefixes() const;
    // The files of PreEditFile_0 / PostEditFile_0 while UsePreEdit /
    // UsePostEdit is on; else empty.
    std::string GetPreEditFile() const;
    std::string GetPostEditFile() const;

  private:
    ComPtr<IDispatch> preferences_;
    TranslationPreferences* object_ = nullptr;
    ComPtr<IDispatch> errorInterface_;
    bool noSystemDictionaryAllowed_;
    bool usesCallers_ = false;
    mutable std::shared_ptr<const CachedDecorePrefs> record_;
};

}  // namespace pennaro
