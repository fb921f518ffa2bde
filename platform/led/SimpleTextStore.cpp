#include "platform/led/SimpleTextStore.h"

#include <algorithm>
#include <stdexcept>

namespace pennaro::Led {

void SimpleTextStore::CopyOut(std::size_t from, std::size_t count, char16_t* buffer) const {
    if (from > fText.size() || count > fText.size() - from) throw std::out_of_range("text range outside the store");
    std::copy_n(fText.data() + from, count, buffer);
}

void SimpleTextStore::ReplaceWithoutUpdate(std::size_t from, std::size_t to, std::u16string_view text) {
    fText.replace(from, to - from, text);
}

}  // namespace pennaro::Led
