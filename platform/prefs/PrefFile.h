#pragma once
// A program's settings, in the key
//   HKEY_CURRENT_USER\Software\<company>\PennaroV6\<application>\<section>
// The key path is created on SetKeyPath and opened anew for every single
// value operation; no key is held between them. An empty name in the path
// adds no level: before SetKeyPath a PrefFile works on
// HKEY_CURRENT_USER\Software itself.
#include <string>

#include "platform/prefs/RegistryInterface.h"

namespace pennaro {

class PrefFile : public RegistryInterface {
public:
    PrefFile() = default;

    // Stores the names (the product key is always "PennaroV6") and makes
    // sure the whole key path exists.
    void SetKeyPath(const std::string& company, const std::string& application,
                    const std::string& section);

    HKEY OpenKey() override;
    void CloseKey(HKEY key) override;

    const std::string& CompanyName() const { return company_; }
    const std::string& ProductKeyName() const { return product_; }
    const std::string& ApplicationName() const { return application_; }
    const std::string& SectionName() const { return section_; }

private:
    std::string company_;
    std::string product_;
    std::string application_;
    std::string section_;
};

}  // namespace pennaro
