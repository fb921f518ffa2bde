#pragma once
// For crash tests of storages on files: called by every commit of the
// process just after the new file was renamed over the old one, with the
// file's path (the moment before the rename is the file layer's own hook,
// SetAtomicFileRenameTestHook). An empty function removes it.
#include <functional>
#include <string>

namespace pennaro {

void SetStorageCommitTestHook(std::function<void(const std::string& path)> afterRename);

}  // namespace pennaro
