#include "servers/mailfile/SorelOEEmlTransObject.h"

#include "platform/com/Bstr.h"
#include "platform/com/ServerModule.h"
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
    CComModule* module = ActiveModule();
    if (module == nullptr) return E_UNEXPECTED;
    const RegistrarReplacement replacements[] = {
        {u"RegCompany", u"Quillon Corp."},
        {u"RegProduct", u"PennaroV6"},
        {u"Product", u"Pennaro V6"},
        {u"ProductJ", u"Pennaro！V6"},
        {u"ClsID", GuidToText(SorelOEEmlTransLib::CLSID_CSorelOEEmlTrans)},
        {u"ProgID", u"MailFileTranslator.Application"},
    };
    return module->UpdateRegistryFromResource(kRegistryScript, registering, replacements);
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
