#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/SentenceAlignment.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

struct EntrySpec {
    std::vector<TextSpan> source;
    std::vector<TextSpan> target;
    std::uint32_t dictId, dictWordLen, sourcePOS, targetPOS;
};

SharedWordEntry MakeEntry(const EntrySpec& spec) {
    SharedWordEntry entry;
    entry.sourceSpans = spec.source;
    entry.targetSpans = spec.target;
    entry.SetDictId(spec.dictId);
    entry.SetDictWordLen(spec.dictWordLen);
    entry.SetSourcePOS(spec.sourcePOS);
    entry.SetTargetPOS(spec.targetPOS);
    return entry;
}

SentenceAlignment MakeAlignment(const std::vector<EntrySpec>& specs) {
    SentenceAlignment alignment;
    for (const EntrySpec& spec : specs) alignment.entries.push_back(MakeEntry(spec));
    return alignment;
}

void ExpectSameEntries(const SentenceAlignment& actual, const SentenceAlignment& expected) {
    ASSERT_EQ(actual.entries.size(), expected.entries.size());
    for (std::size_t i = 0; i < actual.entries.size(); ++i) {
        SCOPED_TRACE(i);
        const SharedWordEntry& a = actual.entries[i];
        const SharedWordEntry& e = expected.entries[i];
        EXPECT_EQ(a.sourceSpans, e.sourceSpans);
        EXPECT_EQ(a.targetSpans, e.targetSpans);
        EXPECT_EQ(a.GetDictId(), e.GetDictId());
        EXPECT_EQ(a.GetDictWordLen(), e.GetDictWordLen());
        EXPECT_EQ(a.GetSourcePOS(), e.GetSourcePOS());
        EXPECT_EQ(a.GetTargetPOS(), e.GetTargetPOS());
    }
}

TEST(SharedWordEntryTest, EntryWithoutBlockAnswersNoDictionary) {
    SharedWordEntry entry;
    EXPECT_FALSE(entry.HasAttributes());
    EXPECT_EQ(entry.GetDictId(), kNoDictionaryId);
    EXPECT_EQ(entry.GetDictWordLen(), 0u);
    EXPECT_EQ(entry.GetSourcePOS(), 0u);
    EXPECT_EQ(entry.GetTargetPOS(), 0u);

    // The first setter makes a zeroed block: dictId reads 0 afterwards.
    entry.SetTargetPOS(7);
    EXPECT_TRUE(entry.HasAttributes());
    EXPECT_EQ(entry.GetDictId(), 0u);
    EXPECT_EQ(entry.GetTargetPOS(), 7u);
}

TEST(SharedWordEntryTest, CopiesShareTheBlockUntilOneWrites) {
    SharedWordEntry original = MakeEntry({{{0, 1}}, {{2, 3}}, 5, 6, 7, 8});
    SharedWordEntry copy = original;
    EXPECT_TRUE(copy.SharesAttributesWith(original));

    copy.SetDictId(42);
    EXPECT_FALSE(copy.SharesAttributesWith(original));
    EXPECT_EQ(original.GetDictId(), 5u);
    EXPECT_EQ(copy.GetDictId(), 42u);
    // The rest of the block was cloned, not zeroed.
    EXPECT_EQ(copy.GetDictWordLen(), 6u);
    EXPECT_EQ(copy.GetSourcePOS(), 7u);
    EXPECT_EQ(copy.GetTargetPOS(), 8u);

    SharedWordEntry assigned;
    assigned = original;
    EXPECT_TRUE(assigned.SharesAttributesWith(original));
    EXPECT_EQ(assigned.sourceSpans, original.sourceSpans);
    original.SetSourcePOS(99);
    EXPECT_EQ(assigned.GetSourcePOS(), 7u);

    // A sole owner writes in place.
    SharedWordEntry sole = MakeEntry({{}, {}, 1, 2, 3, 4});
    SharedWordEntry other = sole;
    other = SharedWordEntry();
    sole.SetDictId(11);
    EXPECT_EQ(sole.GetDictId(), 11u);
}

