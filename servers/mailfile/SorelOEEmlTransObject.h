#pragma once
// The applet object of the mail file translator (MailFileTranslator.Application):
// no state of its own, every command goes to the applet of the process
// (CurrentMailFileApplet). Its class serves one client per process: the
// program registers it for single use. Bound to the thread that made it.
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ErrorInfo.h"
#include "servers/mailfile/SorelOEEmlTrans.h"

namespace pennaro {

class PENNARO_MODULE_LOCAL CSorelOEEmlTrans
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CSorelOEEmlTrans, &SorelOEEmlTransLib::CLSID_CSorelOEEmlTrans>,
      public IDispatchImpl<CSorelOEEmlTrans, IPennaroAppletInterface2>,
      public ISupportErrorInfo {
  public:
    static constexpr bool kAggregatable = false;
    static const InterfaceEntry* GetInterfaceMap();
    // The class's registration (the program's registrar script REGISTRY 101).
    static HRESULT UpdateRegistry(bool registering);

    // Command as CommandEx with a null style.
    HRESULT Command(LONG command, BSTR commandText, BSTR enginePair) override;
    HRESULT GetHwnd(LONG* hwnd) override;
    // The value is not written.
    HRESULT Quit(LONG* result) override;
    // The command number, text and pair are not used: every mail goes from
    // English to Japanese.
    HRESULT CommandEx(LONG command, BSTR commandText, BSTR enginePair, BSTR style) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
};

}  // namespace pennaro
