#pragma once
// An open compiled dictionary file: the descriptor, a read-only mapping of
// the whole file and the header values. Opening checks the header of the
// version asked for and then the whole structure; a file that opened never
// makes a later read fail.
#include <cstddef>
#include <new>

#include "engine/ej/compiled/CompiledFormat.h"
#include "engine/ej/compiled/CompiledView.h"

namespace pennaro {

// The failure to map a dictionary file into memory.
class DictionaryMappingFailed : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

class CompiledDictionaryFile {
public:
    // Takes over the descriptor: it is closed when the file object goes, and
    // at once when opening fails. Throws CorruptDictionary when the file is
    // not a sound dictionary of the layout's version, DictionaryMappingFailed
    // when it cannot be mapped.
    CompiledDictionaryFile(int descriptor, const CompiledLayout& layout);
    ~CompiledDictionaryFile();
    CompiledDictionaryFile(const CompiledDictionaryFile&) = delete;
    CompiledDictionaryFile& operator=(const CompiledDictionaryFile&) = delete;

    const CompiledLayout& Layout() const { return layout_; }
    const CompiledHeader& Header() const { return header_; }
    const CompiledView& View() const { return view_; }
    std::size_t FileSize() const { return view_.Size(); }

private:
    void Open();
    void Release() noexcept;

    const CompiledLayout& layout_;
    int descriptor_;
    void* mapping_ = nullptr;
    CompiledView view_;
    CompiledHeader header_;
};

}  // namespace pennaro
