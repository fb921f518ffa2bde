// The automation-array form of a sentence alignment: ten one-dimensional
// VT_UI4 columns with lower bound 0.
#include <cstring>
#include <span>

#include "engine/common/SentenceAlignment.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

constexpr VARTYPE kColumnType = VT_ARRAY | VT_UI4;

// Owns a new column while it is filled.
class Column {
public:
    // Creates the array and keeps its data locked for writing. With a count of 0 nothing is locked
    // and data_ stays null, so operator[] must not be used then.
    explicit Column(std::size_t count)
        : array_(SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(count))) {
        if (!array_) throw HRESULT{E_OUTOFMEMORY};
        if (count != 0) {
            void* data = nullptr;
            const HRESULT hr = SafeArrayAccessData(array_, &data);
            if (FAILED(hr)) {
                // The destructor does not run when a constructor throws, so the array has to be
                // freed here.
                SafeArrayDestroy(array_);
                throw hr;
            }
            data_ = static_cast<std::uint32_t*>(data);
        }
    }
    ~Column() {
        // The lock must go first: SafeArrayDestroy refuses an array that is still locked. After
        // MoveTo both pointers are null and nothing is done.
        if (data_) SafeArrayUnaccessData(array_);
        if (array_) SafeArrayDestroy(array_);
    }
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    std::uint32_t& operator[](std::size_t i) { return data_[i]; }

    // Hands the array to `out`, whose earlier value is cleared.
    void MoveTo(Variant& out) {
        // Unlocks before handing over, so that the receiver can destroy the array; setting data_
        // and array_ to null then keeps the destructor from unlocking or freeing what out now
        // owns.
        if (data_) SafeArrayUnaccessData(array_);
        data_ = nullptr;
        out.Clear();
        out.vt = kColumnType;
        out.parray = array_;
        array_ = nullptr;
    }

private:
    SAFEARRAY* array_;
    std::uint32_t* data_ = nullptr;
};

void FillShared(const std::vector<SharedEntryPair>& pairs, Variant& dictIds,
                Variant& dictWordLens) {
    // Both columns are allocated before either is moved, so a failed allocation leaves the two
    // outputs as they were, and a column already made is freed by its destructor.
    Column ids(pairs.size()), lengths(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        ids[i] = pairs[i].dictId;
        lengths[i] = pairs[i].dictWordLen;
    }
    ids.MoveTo(dictIds);
    lengths.MoveTo(dictWordLens);
}

void FillWords(const std::vector<AlignedWord>& words, std::span<Variant, 4> out) {
    Column starts(words.size()), lengths(words.size()), pos(words.size()), which(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        starts[i] = words[i].start;
        lengths[i] = words[i].length;
        pos[i] = words[i].pos;
        which[i] = words[i].which;
    }
    starts.MoveTo(out[0]);
    lengths.MoveTo(out[1]);
    pos.MoveTo(out[2]);
    which.MoveTo(out[3]);
}

// The elements of one column; throws E_INVALIDARG unless it is a
// one-dimensional VT_UI4 array with lower bound 0.
std::vector<std::uint32_t> ReadColumn(const VARIANT* v) {
    // The type must match exactly, so a by-reference array (VT_BYREF added) is refused as well.
    if (v == nullptr || v->vt != kColumnType || v->parray == nullptr) throw HRESULT{E_INVALIDARG};
    SAFEARRAY* array = v->parray;
    VARTYPE elementType = VT_EMPTY;
    LONG lower = 0;
    // The number of dimensions is tested first, as the bound of dimension 1 is asked for later;
    // the element size matters because the memcpy below takes four bytes per element.
    if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &elementType)) ||
        elementType != VT_UI4 || SafeArrayGetElemsize(array) != sizeof(std::uint32_t) ||
        FAILED(SafeArrayGetLBound(array, 1, &lower)) || lower != 0) {
        throw HRESULT{E_INVALIDARG};
    }
    const ULONGLONG count = SafeArrayElementCount(array);
    // Allocated before the data is locked, so a throwing allocation cannot leave the caller's
    // array locked.
    std::vector<std::uint32_t> values(static_cast<std::size_t>(count));
    if (count == 0) return values;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) throw HRESULT{E_INVALIDARG};
    if (data == nullptr) {
        SafeArrayUnaccessData(array);
        throw HRESULT{E_INVALIDARG};
    }
    std::memcpy(values.data(), data, values.size() * sizeof(std::uint32_t));
    SafeArrayUnaccessData(array);
    return values;
}

// The words of four columns (start, length, POS, which) of equal length.
std::vector<AlignedWord> ReadWords(std::span<const VARIANT* const, 4> columns) {
    const auto starts = ReadColumn(columns[0]);
    const auto lengths = ReadColumn(columns[1]);
    const auto pos = ReadColumn(columns[2]);
    const auto which = ReadColumn(columns[3]);
    // Equal sizes are required because the loop below indexes all four columns by the size of
    // starts.
    if (lengths.size() != starts.size() || pos.size() != starts.size() ||
        which.size() != starts.size()) {
        throw HRESULT{E_INVALIDARG};
    }
    std::vector<AlignedWord> words(starts.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = AlignedWord{starts[i], lengths[i], pos[i], which[i]};
    return words;
}

}  // namespace

void SentenceAlignment::ToVariantArrays(AlignmentVariants& out) const {
    const FlatAlignment flat = ToFlatArrays();
    // All ten columns are built here first, so a throw while building leaves out unchanged. Slots
    // 0 and 1 take the pairs, 2 to 5 the source words and 6 to 9 the target words.
    AlignmentVariants made;
    FillShared(flat.sharedEntries, made[0], made[1]);
    FillWords(flat.sourceWords, std::span<Variant, 4>(made.data() + 2, 4));
    FillWords(flat.targetWords, std::span<Variant, 4>(made.data() + 6, 4));
    for (std::size_t i = 0; i < kAlignmentArrayCount; ++i) {
        out[i].Clear();
        made[i].Detach(&out[i]);
    }
}

SentenceAlignment SentenceAlignment::FromVariantArrays(const AlignmentVariantRefs& arrays) {
    FlatAlignment flat;
    const auto dictIds = ReadColumn(arrays[0]);
    const auto dictWordLens = ReadColumn(arrays[1]);
    if (dictWordLens.size() != dictIds.size()) throw HRESULT{E_INVALIDARG};
    flat.sharedEntries.resize(dictIds.size());
    for (std::size_t i = 0; i < dictIds.size(); ++i)
        flat.sharedEntries[i] = SharedEntryPair{dictIds[i], dictWordLens[i]};
    flat.sourceWords = ReadWords(std::span<const VARIANT* const, 4>(arrays.data() + 2, 4));
    flat.targetWords = ReadWords(std::span<const VARIANT* const, 4>(arrays.data() + 6, 4));
    // The three groups may differ in length, for instance 2 pairs with 5 source words; a word
    // whose which is 2 or more is then dropped by FromFlatArrays.
    return FromFlatArrays(flat);
}

SentenceAlignment SentenceAlignment::FromVariantArrays(const AlignmentVariants& arrays) {
    AlignmentVariantRefs refs{};
    for (std::size_t i = 0; i < kAlignmentArrayCount; ++i) refs[i] = &arrays[i];
    return FromVariantArrays(refs);
}

}  // namespace pennaro
