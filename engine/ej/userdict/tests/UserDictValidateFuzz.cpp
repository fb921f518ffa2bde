// Any bytes as an entry in memory (part of speech, sub-types and UTF-16
// strings taken from the bytes) through validation; a valid entry must
// compile to a phrase that the entry-pattern parser reads. Nothing may throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ej/fixups/EntryPattern.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UserEntryPhrase.h"
#include "platform/text/TextConversions.h"

namespace {

class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Next() { return position_ < size_ ? data_[position_++] : 0; }
    // A length byte, then that many UTF-16 units of two bytes each.
    std::u16string Text() {
        std::u16string text;
        for (int n = Next() % 24; n > 0 && position_ < size_; --n) {
            const char16_t c = static_cast<char16_t>(Next() | Next() << 8);
            text += c == 0 ? u' ' : c;
        }
        return text;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    Bytes bytes(data, size);
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(bytes.Next() % 9);
    entry.SetVerbSubtype(bytes.Next() % 11);
    entry.SetPrepositionSubtype(bytes.Next() % 4);
    entry.SetAdjectiveSubtype(bytes.Next() % 4);
    entry.SetAlwaysUse(bytes.Next() % 4);
    for (int i = 0; i < kUDEntryFormSlots; ++i) entry.SetSourceForm(i, bytes.Text());
    for (int i = 0; i < kUDEntrySemanticSlots; ++i) entry.SetSemantics(i, bytes.Text());
    entry.SetTranslation(bytes.Text());
    entry.SetInflectedTranslation(bytes.Text());
    for (int i = 0; i < kUDEntryPostpositionSlots; ++i) entry.SetPostposition(i, bytes.Text());
    if (bytes.Next() & 1) entry.Normalize();

    if (!entry.Validate(nullptr)) return 0;
    std::vector<std::string> postpositions;
    for (int i = 0; i < kUDEntryPostpositionSlots && !entry.Postposition(i).empty(); ++i)
        postpositions.push_back(ConvertWideToCp932String(entry.Postposition(i).c_str()));
    const std::string phrase = CompileUserEntryPhrase(entry.CategoryOfForm(0), postpositions);
    if (!ParseEntryPattern(phrase)) std::abort();
    return 0;
}
