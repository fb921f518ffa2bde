#pragma once
// The head of a chain over a client's text source: its ITranslationSource is
// read in chunks of whatever size it chooses (ReadCharacters, each chunk by
// its length), and every character comes out as a Word token holding it as
// its text, then an EOF token once the source gives an empty text. A failing
// read throws its HRESULT (a `long`); a source without the interface throws
// E_NOINTERFACE.
#include "engine/common/PipelineStages.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <string>

namespace pennaro {

class SourceCharacterProducer : public Producer {
  public:
    // A null source throws E_FAIL.
    explicit SourceCharacterProducer(IUnknown* source);

    TokenId& Produce(TokenId& out) override;

  private:
    ComPtr<IUnknown> source_;
    std::u16string chunk_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

}  // namespace pennaro
