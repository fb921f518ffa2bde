/*
 * Opens an archive as a dictionary wrapped in a shared handle, whose last copy closes the body's
 * hold on it.
 */
#include "engine/ej/service/MemoryArchiveStore.h"

#include <memory>

namespace pennaro {

TBEArchiveBody::TBEArchiveBody(const std::string& path, std::uint32_t number)
    : dictionary_(new TBE_Archive::MyTBEDictionary(path, static_cast<std::int16_t>(number))), number_(number) {
    // Pairs with the release in the destructor.
    dictionary_->AddReference();
}

TBEArchiveBody::~TBEArchiveBody() { dictionary_->ReleaseReference(); }

MemoryArchiveHandle OpenMemoryArchive(const std::string& path, std::uint32_t number) {
    return std::make_shared<TBEArchiveBody>(path, number);
}

}  // namespace pennaro
