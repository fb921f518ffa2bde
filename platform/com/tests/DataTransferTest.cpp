// Media of data transfer: what ReleaseStgMedium frees, the bytes a medium
// holds, and the format enumerator.
#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/com/DataTransfer.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/Stream.h"

namespace pennaro {
namespace {

const std::vector<std::uint8_t> kBytes{'d', 'r', 'o', 'p', 0};

// Counts its releases; the release object of a medium.
class Holder final : public SimpleComObject<IUnknown> {
public:
    explicit Holder(int& released) : released_(released) {}
    ~Holder() override { ++released_; }

private:
    int& released_;
};

TEST(DataTransfer, TheInterfacesHaveTheStandardIds) {
    EXPECT_EQ(IID_IDataObject, MakeGuid("{0000010E-0000-0000-C000-000000000046}"));
    EXPECT_EQ(IID_IEnumFORMATETC, MakeGuid("{00000103-0000-0000-C000-000000000046}"));
    EXPECT_EQ(IID_IDropSource, MakeGuid("{00000121-0000-0000-C000-000000000046}"));
    EXPECT_EQ(IID_IDropTarget, MakeGuid("{00000122-0000-0000-C000-000000000046}"));
}

TEST(DataTransfer, ReleasingAGlobalMediumFreesTheBlock) {
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalFromBytes(kBytes);
    const HGLOBAL block = medium.hGlobal;
    EXPECT_EQ(ReadStgMediumBytes(medium), kBytes);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.tymed, TYMED_NULL);
    EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE);
    EXPECT_FALSE(ReadStgMediumBytes(medium));
    ReleaseStgMedium(&medium);  // an empty medium is left alone
    ReleaseStgMedium(nullptr);
}

TEST(DataTransfer, AStreamMediumIsReadFromItsStartAndReleased) {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(HGLOBAL{}, TRUE, &stream), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(kBytes.data(), static_cast<ULONG>(kBytes.size()), &written), S_OK);
    stream->AddRef();  // the test's own reference, to see the medium's go
    STGMEDIUM medium;
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream;
    EXPECT_EQ(ReadStgMediumBytes(medium), kBytes);  // the position was at the end
    ReleaseStgMedium(&medium);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(DataTransfer, AMediumWithAReleaseObjectLeavesItsDataToTheGiver) {
    int released = 0;
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalFromBytes(kBytes);
    const HGLOBAL block = medium.hGlobal;
    medium.pUnkForRelease = new Holder(released);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(GlobalSize(block), kBytes.size());  // still the giver's
    EXPECT_EQ(GlobalFree(block), HGLOBAL{});
}

TEST(DataTransfer, AnEmptyBlockHasNoBytesAndACopyIsItsOwn) {
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalFromBytes({});
    EXPECT_EQ(ReadStgMediumBytes(medium), std::vector<std::uint8_t>{});
    ReleaseStgMedium(&medium);

    const HGLOBAL original = GlobalFromBytes(kBytes);
    const HGLOBAL copy = CopyGlobal(original);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    GlobalFree(original);
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = copy;
    EXPECT_EQ(ReadStgMediumBytes(medium), kBytes);
    ReleaseStgMedium(&medium);
    EXPECT_FALSE(CopyGlobal(original));
}

TEST(DataTransfer, TheEnumeratorGivesTheFormatsInOrderAndClonesItsPlace) {
    std::vector<FORMATETC> formats(3);
    formats[0].cfFormat = 13;
    formats[1].cfFormat = 1;
    formats[2].cfFormat = 0xC001;
    formats[2].tymed = TYMED_ISTREAM;
    ComPtr<IEnumFORMATETC> list;
    list.Attach(CreateFormatEnumerator(formats));
    FORMATETC got[4];
    ULONG fetched = 0;
    EXPECT_EQ(list->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].cfFormat, 13);
    ComPtr<IEnumFORMATETC> clone;
    ASSERT_EQ(list->Clone(&clone), S_OK);
    EXPECT_EQ(list->Next(4, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[1].cfFormat, 0xC001);
    EXPECT_EQ(got[1].tymed, TYMED_ISTREAM);
    EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);  // the clone goes on from where it was made
    EXPECT_EQ(got[0].cfFormat, 1);
    EXPECT_EQ(list->Reset(), S_OK);
    EXPECT_EQ(list->Skip(5), S_FALSE);
    EXPECT_EQ(list->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

}  // namespace
}  // namespace pennaro
