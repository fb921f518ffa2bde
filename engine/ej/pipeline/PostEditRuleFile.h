#pragma once
// The user's post-edit rule file as the sink applies it.
#include <memory>
#include <string>

#include "engine/ej/pipeline/PostEditRules.h"

namespace pennaro {

// Reads the post-edit rules of `path`; null when the file cannot be read.
std::shared_ptr<const PostEditRules> LoadPostEditRuleFile(const std::string& path);

}  // namespace pennaro
