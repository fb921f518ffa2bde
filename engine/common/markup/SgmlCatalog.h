#pragma once
// The SGML catalog: public document type identifiers paired with the
// locations of their markup schemes, in the user's registry key
// HKEY_CURRENT_USER\Software\Quillon Corp.\PennaroV6\SGMLCatalog as REG_SZ
// values "DocTypes<n>" and "FilePath<n>", n counted from 0 up to the first
// missing "DocTypes" value. The engine only reads it (reading makes the key
// path when missing).
#include <string>
#include <vector>

#include "platform/prefs/RegistryInterface.h"

namespace pennaro {

class SGMLCatalogPrefFile : public RegistryInterface {
  public:
    HKEY OpenKey() override;
    void CloseKey(HKEY key) override;
};

// The identifiers, in order of n; an empty value is kept.
std::vector<std::u16string> ReadSGMLCatalogDocTypes();
// The scheme location of the first entry equal to `identifier` (case
// counts); false, `location` untouched, when none is or its FilePath cannot
// be read.
bool LookupSGMLCatalog(const std::u16string& identifier, std::string& location);
// The location of the markup scheme of a document type: "file:///" before
// the catalog's path (unless it starts so); "" when the catalog has none.
std::string SchemeURLForDocType(const std::u16string& identifier);

}  // namespace pennaro
