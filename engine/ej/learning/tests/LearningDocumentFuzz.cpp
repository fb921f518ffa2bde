// Any bytes, read as UTF-16 text, through the learning document reader (with
// a dictionary, so older versions re-derive keys). Only E_FAIL may leave the
// reader, and what it read must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ej/learning/LearningDataExporter.h"
#include "engine/ej/learning/LearningDataImporter.h"
#include "engine/ej/learning/tests/LearningFixtures.h"
#include "platform/com/HResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    static const Dictionary_EX dictionary = test::MakeLearningFixtureDictionary();
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(char16_t));

    LearnedValues values;
    try {
        values = test::ReadLearningDocument(text, dictionary);
    } catch (HRESULT hr) {
        if (hr != E_FAIL) std::abort();
        return 0;
    }
    const LearningDocument written = WriteLearningDocument(values);
    if (written.skippedKeys != 0) std::abort();  // parsed text is always XML text
    const LearningDocument again = WriteLearningDocument(test::ReadLearningDocument(written.text));
    if (again.text != written.text) std::abort();
    return 0;
}
