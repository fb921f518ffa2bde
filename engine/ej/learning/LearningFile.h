#pragma once
// A learning file on disk: the byte-order mark U+FEFF, then the document of
// LearningDataExporter.h as UTF-16 little-endian text.
//
// Reading skips the first two bytes whatever they hold and reads
// floor(L/2) - 1 units (an odd last byte is ignored). A file of at most 3
// bytes holds no document and reads as empty.
#include <cstddef>
#include <string>

#include "engine/ej/learning/LearningKey.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

struct LearningFileContents {
    enum Status {
        kMissing,     // no such file
        kRead,        // read (and empty when the file holds no document)
        kUnreadable,  // not a document the reader accepts
        kTooLarge,    // larger than kLearningFileSizeLimit: not read
    };
    Status status = kMissing;
    LearnedValues values;
    bool currentVersion = false;  // the document was of the current version
};

// Reads the file; the dictionary (may be null) re-derives keys of older
// documents. Throws a FileException when the file exists but cannot be
// opened or read.
LearningFileContents ReadLearningFile(const std::string& path,
                                      const Dictionary_EX& dictionary = Dictionary_EX());

// Rewrites the file atomically (temporary file beside it, flushed, renamed
// over it). Answers how many keys were left out because XML cannot carry
// them. Throws a FileException (FileNoSpaceError for a full disk), leaving
// the old file whole.
std::size_t WriteLearningFile(const std::string& path, const LearnedValues& values);

}  // namespace pennaro
