/*
 * Pins how FileException shortens long names, which numbers its subclasses carry and which class
 * an errno is thrown as.
 */
#include "platform/files/FileException.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <typeinfo>

namespace pennaro {
namespace {

TEST(FileException, NameOf260CharactersIsKeptWhole) {
    const std::string name(260, 'n');
    EXPECT_EQ(FileException(name, 2).FileName(), name);
}

TEST(FileException, NameOf261CharactersKeeps257AndEllipsis) {
    // 257 and 4 characters make 261, one over the limit; keeping 257 leaves room for the three
    // dots, 260 in all.
    const std::string name = std::string(257, 'a') + "bcde";
    ASSERT_EQ(name.size(), 261u);
    const FileException e(name);
    EXPECT_EQ(e.FileName(), std::string(257, 'a') + "...");
    EXPECT_EQ(e.FileName().size(), 260u);
    EXPECT_EQ(e.ErrorNumber(), 0);
}

TEST(FileException, NullNameIsStoredEmpty) {
    EXPECT_EQ(FileException(static_cast<const char*>(nullptr), 5).FileName(), "");
}

TEST(FileException, SubclassesCarryTheirFixedNumbers) {
    EXPECT_EQ(FileAccessDenied("f").ErrorNumber(), 13);
    EXPECT_EQ(TooManyFilesOpened("f").ErrorNumber(), 24);
    EXPECT_EQ(FileNoSpaceError("f").ErrorNumber(), 28);
}

TEST(FileException, CaughtTooManyFilesOpenedIsAFileExceptionWith24) {
    try {
        throw TooManyFilesOpened("dict.dic");
    } catch (const FileException& e) {
        EXPECT_EQ(e.ErrorNumber(), 24);
        EXPECT_EQ(e.FileName(), "dict.dic");
        return;
    }
    FAIL() << "not caught as FileException";
}

TEST(FileException, ThrowForErrnoPicksTheFamilyMember) {
    struct Case {
        int error;
        // A reference, because type_info cannot be copied; the objects typeid gives last until the
        // program ends.
        const std::type_info& type;
    };
    const Case cases[] = {
        {13, typeid(FileAccessDenied)},
        {24, typeid(TooManyFilesOpened)},
        {28, typeid(FileNoSpaceError)},
        {ENOENT, typeid(FileException)},
        {EISDIR, typeid(FileException)},
    };
    for (const Case& c : cases) {
        // Set right before the call, since library calls in between could change errno.
        errno = c.error;
        try {
            ThrowFileExceptionForErrno("x.tma");
        } catch (const FileException& e) {
            // Catching by reference keeps the thrown object whole, so typeid sees its real class;
            // a catch by value would report FileException for each case.
            EXPECT_EQ(typeid(e), c.type) << c.error;
            EXPECT_EQ(e.ErrorNumber(), c.error);
            EXPECT_EQ(e.FileName(), "x.tma");
        }
    }
}

}  // namespace
}  // namespace pennaro
