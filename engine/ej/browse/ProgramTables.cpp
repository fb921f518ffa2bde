#include "engine/ej/browse/ProgramTables.h"

#include <mutex>
#include <string>

#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "engine/ej/service/ProgramFolder.h"

namespace pennaro::browse {

std::shared_ptr<const MorphologyTables> ProgramMorphologyTables() {
    static std::mutex lock;
    static std::string folder;
    static std::shared_ptr<const MorphologyTables> tables;
    const std::string path = GetProgramFolder("EJMorphology.dat");
    std::lock_guard guard(lock);
    if (!tables || folder != path) {
        tables = LoadMorphologyTables(path);
        folder = path;
    }
    return tables;
}

MorphologyTableSet ProgramRewritingTables() {
    static std::mutex lock;
    static std::string folder;
    static std::shared_ptr<const FeatureTable> features;
    const std::string path = GetProgramFolder("EJFeatures.dat");
    MorphologyTableSet set;
    set.morphology = ProgramMorphologyTables();
    std::lock_guard guard(lock);
    if (!features || folder != path) {
        features = LoadFeatureTable(path);
        folder = path;
    }
    set.features = features;
    return set;
}

}  // namespace pennaro::browse
