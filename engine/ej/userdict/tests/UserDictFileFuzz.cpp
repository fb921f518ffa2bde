// Any bytes as a user dictionary file: open it, list every entry in
// dictionary order and through the inflection index, look a few words up,
// and make changes in a batch that is then dropped, so nothing is written
// back. Nothing may crash or hang, and only the store's and the container's
// own exceptions may leave it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <typeinfo>

#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UserDictExceptions.h"
#include "platform/testsupport/FuzzScratchFile.h"

namespace {

using namespace pennaro;

bool IsListed(const FileException& e) {
    return typeid(e) == typeid(CorruptFile) || typeid(e) == typeid(CorruptUDFile) ||
           typeid(e) == typeid(UDEntryBadFormatException) || typeid(e) == typeid(WrongFileVersion) ||
           typeid(e) == typeid(WrongLanguagePair) ||
           typeid(e) == typeid(MultiStreamFile::FileLimitExceededException) ||
           // Refusals of the changes tried below.
           typeid(e) == typeid(NonUniqueEntry) || typeid(e) == typeid(EntryNotInFile);
}

void Exercise(UDFile_EX_50& store) {
    std::size_t listed = 0;
    UDEntryInOSS_EX first;
    for (auto it = store.Begin(); !it.AtEnd(); it.Advance()) {
        const UDEntryInOSS_EX entry = it.Current();
        if (listed++ == 0) first = entry;
    }
    if (listed != store.EntryCount()) std::abort();
    std::size_t keys = 0;
    for (auto it = store.LookupInflection(u""); !it.AtEnd(); it.Advance()) {
        it.Current();
        ++keys;
    }
    for (const char16_t* word : {u"a", u"look", u"LOOKED", u"rice cooker", u"", u"\u3042"}) {
        bool longer = false;
        store.FindWord(word, &longer);
        for (auto it = store.LookupInitialSubstring(word, &longer); !it.AtEnd(); it.Advance()) it.Current();
        auto inOrder = store.FindInOrder(word);
        if (!inOrder.AtEnd()) inOrder.Current();
    }
    // Changes, dropped with the batch when the store goes.
    store.BeginChangeBatch();
    UDEntryInOSS_EX added;
    added.SetGrossPOS(UserEntryPOS::Noun);
    added.SetSourceForm(0, u"fuzzword");
    added.SetTranslation(u"机");
    store.AddEntry(added);
    if (listed > 0) {
        UDEntryInOSS_EX changed = first;
        changed.SetLearningCount(0, 2048);
        store.UpdateEntry(first, changed);
        store.RemoveEntry(changed);
    }
    if (store.EntryCount() + (listed > 0 ? 1 : 0) != listed + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* const path = test::WriteFuzzScratchFile(data, size);
    try {
        UDFile_EX_50 store(path, false);
        Exercise(store);
    } catch (const FileException& e) {
        if (!IsListed(e)) std::abort();
    }
    return 0;
}
