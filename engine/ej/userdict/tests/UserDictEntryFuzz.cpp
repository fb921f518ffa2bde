// Any bytes as one stored entry through the entry reader, and as a slot text
// through the semantic slot parser. Only the store's listed exceptions may
// leave either; an entry that reads must write back and read again equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ej/userdict/SemanticCategories.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UserDictExceptions.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"
#include "engine/ej/userdict/tests/UDEntryTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        test::BytesSource source(bytes);
        UDEntryInOSS_EX entry;
        entry.Read(source);
        UDEntryInOSS_EX again;
        test::BytesSource stored(test::StoredForm(entry));
        again.Read(stored);
        if (!again.Equals(entry)) std::abort();
        for (int form = 0; form < kUDEntryFormSlots; ++form) {
            (void)entry.InflectionKey(form);
            (void)FindUserEntryCodeRow(entry, form);
        }
        entry.Normalize();
        (void)CompareUDEntries(entry, again);
    } catch (const CorruptUDFile&) {
    } catch (const UDEntryBadFormatException&) {
    }
    try {
        SemanticSlot slot;
        bool tooMany = false;
        ParseSemanticSlot(bytes, size % 2 == 0, slot, &tooMany);
        for (int i = 0; i < kSemanticSlotAtomCount && slot.atoms[i] != 0; ++i)
            (void)SemanticCategoryNames({static_cast<std::uint16_t>(slot.atoms[i])});
    } catch (const UserSemantics::InvalidSemanticLabel&) {
    }
    return 0;
}
