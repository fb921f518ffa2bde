/*
 * Builds the registry path of a program's settings one level at a time and hands out its last key.
 * SetKeyPath stores the names and opens the path once, which creates it; from then on OpenKey
 * walks the stored names again at each call, and the caller gives the result back through
 * CloseKey.
 */
#include "platform/prefs/PrefFile.h"

namespace pennaro {
namespace {

// KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY.
constexpr REGSAM kAccess = 0x2001F;

HKEY CreateUnder(HKEY parent, const std::string& name) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

}  // namespace

void PrefFile::SetKeyPath(const std::string& company, const std::string& application,
                          const std::string& section) {
    company_ = company;
    product_ = "PennaroV6";
    application_ = application;
    section_ = section;
    if (HKEY key = OpenKey()) CloseKey(key);
}

HKEY PrefFile::OpenKey() {
    HKEY software = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, kAccess, &software) != ERROR_SUCCESS)
        return nullptr;
    HKEY company = CreateUnder(software, company_);
    HKEY product = company ? CreateUnder(company, product_) : nullptr;
    HKEY application = product ? CreateUnder(product, application_) : nullptr;
    // An open key does not depend on its parent's handle, so the upper levels can go, also when a
    // lower one failed.
    for (HKEY key : {software, company, product})
        if (key) RegCloseKey(key);
    if (!application) return nullptr;
    HKEY section = CreateUnder(application, section_);
    RegCloseKey(application);
    return section;
}

void PrefFile::CloseKey(HKEY key) { RegCloseKey(key); }

}  // namespace pennaro
