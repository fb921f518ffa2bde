#include "servers/mailfile/SorelOEEmlTransObject.h"

#include "platform/com/Bstr.h"
#include "platform/com/ServerModule.h"
#include "platform/com/SuiteRegistrar.h"
#include "platform/text/StrictUtf8.h"
#include "servers/mailfile/MailFileApplet.h"

namespace pennaro {

namespace {

constexpr WORD kRegistryScript = 101;

}  // namespace

const InterfaceEntry* CSorelOEEmlTrans::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<CSorelOEEmlTrans, IPennaroAppletInterface2>(),
        InterfaceEntryOf<CSorelOEEmlTrans, IPennaroAppletInterface, IPennaroAppletInterface2>(),
        InterfaceEntryOf<CSorelOEEmlTrans, IDispatch, IPennaroAppletInterface2>(),
        InterfaceEntryOf<CSorelOEEmlTrans, ISupportErrorInfo>(), InterfaceMapEnd()};
    return map;
}

HRESULT CSorelOEEmlTrans::UpdateRegistry(bool registering) {
    return UpdateSuiteRegistry(kRegistryScript, registering,
                               SorelOEEmlTransLib::CLSID_CSorelOEEmlTrans,
                               u"MailFileTranslator.Application");
}

HRESULT CSorelOEEmlTrans::Command(LONG command, BSTR commandText, BSTR enginePair) {
    return CommandEx(command, commandText, enginePair, nullptr);
}

HRESULT CSorelOEEmlTrans::GetHwnd(LONG* hwnd) {
    if (hwnd == nullptr) return E_POINTER;
    const MailFileApplet* applet = CurrentMailFileApplet();
    *hwnd = applet ? static_cast<LONG>(applet->WindowHandle()) : 0;
    return S_OK;
}

HRESULT CSorelOEEmlTrans::Quit(LONG*) {
    if (MailFileApplet* applet = CurrentMailFileApplet()) applet->RequestClose();
    return S_OK;
}

HRESULT CSorelOEEmlTrans::CommandEx(LONG, BSTR, BSTR, BSTR style) {
    MailFileApplet* applet = CurrentMailFileApplet();
    if (applet == nullptr) return S_OK;
    try {
        std::string utf8;
        if (!EncodeUtf8(std::u16string(BstrView(style)), utf8)) utf8.clear();
        applet->CommandEx(utf8);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CSorelOEEmlTrans::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_IPennaroAppletInterface || iid == IID_IPennaroAppletInterface2 ? S_OK
                                                                                     : S_FALSE;
}

}  // namespace pennaro
