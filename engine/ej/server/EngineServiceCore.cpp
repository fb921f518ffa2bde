#include "engine/ej/server/EngineServiceCore.h"

#include "engine/ej/service/ProgramFolder.h"

namespace pennaro {

std::shared_ptr<const CoreTables> ProgramFolderCoreTables() {
    return SharedCoreTables(CoreDataPaths::InDataFolder(ProgramFolder()));
}

}  // namespace pennaro