TEST(SentenceAlignmentTest, ToFlatArraysGivesOneWordPerSpan) {
    SentenceAlignment alignment =
        MakeAlignment({{{{0, 3}, {10, 2}}, {{5, 1}}, 1, 4, 100, 200},
                       {{{4, 5}}, {{0, 2}, {3, 1}}, 7, 2, 101, 201}});
    SharedWordEntry bare;  // no block: pair (0, 0), POS 0
    bare.sourceSpans = {{20, 1}};
    alignment.entries.push_back(bare);

    const FlatAlignment flat = alignment.ToFlatArrays();
    EXPECT_EQ(flat.sharedEntries, (std::vector<SharedEntryPair>{{1, 4}, {7, 2}, {0, 0}}));
    EXPECT_EQ(flat.sourceWords, (std::vector<AlignedWord>{
                                    {0, 3, 100, 0}, {10, 2, 100, 0}, {4, 5, 101, 1}, {20, 1, 0, 2}}));
    EXPECT_EQ(flat.targetWords,
              (std::vector<AlignedWord>{{5, 1, 200, 0}, {0, 2, 201, 1}, {3, 1, 201, 1}}));
}

TEST(SentenceAlignmentTest, FromFlatArraysCollectsWordsByWhich) {
    FlatAlignment flat;
    flat.sharedEntries = {{3, 1}, {4, 2}};
    // Words out of entry order; POS differs within an entry (the last wins);
    // which 2 and a huge which name no entry and are dropped.
    flat.sourceWords = {{6, 1, 11, 1}, {0, 2, 10, 0}, {8, 1, 12, 1}, {9, 9, 9, 2},
                        {1, 1, 1, 0xFFFFFFFF}};
    flat.targetWords = {{0, 1, 20, 0}, {4, 4, 21, 0}, {2, 2, 22, 1}};

    const SentenceAlignment alignment = SentenceAlignment::FromFlatArrays(flat);
    ExpectSameEntries(alignment, MakeAlignment({{{{0, 2}}, {{0, 1}, {4, 4}}, 3, 1, 10, 21},
                                                {{{6, 1}, {8, 1}}, {{2, 2}}, 4, 2, 12, 22}}));
    // Each entry got a block of its own.
    EXPECT_FALSE(alignment.entries[0].SharesAttributesWith(alignment.entries[1]));

    // An entry no word names keeps POS 0 on both sides.
    FlatAlignment lonely;
    lonely.sharedEntries = {{8, 8}};
    const SentenceAlignment alone = SentenceAlignment::FromFlatArrays(lonely);
    ASSERT_EQ(alone.entries.size(), 1u);
    EXPECT_TRUE(alone.entries[0].sourceSpans.empty());
    EXPECT_EQ(alone.entries[0].GetSourcePOS(), 0u);
    EXPECT_EQ(alone.entries[0].GetDictId(), 8u);
}

