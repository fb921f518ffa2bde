// Error numbers of the C run-time as the system error codes clients read.
#include "platform/files/SystemErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace pennaro {
namespace {

TEST(SystemErrors, EachErrorNumberGivesItsSystemCode) {
    const struct {
        int errorNumber;
        DWORD code;
    } cases[] = {
        {0, 0},       {ENOENT, 2},        {ENOTDIR, 3},   {EEXIST, 80},  {EACCES, 5},  {EPERM, 5},
        {EBUSY, 32},  {ETXTBSY, 32},      {ENOSPC, 112},  {EDQUOT, 112}, {EMFILE, 4},  {EROFS, 19},
        {ENOTEMPTY, 145}, {ENAMETOOLONG, 206}, {ENOMEM, 8}, {EINVAL, 87}, {EXDEV, 31}, {-1, 31},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemErrorOfErrno(c.errorNumber), c.code) << c.errorNumber;
}

TEST(SystemErrors, EveryCodeTheTranslationGivesHasAText) {
    for (int errorNumber = 0; errorNumber < 200; ++errorNumber) {
        const DWORD code = SystemErrorOfErrno(errorNumber);
        ASSERT_NE(SystemErrorText(code), nullptr) << code;
        EXPECT_NE(std::u16string(SystemErrorText(code)), u"") << code;
    }
    EXPECT_EQ(std::u16string(SystemErrorText(32)),
              u"The process cannot access the file because it is being used by another process.");
    EXPECT_EQ(std::u16string(SystemErrorText(80)), u"The file exists.");
    EXPECT_EQ(SystemErrorText(1234567), nullptr);
}

}  // namespace
}  // namespace pennaro
