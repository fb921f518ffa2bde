#include "engine/ej/service/DictionaryListFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/common/ListFileCache.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/UserDataLocations.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

struct TemplateCopies {
    std::mutex mutex;
    std::set<std::string> copiedTo;
};

TemplateCopies& TheTemplateCopies() {
    static TemplateCopies* copies = new TemplateCopies;  // used until the process ends
    return *copies;
}

void CopyTemplateOnce(const std::string& programFolder) {
    const std::string userFolder = GetUserDataFolder(kUserDictionaryFolder);
    if (userFolder.empty()) return;
    {
        TemplateCopies& copies = TheTemplateCopies();
        std::lock_guard lock(copies.mutex);
        if (!copies.copiedTo.insert(userFolder).second) return;
    }
    CopyFileIfAbsent(programFolder + '/' + kDefaultUserDictionaryFile,
                     userFolder + '/' + kDefaultUserDictionaryFile);
}

}  // namespace

bool CopyFileIfAbsent(const std::string& templatePath, const std::string& targetPath) {
    std::ifstream in(templatePath, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return false;
    if (::access(targetPath.c_str(), F_OK) == 0) return false;
    try {
        // Written beside the target, then linked in: link() never replaces a
        // file another process made meanwhile.
        AtomicFileWriter writer(targetPath + ".copy");
        writer.Write(bytes.str());
        writer.Commit();
    } catch (const FileException&) {
        return false;
    }
    const std::string staged = targetPath + ".copy";
    const bool linked = ::link(staged.c_str(), targetPath.c_str()) == 0;
    ::unlink(staged.c_str());
    return linked;
}

std::vector<std::u16string> GetBuiltInDictionaryList() {
    const std::string folder = ProgramFolder();
    std::vector<std::u16string> names;
    for (const std::string& line : CachedListFileLines(folder, kBuiltInListFile)) {
        names.push_back(ConvertCp932ToWideString(line.c_str()));
    }
    CopyTemplateOnce(folder);
    return names;
}

std::vector<std::u16string> GetDefaultDictionaryList() {
    std::vector<std::u16string> locations;
    for (const std::string& line : CachedListFileLines(ProgramFolder(), kDefaultListFile)) {
        std::string entry = line;
        if (IsTechnicalDictionaryFile(ConvertNarrowToWideAnsi(line))) {
            entry = GetTechnicalDictionaryFolder() + '/' + line;
        }
        locations.push_back(ConvertCp932ToWideString(entry.c_str()));
    }
    return locations;
}

void GetTechnicalDictionaryNames(std::vector<std::u16string>& fileNames,
                                 std::vector<std::u16string>& displayNames) {
    fileNames.clear();
    displayNames.clear();
    for (const std::string& line : CachedListFileLines(ProgramFolder(), kTechnicalListFile)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
        fileNames.push_back(ConvertCp932ToWideString(line.substr(0, tab).c_str()));
        displayNames.push_back(ConvertCp932ToWideString(line.substr(tab + 1).c_str()));
    }
}

}  // namespace pennaro