TEST(SentenceAlignmentTest, FlatRoundTripIsIdentityWhenEveryEntryHasBothSides) {
    const std::vector<std::vector<EntrySpec>> cases = {
        {},
        {{{{0, 1}}, {{0, 1}}, 0, 0, 0, 0}},
        {{{{0, 4}}, {{3, 2}}, 99999, 0, 65001, 65003}},
        {{{{0, 3}, {7, 2}}, {{0, 1}}, 2, 3, 4, 5},
         {{{3, 4}}, {{1, 2}, {5, 1}, {9, 9}}, 1000, 65535, 65104, 0},
         {{{0, 0}}, {{0, 0}}, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const SentenceAlignment alignment = MakeAlignment(cases[i]);
        const FlatAlignment flat = alignment.ToFlatArrays();
        const SentenceAlignment back = SentenceAlignment::FromFlatArrays(flat);
        ExpectSameEntries(back, alignment);
        EXPECT_EQ(back.ToFlatArrays(), flat);
    }
}

TEST(SentenceAlignmentTest, DictSourceInfoMovesOnlyItsSide) {
    // Source "a\nb" with spans over a, LF and b; target "x\ny" likewise.
    const SentenceAlignment original = MakeAlignment(
        {{{{0, 1}}, {{0, 1}}, 1, 0, 0, 0}, {{{1, 2}}, {{2, 1}}, 2, 0, 0, 0}});

    SentenceAlignment targetSide = original;
    TextOffsetAdjuster_DictSourceInfo targetAdjuster(targetSide, false);
    std::u16string target = u"x\ny";
    ConvertLfToCrLfInPlace(target, targetAdjuster);
    EXPECT_EQ(target, u"x\r\ny");
    for (std::size_t i = 0; i < original.entries.size(); ++i)
        EXPECT_EQ(targetSide.entries[i].sourceSpans, original.entries[i].sourceSpans);
    EXPECT_EQ(targetSide.entries[0].targetSpans, (std::vector<TextSpan>{{0, 1}}));
    EXPECT_EQ(targetSide.entries[1].targetSpans, (std::vector<TextSpan>{{3, 1}}));

    SentenceAlignment sourceSide = original;
    TextOffsetAdjuster_DictSourceInfo sourceAdjuster(sourceSide, true);
    std::u16string source = u"a\nb";
    ConvertLfToCrLfInPlace(source, sourceAdjuster);
    EXPECT_EQ(source, u"a\r\nb");
    // The span that starts at the LF takes the CR in.
    EXPECT_EQ(sourceSide.entries[0].sourceSpans, (std::vector<TextSpan>{{0, 1}}));
    EXPECT_EQ(sourceSide.entries[1].sourceSpans, (std::vector<TextSpan>{{1, 3}}));
    for (std::size_t i = 0; i < original.entries.size(); ++i)
        EXPECT_EQ(sourceSide.entries[i].targetSpans, original.entries[i].targetSpans);
}

TEST(SentenceAlignmentTest, EverySpanAfterEachLineEndShifts) {
    // "ab\ncd\ne": spans over each letter; two LFs shift later spans by one
    // and two.
    SentenceAlignment alignment;
    for (std::uint32_t start : {0u, 1u, 3u, 4u, 6u}) {
        SharedWordEntry entry;
        entry.targetSpans = {{start, 1}};
        alignment.entries.push_back(entry);
    }
    TextOffsetAdjuster_DictSourceInfo adjuster(alignment, false);
    std::u16string text = u"ab\ncd\ne";
    ConvertLfToCrLfInPlace(text, adjuster);
    ASSERT_EQ(text, u"ab\r\ncd\r\ne");
    const std::u16string letters = u"abcde";
    for (std::size_t i = 0; i < alignment.entries.size(); ++i) {
        const TextSpan span = alignment.entries[i].targetSpans[0];
        EXPECT_EQ(text.substr(span.start, span.length), letters.substr(i, 1)) << i;
    }
}

// --- The automation-array form ---

std::vector<std::uint32_t> ColumnValues(const VARIANT& v) {
    EXPECT_EQ(v.vt, VT_ARRAY | VT_UI4);
    VARTYPE type = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(v.parray, &type), S_OK);
    EXPECT_EQ(type, VT_UI4);
    EXPECT_EQ(SafeArrayGetDim(v.parray), 1u);
    LONG lower = -1;
    EXPECT_EQ(SafeArrayGetLBound(v.parray, 1, &lower), S_OK);
    EXPECT_EQ(lower, 0);
    std::vector<std::uint32_t> values;
    for (LONG i = 0; i < static_cast<LONG>(SafeArrayElementCount(v.parray)); ++i) {
        std::uint32_t value = 0;
        SafeArrayGetElement(v.parray, &i, &value);
        values.push_back(value);
    }
    return values;
}

// A VT_ARRAY VARIANT over a vector of `type` with `lower` as lower bound.
void PutColumn(Variant& v, const std::vector<std::uint32_t>& values, VARTYPE type = VT_UI4,
               LONG lower = 0) {
    v.Clear();
    v.vt = static_cast<VARTYPE>(VT_ARRAY | type);
    v.parray = SafeArrayCreateVector(type, lower, static_cast<ULONG>(values.size()));
    void* data = nullptr;
    SafeArrayAccessData(v.parray, &data);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (type == VT_UI1) static_cast<std::uint8_t*>(data)[i] = static_cast<std::uint8_t>(values[i]);
        else static_cast<std::uint32_t*>(data)[i] = values[i];
    }
    SafeArrayUnaccessData(v.parray);
}

AlignmentVariants GoodArrays(std::size_t shared, std::size_t source, std::size_t target) {
    AlignmentVariants arrays;
    for (std::size_t i = 0; i < kAlignmentArrayCount; ++i) {
        const std::size_t count = i < 2 ? shared : i < 6 ? source : target;
        PutColumn(arrays[i], std::vector<std::uint32_t>(count, 0));
    }
    return arrays;
}

