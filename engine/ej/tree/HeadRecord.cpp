/*
 * Stores the semantic codes as a run without gaps that a zero ends, and the two names in fixed
 * fields filled up with zeros. CodeCount finds the length of the run, and adding, searching and
 * comparing all rely on it.
 */
#include "engine/ej/tree/HeadRecord.h"

#include <algorithm>

#include "platform/text/ShiftJis.h"

namespace pennaro {

std::size_t HeadRecord::CodeCount() const {
    std::size_t count = 0;
    while (count < kMaxCodes && codes[count] != 0) ++count;
    return count;
}

bool HeadRecord::AddCode(std::uint16_t code) {
    std::size_t count = CodeCount();
    // A zero in the list would end it early and hide later codes. Duplicates are not looked for.
    if (code == 0 || count == kMaxCodes) return false;
    codes[count] = code;
    return true;
}

bool HeadRecord::HasCode(std::uint16_t code) const {
    std::size_t count = CodeCount();
    return code != 0 && std::find(codes.begin(), codes.begin() + count, code) != codes.begin() + count;
}

std::string_view HeadRecord::Name(int which) const {
    const auto& field = names[which];
    return std::string_view(field.data(), std::find(field.begin(), field.end(), '\0') - field.begin());
}

void HeadRecord::SetName(int which, std::string_view name) {
    auto& field = names[which];
    // Clearing first removes the rest of a longer old name and supplies the terminator.
    field.fill('\0');
    std::size_t length = 0;
    while (length < name.size()) {
        std::size_t step = IsDBCSLeadByte(static_cast<unsigned char>(name[length])) ? 2 : 1;
        // After ten single bytes a double-byte character would need 12, more than 11, so the name
        // stops at ten. A lead byte without its second byte is dropped too.
        if (length + step > kNameField - 1 || length + step > name.size()) break;
        length += step;
    }
    std::copy_n(name.data(), length, field.data());
}

bool operator==(const HeadRecord& a, const HeadRecord& b) {
    if ((a.flags & HeadRecord::kFlagMask) != (b.flags & HeadRecord::kFlagMask)) return false;
    std::size_t count = a.CodeCount();
    // Order counts: the same codes added in another order make the records unequal.
    if (count != b.CodeCount() || !std::equal(a.codes.begin(), a.codes.begin() + count, b.codes.begin())) {
        return false;
    }
    return a.Name(0) == b.Name(0) && a.Name(1) == b.Name(1);
}

}  // namespace pennaro
