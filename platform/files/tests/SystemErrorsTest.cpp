// Error numbers of the C run-time as the system error codes clients read.
#include "platform/files/SystemErrors.h"

#include <gtest/gtest.h>

#include <cerrno>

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

}  // namespace
}  // namespace pennaro
