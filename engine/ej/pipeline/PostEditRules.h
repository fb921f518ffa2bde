#pragma once
// A loaded set of the user's post-edit rules, as the sink applies it to each
// run of translated text between markup tokens. The rule files and their
// engine live with the user rule files; the sink only needs this question.
#include <string>
#include <string_view>

namespace pennaro {

class PostEditRules {
public:
    virtual ~PostEditRules() = default;
    // True and the edited segment in `result` when a rule changed it; false
    // (result untouched) otherwise. `sourceContext` is the sentence's source
    // text without its markup.
    virtual bool Apply(std::u16string_view sourceContext, std::u16string_view segment,
                       std::u16string& result) const = 0;
};

}  // namespace pennaro
