#pragma once
// Caller-side objects for the engines' tests: an error interface and a
// progress object that record what they receive, and validation details.
#include <string>
#include <vector>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::testing {

struct LoggedError {
    LONG severity = 0;
    LONG code = 0;
    Variant args[4];
    std::u16string summary;
};

// One LogError call as a record, its arguments copied.
inline LoggedError MakeLoggedError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                                   BSTR summary) {
    LoggedError e;
    e.severity = severity;
    e.code = code;
    VariantCopy(&e.args[0], &a1);
    VariantCopy(&e.args[1], &a2);
    VariantCopy(&e.args[2], &a3);
    VariantCopy(&e.args[3], &a4);
    e.summary = BstrView(summary);
    return e;
}

class PENNARO_MODULE_LOCAL RecordingErrorSink : public CComObjectRootEx<CComMultiThreadModel>,
                           public IDispatchImpl<RecordingErrorSink, ITranslationError> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<RecordingErrorSink, IDispatch, ITranslationError>(),
            InterfaceEntryOf<RecordingErrorSink, ITranslationError>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                     BSTR summary) override {
        logged.push_back(MakeLoggedError(severity, code, a1, a2, a3, a4, summary));
        return result;
    }

    std::vector<LoggedError> logged;
    HRESULT result = S_OK;
};

class PENNARO_MODULE_LOCAL FakeValidationDetails
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<FakeValidationDetails, IUDValidationErrorDetails2> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeValidationDetails, IDispatch, IUDValidationErrorDetails2>(),
            InterfaceEntryOf<FakeValidationDetails, IUDValidationErrorDetails2>(),
            InterfaceEntryOf<FakeValidationDetails, IUDValidationErrorDetails,
                             IUDValidationErrorDetails2>(),
            InterfaceMapEnd()};
        return map;
    }
    HRESULT get_FieldCode(LONG* value) override {
        *value = fieldCode;
        return S_OK;
    }
    HRESULT put_FieldCode(LONG value) override {
        fieldCode = value;
        return S_OK;
    }
    HRESULT get_WhichInflection(BSTR* value) override {
        *value = Bstr(inflection).Detach();
        return S_OK;
    }
    HRESULT put_WhichInflection(BSTR value) override {
        inflection = BstrView(value);
        return S_OK;
    }
    HRESULT get_MiscData(BSTR* value) override {
        *value = Bstr(misc).Detach();
        return S_OK;
    }
    HRESULT put_MiscData(BSTR value) override {
        misc = BstrView(value);
        return S_OK;
    }
    HRESULT get_WhichEntry(IDispatch** value) override {
        *value = nullptr;
        return S_OK;
    }
    HRESULT put_WhichEntry(IDispatch*) override { return S_OK; }
    HRESULT get_UILanguageMessage(BSTR language, BSTR* message) override {
        *message = Bstr(BstrView(language) == u"Japanese" ? japanese : u"other").Detach();
        return S_OK;
    }
    HRESULT put_UILanguageMessage(BSTR, BSTR message) override {
        japanese = BstrView(message);
        return S_OK;
    }

    LONG fieldCode = 0;
    std::u16string inflection, misc, japanese;
};

// A new object with one reference held by the returned pointer.
template <typename T>
ComPtr<T> MakeObject() {
    CComObject<T>* made = nullptr;
    CComObject<T>::CreateInstance(&made);
    return ComPtr<T>(made);
}

// A progress object that records what it is told and answers `answer`.
class PENNARO_MODULE_LOCAL RecordingProgress : public CComObjectRootEx<CComMultiThreadModel>,
                                               public IDispatchImpl<RecordingProgress, ISimpleTranslationProgress> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = RecordingProgress;
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<S, ISimpleTranslationProgress>(),
                                                 InterfaceEntryOf<S, IDispatch, ISimpleTranslationProgress>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT get_NotificationFrequency(FLOAT* s) override {
        *s = 0;
        return S_OK;
    }
    HRESULT NoteBytesProcessed(INT n) override {
        noted.push_back(n);
        return answer;
    }
    HRESULT Done(LONG normally) override {
        done.push_back(normally);
        return S_OK;
    }
    std::vector<INT> noted;
    std::vector<LONG> done;
    HRESULT answer = S_OK;
};

}  // namespace pennaro::testing
