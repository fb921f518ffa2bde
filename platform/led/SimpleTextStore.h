#pragma once
// A text store over one buffer: for small texts (a copy of one sentence).
#include "platform/led/TextStore.h"

namespace pennaro::Led {

class SimpleTextStore : public TextStore {
public:
    std::size_t GetLength() const override { return fText.size(); }
    void CopyOut(std::size_t from, std::size_t count, char16_t* buffer) const override;

protected:
    void ReplaceWithoutUpdate(std::size_t from, std::size_t to, std::u16string_view text) override;

private:
    std::u16string fText;
};

}  // namespace pennaro::Led
