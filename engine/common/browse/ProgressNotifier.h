#pragma once
// A client's progress object as exports and imports of dictionary entries
// hold it: the object itself (any IDispatch, or none) and its
// ISimpleTranslationProgress when it offers one. Shared by the browsing
// services of both engines.
#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::browse {

class ProgressNotifier {
  public:
    explicit ProgressNotifier(IDispatch* progress);

    bool HasProgressObject() const { return static_cast<bool>(object_); }
    bool HasProgressInterface() const { return static_cast<bool>(progress_); }

    // NoteBytesProcessed(count): S_OK without a progress object,
    // E_NOINTERFACE for one without the progress interface, else the
    // object's answer (a failure is how a client cancels).
    HRESULT NoteBytesProcessed(INT count) const;
    // Done(flag) when the object offers the interface; failures are dropped.
    void Done(bool finished) const;
    // The answer of an import that ended with `hr`: a cancel (E_ABORT) is
    // told Done(0) and answers S_OK, a success is told Done(1), any other
    // failure is told nothing and answers as it is.
    HRESULT EndOfImport(HRESULT hr) const;

  private:
    ComPtr<IDispatch> object_;
    ComPtr<ISimpleTranslationProgress> progress_;
};

}  // namespace pennaro::browse
