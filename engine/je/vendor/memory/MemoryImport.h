#pragma once
// An import of a text file into a translation memory, a chunk at a time
// (mt_tm_file_init, mt_tm_file_process_data, mt_tm_file_close). The file is
// read in either text form of MemoryTextFile.h. Each chunk is added to the
// memory in one atomic change, so an import that stops half-way leaves the
// pairs of the chunks before; a pair the memory holds already is not added
// twice. What cannot be read goes to the error log, one line each with its
// line number, and the import goes on; the log ends with the counts.
//
// A chunk holds at least kMemoryImportChunk pairs and grows with the memory
// (an eighth of the pairs there), so a large import rewrites the memory a
// bounded number of times rather than once per hundred pairs.
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

#include "engine/je/vendor/memory/MemoryTextFile.h"

namespace pennaro::je {

inline constexpr std::size_t kMemoryImportChunk = 200;

class MemoryImport {
public:
    // 0 and the import, or kFileUnreadable (the import file), kMemoryNotFound
    // (an empty memory path), the memory's own code, kFileNotCreated (the log:
    // created empty here; an empty log path keeps none).
    static int Open(const std::string& importPath, const std::string& memoryPath, const std::string& logPath,
                    std::unique_ptr<MemoryImport>& import);

    // Reads and adds the next chunk; `done` is set once the file is read
    // through. 0 or the code of the memory's change (the chunk is then not
    // added, and the import stays where it was).
    int ProcessChunk(bool& done);

    // Writes the counts to the log and closes it; 0 or kFileNotCreated.
    int Close();

    int Added() const { return added_; }
    int AlreadyThere() const { return alreadyThere_; }
    int Refused() const { return refused_; }

private:
    MemoryImport(std::string bytes, std::string memoryPath);
    void Log(const std::string& utf8);

    MemoryTextReader reader_;
    std::string memoryPath_;
    std::size_t memorySize_ = 0;  // pairs in the memory as last seen
    std::ofstream log_;
    bool logging_ = false;
    bool done_ = false;
    int added_ = 0;
    int alreadyThere_ = 0;
    int refused_ = 0;
};

}  // namespace pennaro::je
