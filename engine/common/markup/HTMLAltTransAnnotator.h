#pragma once
// The annotator of the alternate-translation chains, which send one
// sentence several times over (once per alternate): each alternate starts
// from the markup that was open at the start of the sentence, so every
// alternate comes out inside the same elements as the first.
#include <vector>

#include "engine/common/markup/HTMLAnnotator.h"

namespace pennaro {

class HTMLAltTransAnnotator : public HTMLAnnotator {
public:
    using HTMLAnnotator::HTMLAnnotator;

    // Keeps a copy of the elements, then takes them as open.
    void SetOpenMarkup(const std::vector<TokenId>& open) override;
    // Takes the kept elements as open again (after each sentence) and
    // forgets the empty markup put out.
    void RestoreOpenMarkup() override;

private:
    std::vector<TokenId> savedOpenMarkup_;
};

}  // namespace pennaro
