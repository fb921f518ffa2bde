#pragma once
// The stage right after the translator filter that writes the Latin letters
// and digits of translated tokens in the width the user chose: full width
// ("DBCS"), half width ("ASCII") or as they came ("Unchanged"). Only Number,
// Word, NumberSequence and PhoneNumber tokens with a text change, and only
// their letters and digits (kana, ideographic spaces and every other
// character keep their width); a changed text replaces the old one under the
// same id.
#include <string>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class DigitConverter : public Filter {
public:
    enum Mode : int {
        kUnchanged = 0,
        kHalfWidth = 1,
        kFullWidth = 2,
    };

    TokenId& Produce(TokenId& out) override;

    // Written by the chain before every token pull.
    void SetMode(int mode) { mode_ = mode; }
    int GetMode() const { return mode_; }

    // Convert the letters and digits of text in place; true when any changed.
    static bool ToHalfWidth(std::u16string& text);
    static bool ToFullWidth(std::u16string& text);

private:
    int mode_ = kUnchanged;
};

}  // namespace pennaro
