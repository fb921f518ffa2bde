#include "engine/ej/archive/TBECallbacks.h"

#include "engine/ej/archive/TBEExceptions.h"

namespace pennaro {

int TBEFile_Helper::ConfirmSalvage(int, const std::string&, const std::string&, int, int) {
    throw TBEFileNotOpenErrorException();
}

TBE_BusyIndicator& TBE_BusyIndicator::Default() {
    static TBE_BusyIndicator indicator;
    return indicator;
}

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
