#pragma once
// The names every server of the suite writes through its registrar script:
// the company and product under Software, the product in class names (also
// in its Japanese spelling), and the class's id and ProgID.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/com/ServerModule.h"

namespace pennaro {

// Applies the registrar script `script` of the active module with the
// suite's names, the class's id and ProgID, then `more` of the server's own.
PENNARO_MODULE_LOCAL inline HRESULT UpdateSuiteRegistry(WORD script, bool registering, REFCLSID clsid,
                                                        std::u16string_view progId,
                                                        std::initializer_list<RegistrarReplacement> more = {}) {
    CComModule* module = ActiveModule();
    if (module == nullptr) return E_UNEXPECTED;
    std::vector<RegistrarReplacement> replacements = {
        {u"RegCompany", u"Quillon Corp."},
        {u"RegProduct", u"PennaroV6"},
        {u"Product", u"Pennaro V6"},
        {u"ProductJ", u"Pennaro！V6"},
        {u"ClsID", GuidToText(clsid)},
        {u"ProgID", std::u16string(progId)},
    };
    replacements.insert(replacements.end(), more.begin(), more.end());
    return module->UpdateRegistryFromResource(script, registering, replacements);
}

}  // namespace pennaro
