/*
 * Holds the throwing and converting answers to an archive's questions, and the shared default
 * objects, each built on its first use.
 */
#include "engine/ej/archive/TBECallbacks.h"

#include "engine/ej/archive/TBEExceptions.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {

int TBEFile_Helper::ConfirmSalvage(int, const std::string&, const std::string&, int, int) {
    throw TBEFileNotOpenErrorException();
}

void TorvaneTBEFile_Helper::ConvertArchive(TBE_File* archive, const std::string& path) {
    // A false result becomes an exception here, so a caller that gets control back has a converted
    // archive.
    if (!archive->Convert(1)) throw TBE_Archive::TBEFileRebuildErrorException(path);
}

TBE_BusyIndicator& TBE_BusyIndicator::Default() {
    static TBE_BusyIndicator indicator;
    return indicator;
}

// Hides the base's Default, so the class named in the call decides which object comes back.
TorvaneTBE_BusyIndicator& TorvaneTBE_BusyIndicator::Default() {
    static TorvaneTBE_BusyIndicator indicator;
    return indicator;
}

TBEFile_Helper& TBEFile_Helper::Default() {
    static TBEFile_Helper helper;
    return helper;
}

TorvaneTBEFile_Helper& TorvaneTBEFile_Helper::Default() {
    static TorvaneTBEFile_Helper helper;
    return helper;
}

}  // namespace pennaro
