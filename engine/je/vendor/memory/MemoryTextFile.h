#pragma once
// The text forms of translation memories: what mt_tm_dump writes and what
// mt_tm_file_init and mt_tm_file_process_data import.
//
// Format 0, the three-line pair text (the form the example sentence editor
// reads back): per pair a line "J:" and the source, a line "E:" and the
// target, and an empty line. Format 1, tab-separated: per pair one line of
// the source, a TAB and the target. Both are code page 932 with CR LF line
// ends.
//
// An import file is read in either format, decided by its first line that
// is not empty: "J:" without a TAB starts the three-line text, anything else
// the tab-separated one. Lines may end in LF or CR LF; a UTF-8 file that starts
// with its byte-order mark is read as UTF-8. In the three-line text the line
// after an "E:" line is skipped unless it starts the next pair, so groups
// without their third line read as well; empty lines between pairs are
// passed over. What cannot be read (a line that is neither, a "J:" without
// its "E:", a text that is empty or not code page 932) is reported with its
// line number and the reading goes on.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/memory/MemoryPair.h"

namespace pennaro::je {

enum class MemoryTextFormat { ThreeLine = 0, Tabbed = 1 };

// True for the numbers of the two formats.
bool IsMemoryTextFormat(int format);

// The text of the pairs in the format. A pair whose texts the format cannot
// hold (MemoryText refuses them) is left out; `written` counts the rest.
std::string WriteMemoryText(const std::vector<MemoryPair>& pairs, MemoryTextFormat format, int& written);

enum class MemoryTextProblem {
    None,
    NotAPair,         // a line where a pair should start
    NoTarget,         // "J:" without an "E:" line after it; a line without TAB
    EmptyText,        // a source or target with nothing in it
    NotCodePage932,   // a control character or a broken double-byte character
};

struct MemoryTextItem {
    MemoryPair pair;  // when problem is None
    MemoryTextProblem problem = MemoryTextProblem::None;
    std::size_t line = 0;  // of the item's first line, from 1
};

class MemoryTextReader {
public:
    explicit MemoryTextReader(std::string bytes);
    // The next pair or problem; false at the end of the text.
    bool Next(MemoryTextItem& item);
    // True when nothing but empty lines is left.
    bool AtEnd() const;
    // Where the reading is, to come back to.
    struct Mark {
        std::size_t position = 0;
        std::size_t line = 0;
    };
    Mark Where() const { return {position_, line_}; }
    void Rewind(Mark mark);

private:
    // The next line without its end; false at the end.
    bool ReadLine(std::string_view& line);
    bool PeekLine(std::string_view& line) const;
    bool NextThreeLine(MemoryTextItem& item);
    bool NextTabbed(MemoryTextItem& item);

    std::string text_;
    std::size_t position_ = 0;
    std::size_t line_ = 0;  // lines read so far
    MemoryTextFormat format_ = MemoryTextFormat::ThreeLine;
};

}  // namespace pennaro::je
