#include "engine/ej/pipeline/PostEditRuleFile.h"

#include "engine/common/PrePostTranslateEditor.h"

namespace pennaro {
namespace {

class PostEditRuleFile : public PostEditRules {
public:
    bool Load(const std::string& path) { return editor_.PPED_LoadEntries(path) >= 0; }
    bool Apply(std::u16string_view sourceContext, std::u16string_view segment,
               std::u16string& result) const override {
        return editor_.ApplyPostEditRules(sourceContext, segment, result);
    }

private:
    PrePostTranslateEditor editor_;
};

}  // namespace

std::shared_ptr<const PostEditRules> LoadPostEditRuleFile(const std::string& path) {
    auto rules = std::make_shared<PostEditRuleFile>();
    if (!rules->Load(path)) return nullptr;
    return rules;
}

}  // namespace pennaro
