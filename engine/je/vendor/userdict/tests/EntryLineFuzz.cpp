// Any bytes as a one-line entry and as a listing. A line that parses writes
// back to a line that parses to the same entry, and its listing reads back to
// it (with the listing's first case frame only); neither reader may fail in
// any other way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/je/vendor/userdict/EntryTextReader.h"
#include "engine/je/vendor/userdict/VendorEntryText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::je;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    EntryTextReader reader;
    reader.Point(u"FUZZ", bytes);
    for (const VendorEntry& entry : reader.ReadAllEntries())
        if (entry.dictionary != u"FUZZ" || entry.headword.empty() || entry.translations.empty()) std::abort();

    const EntryLineParse parsed = ParseEntryLine(bytes);
    if (parsed.error != EntryLineError::None) {
        if (parsed.entry != VendorEntry{}) std::abort();
        return 0;
    }
    // Characters without a code page 932 form of their own do not survive
    // the trip through the library's text; the rest must.
    if (Cp932OfWide(WideOfCp932(bytes)) != bytes) return 0;
    const auto line = WriteEntryLine(parsed.entry);
    if (!line) std::abort();
    const EntryLineParse again = ParseEntryLine(Cp932OfWide(*line));
    if (again.error != EntryLineError::None || again.entry != parsed.entry) std::abort();

    const auto listing = WriteEntryListing(parsed.entry);
    if (!listing) std::abort();
    reader.Point(u"FUZZ", *listing);
    const auto read = reader.ReadAllEntries();
    VendorEntry expected = parsed.entry;
    expected.dictionary = u"FUZZ";
    if (expected.caseFrames.size() > 1) expected.caseFrames.resize(1);
    if (read.size() != 1 || read[0] != expected) std::abort();
    return 0;
}
