/*
 * Resolves part-of-speech names for test tables; a miss is recorded as a non-fatal test failure,
 * and the caller still goes on with a negative number.
 */
#include "engine/ej/japanese/tests/JapaneseNames.h"

#include <gtest/gtest.h>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"

namespace pennaro::test {

int JapaneseIndex(std::string_view name) {
    const char* const* names = JapaneseCategoryNames();
    // A null pointer ends the list.
    for (int i = 0; names[i]; ++i)
        if (name == names[i]) return i;
    ADD_FAILURE() << "no Japanese part of speech " << name;
    return -1;
}

int EnglishIndex(std::string_view name) {
    int code = CategoryCodeOfName(name);
    if (code < 0) ADD_FAILURE() << "no category " << name;
    return code;
}

}  // namespace pennaro::test
