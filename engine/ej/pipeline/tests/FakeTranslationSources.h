#pragma once
// Caller-side text sources for the reader tests: one that hands out given
// chunks through ReadCharacters, one that hands out sentences with their
// part-of-speech arrays through ReadSentence, and one that offers neither.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::testing {

class PENNARO_MODULE_LOCAL FakeCharacterSource
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<FakeCharacterSource, ITranslationSource> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeCharacterSource, IDispatch, ITranslationSource>(),
            InterfaceEntryOf<FakeCharacterSource, ITranslationSource>(), InterfaceMapEnd()};
        return map;
    }
    // Hands out the chunks in order (by their full length), then empty texts
    // (null strings when nullAtEnd), or failure once failAfterChunks is reached.
    HRESULT ReadCharacters(BSTR* data) override {
        ++reads;
        if (failure != S_OK && chunks.empty()) return failure;
        if (chunks.empty()) {
            *data = nullAtEnd ? nullptr : SysAllocStringLen(u"", 0);
            return S_OK;
        }
        const std::u16string& chunk = chunks.front();
        *data = SysAllocStringLen(chunk.data(), static_cast<UINT>(chunk.size()));
        chunks.pop_front();
        return S_OK;
    }

    std::deque<std::u16string> chunks;
    HRESULT failure = S_OK;
    bool nullAtEnd = false;
    int reads = 0;
};

// The three arrays of one sentence's settings.
struct SettingArrays {
    Variant starts, lengths, names;
};

// A VT_ARRAY VARIANT over a new vector of the element type.
inline void MakeVector(Variant& v, VARTYPE type, ULONG count) {
    v.Clear();
    v.vt = static_cast<VARTYPE>(VT_ARRAY | type);
    v.parray = SafeArrayCreateVector(type, 0, count);
}

inline void PutNumbers(Variant& v, VARTYPE type, const std::vector<ULONG>& numbers) {
    MakeVector(v, type, static_cast<ULONG>(numbers.size()));
    for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i) {
        ULONG value = numbers[static_cast<std::size_t>(i)];
        SafeArrayPutElement(v.parray, &i, &value);
    }
}

inline void PutNames(Variant& v, const std::vector<std::u16string>& names, bool asVariants) {
    MakeVector(v, asVariants ? VT_VARIANT : VT_BSTR, static_cast<ULONG>(names.size()));
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
        const std::u16string& name = names[static_cast<std::size_t>(i)];
        if (asVariants) {
            Variant element(name);
            SafeArrayPutElement(v.parray, &i, static_cast<VARIANT*>(&element));
        } else {
            BSTR text = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
            SafeArrayPutElement(v.parray, &i, text);
            SysFreeString(text);
        }
    }
}

struct FakeSentence {
    std::u16string text;
    SettingArrays arrays;  // all VT_EMPTY: no settings
};

class PENNARO_MODULE_LOCAL FakeSentenceSource
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<FakeSentenceSource, IPOSSettingTranslationSource> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeSentenceSource, IDispatch, IPOSSettingTranslationSource>(),
            InterfaceEntryOf<FakeSentenceSource, IPOSSettingTranslationSource>(),
            InterfaceMapEnd()};
        return map;
    }
    HRESULT ReadSentence(BSTR* data, VARIANT* starts, VARIANT* lengths, VARIANT* names) override {
        if (failure != S_OK && sentences.empty()) return failure;
        if (sentences.empty()) {
            *data = SysAllocStringLen(u"", 0);
            return S_OK;
        }
        FakeSentence& sentence = sentences.front();
        *data = SysAllocStringLen(sentence.text.data(), static_cast<UINT>(sentence.text.size()));
        VariantCopy(starts, &sentence.arrays.starts);
        VariantCopy(lengths, &sentence.arrays.lengths);
        VariantCopy(names, &sentence.arrays.names);
        sentences.pop_front();
        return S_OK;
    }

    std::deque<FakeSentence> sentences;
    HRESULT failure = S_OK;
};

class PENNARO_MODULE_LOCAL SourceOfNothing
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<SourceOfNothing, ITranslationSink> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<SourceOfNothing, IDispatch, ITranslationSink>(),
            InterfaceEntryOf<SourceOfNothing, ITranslationSink>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT WriteCharacters(BSTR) override { return S_OK; }
};

}  // namespace pennaro::testing
