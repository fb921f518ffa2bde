#include "engine/common/markup/HTMLAltTransAnnotator.h"

namespace pennaro {

void HTMLAltTransAnnotator::SetOpenMarkup(const std::vector<TokenId>& open) {
    savedOpenMarkup_ = open;
    HTMLAnnotator::SetOpenMarkup(open);
}

void HTMLAltTransAnnotator::RestoreOpenMarkup() {
    HTMLAnnotator::SetOpenMarkup(savedOpenMarkup_);
    ForgetEmittedMarkup();
}

}  // namespace pennaro
