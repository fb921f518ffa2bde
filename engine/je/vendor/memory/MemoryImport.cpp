#include "engine/je/vendor/memory/MemoryImport.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/memory/MemoryStore.h"
#include "platform/text/CodePage.h"

namespace pennaro::je {

namespace {

const char* ProblemText(MemoryTextProblem problem) {
    switch (problem) {
        case MemoryTextProblem::NotAPair: return "事例の始まり（J: の行）ではありません。";
        case MemoryTextProblem::NoTarget: return "訳文（E: の行、またはタブの後）がありません。";
        case MemoryTextProblem::EmptyText: return "原文または訳文が空です。";
        case MemoryTextProblem::NotCodePage932: return "原文または訳文に使えない文字があります。";
        case MemoryTextProblem::None: break;
    }
    return "";
}

}  // namespace

MemoryImport::MemoryImport(std::string bytes, std::string memoryPath)
    : reader_(std::move(bytes)), memoryPath_(std::move(memoryPath)) {}

int MemoryImport::Open(const std::string& importPath, const std::string& memoryPath, const std::string& logPath,
                       std::unique_ptr<MemoryImport>& import) {
    import.reset();
    if (memoryPath.empty()) return kMemoryNotFound;
    std::ifstream in(importPath, std::ios::binary);
    if (!in) return kFileUnreadable;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return kFileUnreadable;
    std::vector<MemoryPair> pairs;
    if (const int code = ReadMemory(memoryPath, pairs); code != kVendorSuccess) return code;
    std::unique_ptr<MemoryImport> made(new MemoryImport(std::move(bytes), memoryPath));
    made->memorySize_ = pairs.size();
    if (!logPath.empty()) {
        made->log_.open(logPath, std::ios::binary | std::ios::trunc);
        if (!made->log_) return kFileNotCreated;
        made->logging_ = true;
    }
    import = std::move(made);
    return kVendorSuccess;
}

void MemoryImport::Log(const std::string& utf8) {
    if (!logging_) return;
    const auto wide = DecodeCodePage(utf8, kCodePageUtf8).value_or(u"");
    log_ << EncodeCodePage(wide, kCodePageShiftJis).value_or(std::string()) << "\r\n";
}

int MemoryImport::ProcessChunk(bool& done) {
    done = done_;
    if (done_) return kVendorSuccess;
    const std::size_t wanted = std::max(kMemoryImportChunk, memorySize_ / 8);
    const MemoryTextReader::Mark start = reader_.Where();
    std::vector<MemoryPair> chunk;
    std::vector<std::string> problems;
    MemoryTextItem item;
    bool more = true;
    while (chunk.size() < wanted && (more = reader_.Next(item))) {
        if (item.problem == MemoryTextProblem::None)
            chunk.push_back(std::move(item.pair));
        else
            problems.push_back(std::to_string(item.line) + "行目: " + ProblemText(item.problem));
    }
    int added = 0;
    if (!chunk.empty()) {
        if (const int code = AddMemoryPairs(memoryPath_, chunk, added); code != kVendorSuccess) {
            reader_.Rewind(start);
            return code;
        }
    }
    for (const std::string& problem : problems) Log(problem);
    if (logging_) log_.flush();
    added_ += added;
    alreadyThere_ += static_cast<int>(chunk.size()) - added;
    refused_ += static_cast<int>(problems.size());
    memorySize_ += static_cast<std::size_t>(added);
    // A chunk that ends on the file's last pair ends the import too.
    done_ = !more || reader_.AtEnd();
    done = done_;
    return kVendorSuccess;
}

int MemoryImport::Close() {
    if (!logging_) return kVendorSuccess;
    Log("追加 " + std::to_string(added_) + " 件、登録済み " + std::to_string(alreadyThere_) + " 件、エラー " +
        std::to_string(refused_) + " 件");
    log_.close();
    logging_ = false;
    return log_.fail() ? kFileNotCreated : kVendorSuccess;
}

}  // namespace pennaro::je
