#pragma once
// User-dictionary entries of the J-to-E translation library as text: the
// one-line form an entry is added and deleted with, and the listing form the
// library shows and dumps entries in. The engine writes the one-line form and
// reads listings; the library parses the one-line form and writes listings.
//
// One-line form:
//   headword;pos;(name value)...;text((name value)...)...;kaku{name=value/...},
// Values and translation texts escape each of ( ) { } \ ; with a backslash;
// headword, part of speech, attribute names and case frames are written as
// they stand, so they may hold none of those characters (nor a blank in an
// attribute name, "=" or "/" in a case frame). An attribute or case frame
// with an empty value and a translation with an empty text are not written;
// "kaku{...}," only when there are case frames.
//
// Listing form, per entry: a header line "headword;pos;(name value)...;", one
// line per translation in its one-line shape, a line ";", then optionally a
// line that begins with a blank and holds the case frames after "{" (a
// reader takes the first). No translation line is ever empty, since an empty
// line ends a reader's translation block.
//
// Texts are code page 932 on the library's side and wide in the records.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro::je {

struct VendorAttribute {
    std::u16string name;
    std::u16string value;
    bool operator==(const VendorAttribute&) const = default;
};

struct VendorTranslation {
    std::u16string text;
    std::vector<VendorAttribute> attributes;
    bool operator==(const VendorTranslation&) const = default;
};

struct VendorEntry {
    std::u16string dictionary;  // set by a reader of listings; empty: no entry
    std::u16string headword;
    std::u16string partOfSpeech;
    std::vector<VendorAttribute> attributes;
    std::vector<VendorTranslation> translations;
    std::vector<VendorAttribute> caseFrames;  // a case frame's case is its name
    bool operator==(const VendorEntry&) const = default;
};

// Each character of ( ) { } \ ; gets a backslash before it.
std::u16string EscapeVendorText(std::u16string_view text);

// The one-line form of the entry; none when a field written unescaped holds a
// character a reader would take for a delimiter, or any field holds a line
// break: the entry has no text of its own then (a different entry would be
// read back).
std::optional<std::u16string> WriteEntryLine(const VendorEntry& entry);

// The one-line forms of an entry's parts: an attribute "(name value)", a case
// frame "name=value", a translation "text((name value)...)"; empty for an
// attribute or case frame without a value and a translation without a text
// (never written), none when the part has no form of its own (as for
// WriteEntryLine).
std::optional<std::u16string> WriteEntryAttribute(const VendorAttribute& attribute);
std::optional<std::u16string> WriteEntryCaseFrame(const VendorAttribute& frame);
std::optional<std::u16string> WriteEntryTranslation(const VendorTranslation& translation);

// Why a one-line text is not an entry; the library reports each with its own
// code.
enum class EntryLineError {
    None,
    MalformedText,     // not code page 932 (a lead byte without its trail byte)
    EmptyField,        // no headword or no part of speech
    DelimiterInField,  // a field written unescaped holds a delimiter
    LineBreak,         // a field holds a line break
    BadAttribute,      // not "(name value)", or an empty name or value
    NoTranslation,     // an entry needs at least one translation
    BadTranslation,    // an empty text, an unescaped delimiter, unbalanced parentheses
    BadCaseFrames,     // not "kaku{name=value/...},"
    Unterminated,      // a section without its ";"
    TrailingText,      // text after the entry
};

struct EntryLineParse {
    VendorEntry entry;  // complete when error is None
    EntryLineError error = EntryLineError::None;
};

// Reads one entry in the one-line form (code page 932; a final line end is
// allowed). Empty case frames between "/" are skipped, as the writer skips
// them.
EntryLineParse ParseEntryLine(std::string_view cp932);

// The listing form of the entry (code page 932, each line ending in a line
// feed); none when the entry has no one-line form or no translation with a
// text (its listing would end a reader's listing).
std::optional<std::string> WriteEntryListing(const VendorEntry& entry);

// Code page 932 text: every lead byte has its trail byte.
bool IsWellFormedCp932(std::string_view bytes);

std::u16string WideOfCp932(std::string_view bytes);
std::string Cp932OfWide(std::u16string_view text);

}  // namespace pennaro::je