TEST(SentenceAlignmentArraysTest, ToVariantArraysFillsTheTenColumns) {
    const SentenceAlignment alignment =
        MakeAlignment({{{{0, 3}, {10, 2}}, {{5, 1}}, 1, 4, 100, 200},
                       {{{4, 5}}, {{0, 2}}, 7, 2, 101, 201}});
    AlignmentVariants arrays;
    PutColumn(arrays[3], {9, 9});  // overwritten
    alignment.ToVariantArrays(arrays);
    const std::vector<std::vector<std::uint32_t>> expected = {
        {1, 7},         {4, 2},                                       // shared
        {0, 10, 4},     {3, 2, 5},     {100, 100, 101}, {0, 0, 1},    // source
        {5, 0},         {1, 2},        {200, 201},      {0, 1},       // target
    };
    for (std::size_t i = 0; i < kAlignmentArrayCount; ++i)
        EXPECT_EQ(ColumnValues(arrays[i]), expected[i]) << i;

    ExpectSameEntries(SentenceAlignment::FromVariantArrays(arrays), alignment);

    // An empty alignment gives ten empty arrays, read back as empty.
    AlignmentVariants empty;
    SentenceAlignment().ToVariantArrays(empty);
    for (const Variant& v : empty) EXPECT_TRUE(ColumnValues(v).empty());
    EXPECT_TRUE(SentenceAlignment::FromVariantArrays(empty).entries.empty());
}

TEST(SentenceAlignmentArraysTest, MalformedArraysAreRefused) {
    const struct {
        const char* what;
        std::size_t column;  // the column made bad
        int fault;           // 0 shorter, 1 lower bound 1, 2 VT_I4, 3 VT_UI1, 4 empty, 5 2-dim,
                             // 6 null array, 7 by reference
    } cases[] = {
        {"source arrays of 3, 3, 3 and 2 elements", 5, 0},
        {"shared arrays of unequal length", 1, 0},
        {"target start shorter", 6, 0},
        {"lower bound 1", 2, 1},
        {"element type VT_I4", 8, 2},
        {"byte elements", 0, 3},
        {"no array", 4, 4},
        {"two dimensions", 7, 5},
        {"null array", 9, 6},
        {"array by reference", 3, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AlignmentVariants arrays = GoodArrays(2, 3, 3);
        Variant& bad = arrays[c.column];
        const std::size_t count = c.column < 2 ? 2 : 3;
        const std::vector<std::uint32_t> values(count, 0);
        SAFEARRAY* keep = nullptr;
        switch (c.fault) {
        case 0: PutColumn(bad, std::vector<std::uint32_t>(count - 1, 0)); break;
        case 1: PutColumn(bad, values, VT_UI4, 1); break;
        case 2: PutColumn(bad, values, VT_I4); break;
        case 3: PutColumn(bad, values, VT_UI1); break;
        case 4: bad.Clear(); break;
        case 5: {
            bad.Clear();
            SAFEARRAYBOUND bounds[2] = {{1, 0}, {static_cast<ULONG>(count), 0}};
            bad.vt = VT_ARRAY | VT_UI4;
            bad.parray = SafeArrayCreate(VT_UI4, 2, bounds);
            break;
        }
        case 6:
            bad.Clear();
            bad.vt = VT_ARRAY | VT_UI4;
            bad.parray = nullptr;
            break;
        case 7:
            keep = bad.parray;
            bad.vt = VT_ARRAY | VT_UI4 | VT_BYREF;
            bad.pparray = &keep;
            break;
        }
        try {
            SentenceAlignment::FromVariantArrays(arrays);
            ADD_FAILURE() << "accepted";
        } catch (HRESULT hr) {
            EXPECT_EQ(hr, E_INVALIDARG);
        }
        if (c.fault == 7) {
            bad.vt = VT_ARRAY | VT_UI4;
            bad.parray = keep;
        }
    }
    // The same arrays, well formed, are read.
    EXPECT_EQ(SentenceAlignment::FromVariantArrays(GoodArrays(2, 3, 3)).entries.size(), 2u);
}

}  // namespace
}  // namespace pennaro
