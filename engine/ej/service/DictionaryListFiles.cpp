#include "engine/ej/service/DictionaryListFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/common/UserDataFolder.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/StdfileTool.h"
#include "engine/ej/service/UserDataLocations.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

struct FolderLists {
    std::once_flag builtInRead, defaultRead, technicalRead;
    std::vector<std::u16string> builtIn, defaults, technicalFiles, technicalNames;
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, FolderLists> byFolder;
    std::set<std::string> templateCopiedTo;
};

Cache& TheCache() {
    static Cache* cache = new Cache;  // used until the process ends
    return *cache;
}

FolderLists& ListsOf(const std::string& folder) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.byFolder[folder];  // map nodes stay where they are
}

std::vector<std::string> LinesOf(const std::string& folder, const char* file) {
    std::vector<std::string> lines;
    StdfileTool::ReadLines(folder + '/' + file, lines);
    return lines;
}

void CopyTemplateOnce(const std::string& programFolder) {
    const std::string userFolder = GetUserDataFolder(kUserDictionaryFolder);
    if (userFolder.empty()) return;
    {
        Cache& cache = TheCache();
        std::lock_guard lock(cache.mutex);
        if (!cache.templateCopiedTo.insert(userFolder).second) return;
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
    FolderLists& lists = ListsOf(folder);
    std::call_once(lists.builtInRead, [&] {
        for (const std::string& line : LinesOf(folder, kBuiltInListFile)) {
            lists.builtIn.push_back(ConvertCp932ToWideString(line.c_str()));
        }
    });
    CopyTemplateOnce(folder);
    return lists.builtIn;
}

std::vector<std::u16string> GetDefaultDictionaryList() {
    const std::string folder = ProgramFolder();
    FolderLists& lists = ListsOf(folder);
    std::call_once(lists.defaultRead, [&] {
        for (const std::string& line : LinesOf(folder, kDefaultListFile)) {
            std::string entry = line;
            if (IsTechnicalDictionaryFile(ConvertNarrowToWideAnsi(line))) {
                entry = GetTechnicalDictionaryFolder() + '/' + line;
            }
            lists.defaults.push_back(ConvertCp932ToWideString(entry.c_str()));
        }
    });
    return lists.defaults;
}

void GetTechnicalDictionaryNames(std::vector<std::u16string>& fileNames,
                                 std::vector<std::u16string>& displayNames) {
    const std::string folder = ProgramFolder();
    FolderLists& lists = ListsOf(folder);
    std::call_once(lists.technicalRead, [&] {
        for (const std::string& line : LinesOf(folder, kTechnicalListFile)) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
            lists.technicalFiles.push_back(ConvertCp932ToWideString(line.substr(0, tab).c_str()));
            lists.technicalNames.push_back(ConvertCp932ToWideString(line.substr(tab + 1).c_str()));
        }
    });
    fileNames = lists.technicalFiles;
    displayNames = lists.technicalNames;
}

}  // namespace pennaro
