#pragma once
// The last stage of every page chain: the text of each token, encoded in
// the output code page, goes to the browser through a buffered writer. A
// token's text is dropped from the text table once written. Send failures
// pass out of Consume.
#include <cstdint>
#include <string>

#include "engine/common/PipelineStages.h"
#include "servers/webproxy/BufferedWriteSocketWrapper.h"

namespace pennaro {

class SocketTerminalConsumer final : public TerminalConsumer {
  public:
    SocketTerminalConsumer(AbstractBufferedWriteSocketWrapper& writer, Producer* upstream, TokenTextTable* texts);

    // 51932 and 50220 are written as 932 (their text comes through Shift-JIS).
    void SetCodePage(std::uint32_t codePage);
    std::uint32_t CodePage() const { return codePage_; }

    // False at EOF.
    bool Consume() override;

  private:
    AbstractBufferedWriteSocketWrapper& writer_;
    std::uint32_t codePage_ = 65001;
    std::u16string highSurrogate_;  // the first half of a pair whose second is in the next token
};

}  // namespace pennaro
