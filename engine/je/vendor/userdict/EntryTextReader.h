#pragma once
// Reads user-dictionary entries back from the listing form (VendorEntryText.h)
// that the translation library shows a headword's entries in and dumps a
// dictionary to. The reader takes fields of the code page 932 text the way
// the engine has always read them:
//  - a field runs up to its delimiter, which is consumed and never part of
//    it; the end of the text also ends a field; an empty field is an error;
//  - on the code page 932 side a lead byte takes its trail byte with it and a
//    backslash takes the next byte, so neither ends a field;
//  - on the wide side a backslash drops out and protects the next character
//    where escapes count (attribute values, translation texts).
// An entry whose headword, part of speech or translation block cannot be read
// counts as no entry, and ends the listing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/userdict/VendorEntryText.h"

namespace pennaro::je {

// One attribute "(name value)" of a wide text from `pos`, after passing over
// everything up to its "(", the value's backslashes dropped; one case frame
// "name=value" up to "/" or "}". False when none could be read; `pos` is
// then past what was tried.
bool ReadEntryAttribute(std::u16string_view text, std::size_t& pos, VendorAttribute& attribute);
bool ReadEntryCaseFrame(std::u16string_view text, std::size_t& pos, VendorAttribute& frame);

class EntryTextReader {
  public:
    // Points the reader at a listing (code page 932); every entry read gets
    // the dictionary's name. An empty text leaves the reader idle.
    void Point(std::u16string dictionary, std::string text);

    // The next entry, or one with an empty dictionary when there is none.
    VendorEntry ReadEntry();

    // Entries until the first that is none.
    std::vector<VendorEntry> ReadAllEntries();

  private:
    std::u16string dictionary_;
    std::string input_;
    std::size_t pos_ = 0;
};

}  // namespace pennaro::je
