#include "platform/text/BestFit.h"

#include <algorithm>
#include <iterator>

namespace pennaro {

namespace {

struct BestFitEntry {
    char16_t from;
    char16_t to[2];  // 0 ends the list
};

// Sorted by `from`.
constexpr BestFitEntry kBestFit[] = {
    {0x00A0, {0x0020, 0}},  // no-break space
    {0x00A1, {0x0021, 0}},  // inverted exclamation mark
    {0x00A2, {0xFFE0, 0x0063}},  // cent sign
    {0x00A3, {0xFFE1, 0}},  // pound sign
    {0x00A5, {0xFFE5, 0x0059}},  // yen sign
    {0x00A6, {0xFFE4, 0x007C}},  // broken bar
    {0x00A9, {0x0063, 0}},  // copyright sign
    {0x00AA, {0x0061, 0}},  // feminine ordinal indicator
    {0x00AB, {0x226A, 0x003C}},  // left-pointing double angle quotation mark
    {0x00AC, {0xFFE2, 0}},  // not sign
    {0x00AD, {0x002D, 0}},  // soft hyphen
    {0x00AE, {0x0052, 0}},  // registered sign
    {0x00AF, {0xFFE3, 0}},  // macron
    {0x00B2, {0x0032, 0}},  // superscript two
    {0x00B3, {0x0033, 0}},  // superscript three
    {0x00B5, {0x03BC, 0x0075}},  // micro sign
    {0x00B7, {0x30FB, 0x002E}},  // middle dot
    {0x00B8, {0x002C, 0}},  // cedilla
    {0x00B9, {0x0031, 0}},  // superscript one
    {0x00BA, {0x006F, 0}},  // masculine ordinal indicator
    {0x00BB, {0x226B, 0x003E}},  // right-pointing double angle quotation mark
    {0x00C0, {0x0041, 0}},  // latin capital letter a with grave
    {0x00C1, {0x0041, 0}},  // latin capital letter a with acute
    {0x00C2, {0x0041, 0}},  // latin capital letter a with circumflex
    {0x00C3, {0x0041, 0}},  // latin capital letter a with tilde
    {0x00C4, {0x0041, 0}},  // latin capital letter a with diaeresis
    {0x00C5, {0x0041, 0}},  // latin capital letter a with ring above
    {0x00C6, {0x0041, 0}},  // latin capital letter ae
    {0x00C7, {0x0043, 0}},  // latin capital letter c with cedilla
    {0x00C8, {0x0045, 0}},  // latin capital letter e with grave
    {0x00C9, {0x0045, 0}},  // latin capital letter e with acute
    {0x00CA, {0x0045, 0}},  // latin capital letter e with circumflex
    {0x00CB, {0x0045, 0}},  // latin capital letter e with diaeresis
    {0x00CC, {0x0049, 0}},  // latin capital letter i with grave
    {0x00CD, {0x0049, 0}},  // latin capital letter i with acute
    {0x00CE, {0x0049, 0}},  // latin capital letter i with circumflex
    {0x00CF, {0x0049, 0}},  // latin capital letter i with diaeresis
    {0x00D0, {0x0044, 0}},  // latin capital letter eth
    {0x00D1, {0x004E, 0}},  // latin capital letter n with tilde
    {0x00D2, {0x004F, 0}},  // latin capital letter o with grave
    {0x00D3, {0x004F, 0}},  // latin capital letter o with acute
    {0x00D4, {0x004F, 0}},  // latin capital letter o with circumflex
    {0x00D5, {0x004F, 0}},  // latin capital letter o with tilde
    {0x00D6, {0x004F, 0}},  // latin capital letter o with diaeresis
    {0x00D8, {0x004F, 0}},  // latin capital letter o with stroke
    {0x00D9, {0x0055, 0}},  // latin capital letter u with grave
    {0x00DA, {0x0055, 0}},  // latin capital letter u with acute
    {0x00DB, {0x0055, 0}},  // latin capital letter u with circumflex
    {0x00DC, {0x0055, 0}},  // latin capital letter u with diaeresis
    {0x00DD, {0x0059, 0}},  // latin capital letter y with acute
    {0x00DF, {0x0073, 0}},  // latin small letter sharp s
    {0x00E0, {0x0061, 0}},  // latin small letter a with grave
    {0x00E1, {0x0061, 0}},  // latin small letter a with acute
    {0x00E2, {0x0061, 0}},  // latin small letter a with circumflex
    {0x00E3, {0x0061, 0}},  // latin small letter a with tilde
    {0x00E4, {0x0061, 0}},  // latin small letter a with diaeresis
    {0x00E5, {0x0061, 0}},  // latin small letter a with ring above
    {0x00E6, {0x0061, 0}},  // latin small letter ae
    {0x00E7, {0x0063, 0}},  // latin small letter c with cedilla
    {0x00E8, {0x0065, 0}},  // latin small letter e with grave
    {0x00E9, {0x0065, 0}},  // latin small letter e with acute
    {0x00EA, {0x0065, 0}},  // latin small letter e with circumflex
    {0x00EB, {0x0065, 0}},  // latin small letter e with diaeresis
    {0x00EC, {0x0069, 0}},  // latin small letter i with grave
    {0x00ED, {0x0069, 0}},  // latin small letter i with acute
    {0x00EE, {0x0069, 0}},  // latin small letter i with circumflex
    {0x00EF, {0x0069, 0}},  // latin small letter i with diaeresis
    {0x00F0, {0x0064, 0}},  // latin small letter eth
    {0x00F1, {0x006E, 0}},  // latin small letter n with tilde
    {0x00F2, {0x006F, 0}},  // latin small letter o with grave
    {0x00F3, {0x006F, 0}},  // latin small letter o with acute
    {0x00F4, {0x006F, 0}},  // latin small letter o with circumflex
    {0x00F5, {0x006F, 0}},  // latin small letter o with tilde
    {0x00F6, {0x006F, 0}},  // latin small letter o with diaeresis
    {0x00F8, {0x006F, 0}},  // latin small letter o with stroke
    {0x00F9, {0x0075, 0}},  // latin small letter u with grave
    {0x00FA, {0x0075, 0}},  // latin small letter u with acute
    {0x00FB, {0x0075, 0}},  // latin small letter u with circumflex
    {0x00FC, {0x0075, 0}},  // latin small letter u with diaeresis
    {0x00FD, {0x0079, 0}},  // latin small letter y with acute
    {0x00FF, {0x0079, 0}},  // latin small letter y with diaeresis
    {0x0100, {0x0041, 0}},  // latin capital letter a with macron
    {0x0101, {0x0061, 0}},  // latin small letter a with macron
    {0x0102, {0x0041, 0}},  // latin capital letter a with breve
    {0x0103, {0x0061, 0}},  // latin small letter a with breve
    {0x0104, {0x0041, 0}},  // latin capital letter a with ogonek
    {0x0105, {0x0061, 0}},  // latin small letter a with ogonek
    {0x0106, {0x0043, 0}},  // latin capital letter c with acute
    {0x0107, {0x0063, 0}},  // latin small letter c with acute
    {0x0108, {0x0043, 0}},  // latin capital letter c with circumflex
    {0x0109, {0x0063, 0}},  // latin small letter c with circumflex
    {0x010A, {0x0043, 0}},  // latin capital letter c with dot above
    {0x010B, {0x0063, 0}},  // latin small letter c with dot above
    {0x010C, {0x0043, 0}},  // latin capital letter c with caron
    {0x010D, {0x0063, 0}},  // latin small letter c with caron
    {0x010E, {0x0044, 0}},  // latin capital letter d with caron
    {0x010F, {0x0064, 0}},  // latin small letter d with caron
    {0x0110, {0x0044, 0}},  // latin capital letter d with stroke
    {0x0111, {0x0064, 0}},  // latin small letter d with stroke
    {0x0112, {0x0045, 0}},  // latin capital letter e with macron
    {0x0113, {0x0065, 0}},  // latin small letter e with macron
    {0x0114, {0x0045, 0}},  // latin capital letter e with breve
    {0x0115, {0x0065, 0}},  // latin small letter e with breve
    {0x0116, {0x0045, 0}},  // latin capital letter e with dot above
    {0x0117, {0x0065, 0}},  // latin small letter e with dot above
    {0x0118, {0x0045, 0}},  // latin capital letter e with ogonek
    {0x0119, {0x0065, 0}},  // latin small letter e with ogonek
    {0x011A, {0x0045, 0}},  // latin capital letter e with caron
    {0x011B, {0x0065, 0}},  // latin small letter e with caron
    {0x011C, {0x0047, 0}},  // latin capital letter g with circumflex
    {0x011D, {0x0067, 0}},  // latin small letter g with circumflex
    {0x011E, {0x0047, 0}},  // latin capital letter g with breve
    {0x011F, {0x0067, 0}},  // latin small letter g with breve
    {0x0120, {0x0047, 0}},  // latin capital letter g with dot above
    {0x0121, {0x0067, 0}},  // latin small letter g with dot above
    {0x0122, {0x0047, 0}},  // latin capital letter g with cedilla
    {0x0123, {0x0067, 0}},  // latin small letter g with cedilla
    {0x0124, {0x0048, 0}},  // latin capital letter h with circumflex
    {0x0125, {0x0068, 0}},  // latin small letter h with circumflex
    {0x0126, {0x0048, 0}},  // latin capital letter h with stroke
    {0x0127, {0x0068, 0}},  // latin small letter h with stroke
    {0x0128, {0x0049, 0}},  // latin capital letter i with tilde
    {0x0129, {0x0069, 0}},  // latin small letter i with tilde
    {0x012A, {0x0049, 0}},  // latin capital letter i with macron
    {0x012B, {0x0069, 0}},  // latin small letter i with macron
    {0x012C, {0x0049, 0}},  // latin capital letter i with breve
    {0x012D, {0x0069, 0}},  // latin small letter i with breve
    {0x012E, {0x0049, 0}},  // latin capital letter i with ogonek
    {0x012F, {0x0069, 0}},  // latin small letter i with ogonek
    {0x0130, {0x0049, 0}},  // latin capital letter i with dot above
    {0x0131, {0x0069, 0}},  // latin small letter dotless i
    {0x0132, {0x0049, 0}},  // latin capital ligature ij
    {0x0133, {0x0069, 0}},  // latin small ligature ij
    {0x0134, {0x004A, 0}},  // latin capital letter j with circumflex
    {0x0135, {0x006A, 0}},  // latin small letter j with circumflex
    {0x0136, {0x004B, 0}},  // latin capital letter k with cedilla
    {0x0137, {0x006B, 0}},  // latin small letter k with cedilla
    {0x0138, {0x006B, 0}},  // latin small letter kra
    {0x0139, {0x004C, 0}},  // latin capital letter l with acute
    {0x013A, {0x006C, 0}},  // latin small letter l with acute
    {0x013B, {0x004C, 0}},  // latin capital letter l with cedilla
    {0x013C, {0x006C, 0}},  // latin small letter l with cedilla
    {0x013D, {0x004C, 0}},  // latin capital letter l with caron
    {0x013E, {0x006C, 0}},  // latin small letter l with caron
    {0x013F, {0x004C, 0}},  // latin capital letter l with middle dot
    {0x0140, {0x006C, 0}},  // latin small letter l with middle dot
    {0x0141, {0x004C, 0}},  // latin capital letter l with stroke
    {0x0142, {0x006C, 0}},  // latin small letter l with stroke
    {0x0143, {0x004E, 0}},  // latin capital letter n with acute
    {0x0144, {0x006E, 0}},  // latin small letter n with acute
    {0x0145, {0x004E, 0}},  // latin capital letter n with cedilla
    {0x0146, {0x006E, 0}},  // latin small letter n with cedilla
    {0x0147, {0x004E, 0}},  // latin capital letter n with caron
    {0x0148, {0x006E, 0}},  // latin small letter n with caron
    {0x0149, {0x006E, 0}},  // latin small letter n preceded by apostrophe
    {0x014A, {0x004E, 0}},  // latin capital letter eng
    {0x014B, {0x006E, 0}},  // latin small letter eng
    {0x014C, {0x004F, 0}},  // latin capital letter o with macron
    {0x014D, {0x006F, 0}},  // latin small letter o with macron
    {0x014E, {0x004F, 0}},  // latin capital letter o with breve
    {0x014F, {0x006F, 0}},  // latin small letter o with breve
    {0x0150, {0x004F, 0}},  // latin capital letter o with double acute
    {0x0151, {0x006F, 0}},  // latin small letter o with double acute
    {0x0152, {0x004F, 0}},  // latin capital ligature oe
    {0x0153, {0x006F, 0}},  // latin small ligature oe
    {0x0154, {0x0052, 0}},  // latin capital letter r with acute
    {0x0155, {0x0072, 0}},  // latin small letter r with acute
    {0x0156, {0x0052, 0}},  // latin capital letter r with cedilla
    {0x0157, {0x0072, 0}},  // latin small letter r with cedilla
    {0x0158, {0x0052, 0}},  // latin capital letter r with caron
    {0x0159, {0x0072, 0}},  // latin small letter r with caron
    {0x015A, {0x0053, 0}},  // latin capital letter s with acute
    {0x015B, {0x0073, 0}},  // latin small letter s with acute
    {0x015C, {0x0053, 0}},  // latin capital letter s with circumflex
    {0x015D, {0x0073, 0}},  // latin small letter s with circumflex
    {0x015E, {0x0053, 0}},  // latin capital letter s with cedilla
    {0x015F, {0x0073, 0}},  // latin small letter s with cedilla
    {0x0160, {0x0053, 0}},  // latin capital letter s with caron
    {0x0161, {0x0073, 0}},  // latin small letter s with caron
    {0x0162, {0x0054, 0}},  // latin capital letter t with cedilla
    {0x0163, {0x0074, 0}},  // latin small letter t with cedilla
    {0x0164, {0x0054, 0}},  // latin capital letter t with caron
    {0x0165, {0x0074, 0}},  // latin small letter t with caron
    {0x0166, {0x0054, 0}},  // latin capital letter t with stroke
    {0x0167, {0x0074, 0}},  // latin small letter t with stroke
    {0x0168, {0x0055, 0}},  // latin capital letter u with tilde
    {0x0169, {0x0075, 0}},  // latin small letter u with tilde
    {0x016A, {0x0055, 0}},  // latin capital letter u with macron
    {0x016B, {0x0075, 0}},  // latin small letter u with macron
    {0x016C, {0x0055, 0}},  // latin capital letter u with breve
    {0x016D, {0x0075, 0}},  // latin small letter u with breve
    {0x016E, {0x0055, 0}},  // latin capital letter u with ring above
    {0x016F, {0x0075, 0}},  // latin small letter u with ring above
    {0x0170, {0x0055, 0}},  // latin capital letter u with double acute
    {0x0171, {0x0075, 0}},  // latin small letter u with double acute
    {0x0172, {0x0055, 0}},  // latin capital letter u with ogonek
    {0x0173, {0x0075, 0}},  // latin small letter u with ogonek
    {0x0174, {0x0057, 0}},  // latin capital letter w with circumflex
    {0x0175, {0x0077, 0}},  // latin small letter w with circumflex
    {0x0176, {0x0059, 0}},  // latin capital letter y with circumflex
    {0x0177, {0x0079, 0}},  // latin small letter y with circumflex
    {0x0178, {0x0059, 0}},  // latin capital letter y with diaeresis
    {0x0179, {0x005A, 0}},  // latin capital letter z with acute
    {0x017A, {0x007A, 0}},  // latin small letter z with acute
    {0x017B, {0x005A, 0}},  // latin capital letter z with dot above
    {0x017C, {0x007A, 0}},  // latin small letter z with dot above
    {0x017D, {0x005A, 0}},  // latin capital letter z with caron
    {0x017E, {0x007A, 0}},  // latin small letter z with caron
    {0x017F, {0x0073, 0}},  // latin small letter long s
    {0x0180, {0x0062, 0}},  // latin small letter b with stroke
    {0x0181, {0x0042, 0}},  // latin capital letter b with hook
    {0x0187, {0x0043, 0}},  // latin capital letter c with hook
    {0x0188, {0x0063, 0}},  // latin small letter c with hook
    {0x0189, {0x0044, 0}},  // latin capital letter african d
    {0x018A, {0x0044, 0}},  // latin capital letter d with hook
    {0x0191, {0x0046, 0}},  // latin capital letter f with hook
    {0x0192, {0x0066, 0}},  // latin small letter f with hook
    {0x0193, {0x0047, 0}},  // latin capital letter g with hook
    {0x0197, {0x0049, 0}},  // latin capital letter i with stroke
    {0x0198, {0x004B, 0}},  // latin capital letter k with hook
    {0x0199, {0x006B, 0}},  // latin small letter k with hook
    {0x019A, {0x006C, 0}},  // latin small letter l with bar
    {0x019D, {0x004E, 0}},  // latin capital letter n with left hook
    {0x019E, {0x006E, 0}},  // latin small letter n with long right leg
    {0x019F, {0x004F, 0}},  // latin capital letter o with middle tilde
    {0x01A0, {0x004F, 0}},  // latin capital letter o with horn
    {0x01A1, {0x006F, 0}},  // latin small letter o with horn
    {0x01A4, {0x0050, 0}},  // latin capital letter p with hook
    {0x01A5, {0x0070, 0}},  // latin small letter p with hook
    {0x01AB, {0x0074, 0}},  // latin small letter t with palatal hook
    {0x01AC, {0x0054, 0}},  // latin capital letter t with hook
    {0x01AD, {0x0074, 0}},  // latin small letter t with hook
    {0x01AE, {0x0054, 0}},  // latin capital letter t with retroflex hook
    {0x01AF, {0x0055, 0}},  // latin capital letter u with horn
    {0x01B0, {0x0075, 0}},  // latin small letter u with horn
    {0x01B2, {0x0056, 0}},  // latin capital letter v with hook
    {0x01B3, {0x0059, 0}},  // latin capital letter y with hook
    {0x01B4, {0x0079, 0}},  // latin small letter y with hook
    {0x01B5, {0x005A, 0}},  // latin capital letter z with stroke
    {0x01B6, {0x007A, 0}},  // latin small letter z with stroke
    {0x01CD, {0x0041, 0}},  // latin capital letter a with caron
    {0x01CE, {0x0061, 0}},  // latin small letter a with caron
    {0x01CF, {0x0049, 0}},  // latin capital letter i with caron
    {0x01D0, {0x0069, 0}},  // latin small letter i with caron
    {0x01D1, {0x004F, 0}},  // latin capital letter o with caron
    {0x01D2, {0x006F, 0}},  // latin small letter o with caron
    {0x01D3, {0x0055, 0}},  // latin capital letter u with caron
    {0x01D4, {0x0075, 0}},  // latin small letter u with caron
    {0x01D5, {0x0055, 0}},  // latin capital letter u with diaeresis and macron
    {0x01D6, {0x0075, 0}},  // latin small letter u with diaeresis and macron
    {0x01D7, {0x0055, 0}},  // latin capital letter u with diaeresis and acute
    {0x01D8, {0x0075, 0}},  // latin small letter u with diaeresis and acute
    {0x01D9, {0x0055, 0}},  // latin capital letter u with diaeresis and caron
    {0x01DA, {0x0075, 0}},  // latin small letter u with diaeresis and caron
    {0x01DB, {0x0055, 0}},  // latin capital letter u with diaeresis and grave
    {0x01DC, {0x0075, 0}},  // latin small letter u with diaeresis and grave
    {0x01DE, {0x0041, 0}},  // latin capital letter a with diaeresis and macron
    {0x01DF, {0x0061, 0}},  // latin small letter a with diaeresis and macron
    {0x01E0, {0x0041, 0}},  // latin capital letter a with dot above and macron
    {0x01E1, {0x0061, 0}},  // latin small letter a with dot above and macron
    {0x01E4, {0x0047, 0}},  // latin capital letter g with stroke
    {0x01E5, {0x0067, 0}},  // latin small letter g with stroke
    {0x01E6, {0x0047, 0}},  // latin capital letter g with caron
    {0x01E7, {0x0067, 0}},  // latin small letter g with caron
    {0x01E8, {0x004B, 0}},  // latin capital letter k with caron
    {0x01E9, {0x006B, 0}},  // latin small letter k with caron
    {0x01EA, {0x004F, 0}},  // latin capital letter o with ogonek
    {0x01EB, {0x006F, 0}},  // latin small letter o with ogonek
    {0x01EC, {0x004F, 0}},  // latin capital letter o with ogonek and macron
    {0x01ED, {0x006F, 0}},  // latin small letter o with ogonek and macron
    {0x01F0, {0x006A, 0}},  // latin small letter j with caron
    {0x01F4, {0x0047, 0}},  // latin capital letter g with acute
    {0x01F5, {0x0067, 0}},  // latin small letter g with acute
    {0x01F8, {0x004E, 0}},  // latin capital letter n with grave
    {0x01F9, {0x006E, 0}},  // latin small letter n with grave
    {0x01FA, {0x0041, 0}},  // latin capital letter a with ring above and acute
    {0x01FB, {0x0061, 0}},  // latin small letter a with ring above and acute
    {0x0200, {0x0041, 0}},  // latin capital letter a with double grave
    {0x0201, {0x0061, 0}},  // latin small letter a with double grave
    {0x0202, {0x0041, 0}},  // latin capital letter a with inverted breve
    {0x0203, {0x0061, 0}},  // latin small letter a with inverted breve
    {0x0204, {0x0045, 0}},  // latin capital letter e with double grave
    {0x0205, {0x0065, 0}},  // latin small letter e with double grave
    {0x0206, {0x0045, 0}},  // latin capital letter e with inverted breve
    {0x0207, {0x0065, 0}},  // latin small letter e with inverted breve
    {0x0208, {0x0049, 0}},  // latin capital letter i with double grave
    {0x0209, {0x0069, 0}},  // latin small letter i with double grave
    {0x020A, {0x0049, 0}},  // latin capital letter i with inverted breve
    {0x020B, {0x0069, 0}},  // latin small letter i with inverted breve
    {0x020C, {0x004F, 0}},  // latin capital letter o with double grave
    {0x020D, {0x006F, 0}},  // latin small letter o with double grave
    {0x020E, {0x004F, 0}},  // latin capital letter o with inverted breve
    {0x020F, {0x006F, 0}},  // latin small letter o with inverted breve
    {0x0210, {0x0052, 0}},  // latin capital letter r with double grave
    {0x0211, {0x0072, 0}},  // latin small letter r with double grave
    {0x0212, {0x0052, 0}},  // latin capital letter r with inverted breve
    {0x0213, {0x0072, 0}},  // latin small letter r with inverted breve
    {0x0214, {0x0055, 0}},  // latin capital letter u with double grave
    {0x0215, {0x0075, 0}},  // latin small letter u with double grave
    {0x0216, {0x0055, 0}},  // latin capital letter u with inverted breve
    {0x0217, {0x0075, 0}},  // latin small letter u with inverted breve
    {0x0218, {0x0053, 0}},  // latin capital letter s with comma below
    {0x0219, {0x0073, 0}},  // latin small letter s with comma below
    {0x021A, {0x0054, 0}},  // latin capital letter t with comma below
    {0x021B, {0x0074, 0}},  // latin small letter t with comma below
    {0x021E, {0x0048, 0}},  // latin capital letter h with caron
    {0x021F, {0x0068, 0}},  // latin small letter h with caron
    {0x0226, {0x0041, 0}},  // latin capital letter a with dot above
    {0x0227, {0x0061, 0}},  // latin small letter a with dot above
    {0x0228, {0x0045, 0}},  // latin capital letter e with cedilla
    {0x0229, {0x0065, 0}},  // latin small letter e with cedilla
    {0x022A, {0x004F, 0}},  // latin capital letter o with diaeresis and macron
    {0x022B, {0x006F, 0}},  // latin small letter o with diaeresis and macron
    {0x022C, {0x004F, 0}},  // latin capital letter o with tilde and macron
    {0x022D, {0x006F, 0}},  // latin small letter o with tilde and macron
    {0x022E, {0x004F, 0}},  // latin capital letter o with dot above
    {0x022F, {0x006F, 0}},  // latin small letter o with dot above
    {0x0230, {0x004F, 0}},  // latin capital letter o with dot above and macron
    {0x0231, {0x006F, 0}},  // latin small letter o with dot above and macron
    {0x0232, {0x0059, 0}},  // latin capital letter y with macron
    {0x0233, {0x0079, 0}},  // latin small letter y with macron
    {0x023A, {0x0041, 0}},  // latin capital letter a with stroke
    {0x023B, {0x0043, 0}},  // latin capital letter c with stroke
    {0x023C, {0x0063, 0}},  // latin small letter c with stroke
    {0x023D, {0x004C, 0}},  // latin capital letter l with bar
    {0x023E, {0x0054, 0}},  // latin capital letter t with diagonal stroke
    {0x0243, {0x0042, 0}},  // latin capital letter b with stroke
    {0x0246, {0x0045, 0}},  // latin capital letter e with stroke
    {0x0247, {0x0065, 0}},  // latin small letter e with stroke
    {0x0248, {0x004A, 0}},  // latin capital letter j with stroke
    {0x0249, {0x006A, 0}},  // latin small letter j with stroke
    {0x024C, {0x0052, 0}},  // latin capital letter r with stroke
    {0x024D, {0x0072, 0}},  // latin small letter r with stroke
    {0x024E, {0x0059, 0}},  // latin capital letter y with stroke
    {0x024F, {0x0079, 0}},  // latin small letter y with stroke
    {0x1E00, {0x0041, 0}},  // latin capital letter a with ring below
    {0x1E01, {0x0061, 0}},  // latin small letter a with ring below
    {0x1E02, {0x0042, 0}},  // latin capital letter b with dot above
    {0x1E03, {0x0062, 0}},  // latin small letter b with dot above
    {0x1E04, {0x0042, 0}},  // latin capital letter b with dot below
    {0x1E05, {0x0062, 0}},  // latin small letter b with dot below
    {0x1E06, {0x0042, 0}},  // latin capital letter b with line below
    {0x1E07, {0x0062, 0}},  // latin small letter b with line below
    {0x1E08, {0x0043, 0}},  // latin capital letter c with cedilla and acute
    {0x1E09, {0x0063, 0}},  // latin small letter c with cedilla and acute
    {0x1E0A, {0x0044, 0}},  // latin capital letter d with dot above
    {0x1E0B, {0x0064, 0}},  // latin small letter d with dot above
    {0x1E0C, {0x0044, 0}},  // latin capital letter d with dot below
    {0x1E0D, {0x0064, 0}},  // latin small letter d with dot below
    {0x1E0E, {0x0044, 0}},  // latin capital letter d with line below
    {0x1E0F, {0x0064, 0}},  // latin small letter d with line below
    {0x1E10, {0x0044, 0}},  // latin capital letter d with cedilla
    {0x1E11, {0x0064, 0}},  // latin small letter d with cedilla
    {0x1E12, {0x0044, 0}},  // latin capital letter d with circumflex below
    {0x1E13, {0x0064, 0}},  // latin small letter d with circumflex below
    {0x1E14, {0x0045, 0}},  // latin capital letter e with macron and grave
    {0x1E15, {0x0065, 0}},  // latin small letter e with macron and grave
    {0x1E16, {0x0045, 0}},  // latin capital letter e with macron and acute
    {0x1E17, {0x0065, 0}},  // latin small letter e with macron and acute
    {0x1E18, {0x0045, 0}},  // latin capital letter e with circumflex below
    {0x1E19, {0x0065, 0}},  // latin small letter e with circumflex below
    {0x1E1A, {0x0045, 0}},  // latin capital letter e with tilde below
    {0x1E1B, {0x0065, 0}},  // latin small letter e with tilde below
    {0x1E1C, {0x0045, 0}},  // latin capital letter e with cedilla and breve
    {0x1E1D, {0x0065, 0}},  // latin small letter e with cedilla and breve
    {0x1E1E, {0x0046, 0}},  // latin capital letter f with dot above
    {0x1E1F, {0x0066, 0}},  // latin small letter f with dot above
    {0x1E20, {0x0047, 0}},  // latin capital letter g with macron
    {0x1E21, {0x0067, 0}},  // latin small letter g with macron
    {0x1E22, {0x0048, 0}},  // latin capital letter h with dot above
    {0x1E23, {0x0068, 0}},  // latin small letter h with dot above
    {0x1E24, {0x0048, 0}},  // latin capital letter h with dot below
    {0x1E25, {0x0068, 0}},  // latin small letter h with dot below
    {0x1E26, {0x0048, 0}},  // latin capital letter h with diaeresis
    {0x1E27, {0x0068, 0}},  // latin small letter h with diaeresis
    {0x1E28, {0x0048, 0}},  // latin capital letter h with cedilla
    {0x1E29, {0x0068, 0}},  // latin small letter h with cedilla
    {0x1E2A, {0x0048, 0}},  // latin capital letter h with breve below
    {0x1E2B, {0x0068, 0}},  // latin small letter h with breve below
    {0x1E2C, {0x0049, 0}},  // latin capital letter i with tilde below
    {0x1E2D, {0x0069, 0}},  // latin small letter i with tilde below
    {0x1E2E, {0x0049, 0}},  // latin capital letter i with diaeresis and acute
    {0x1E2F, {0x0069, 0}},  // latin small letter i with diaeresis and acute
    {0x1E30, {0x004B, 0}},  // latin capital letter k with acute
    {0x1E31, {0x006B, 0}},  // latin small letter k with acute
    {0x1E32, {0x004B, 0}},  // latin capital letter k with dot below
    {0x1E33, {0x006B, 0}},  // latin small letter k with dot below
    {0x1E34, {0x004B, 0}},  // latin capital letter k with line below
    {0x1E35, {0x006B, 0}},  // latin small letter k with line below
    {0x1E36, {0x004C, 0}},  // latin capital letter l with dot below
    {0x1E37, {0x006C, 0}},  // latin small letter l with dot below
    {0x1E38, {0x004C, 0}},  // latin capital letter l with dot below and macron
    {0x1E39, {0x006C, 0}},  // latin small letter l with dot below and macron
    {0x1E3A, {0x004C, 0}},  // latin capital letter l with line below
    {0x1E3B, {0x006C, 0}},  // latin small letter l with line below
    {0x1E3C, {0x004C, 0}},  // latin capital letter l with circumflex below
    {0x1E3D, {0x006C, 0}},  // latin small letter l with circumflex below
    {0x1E3E, {0x004D, 0}},  // latin capital letter m with acute
    {0x1E3F, {0x006D, 0}},  // latin small letter m with acute
    {0x1E40, {0x004D, 0}},  // latin capital letter m with dot above
    {0x1E41, {0x006D, 0}},  // latin small letter m with dot above
    {0x1E42, {0x004D, 0}},  // latin capital letter m with dot below
    {0x1E43, {0x006D, 0}},  // latin small letter m with dot below
    {0x1E44, {0x004E, 0}},  // latin capital letter n with dot above
    {0x1E45, {0x006E, 0}},  // latin small letter n with dot above
    {0x1E46, {0x004E, 0}},  // latin capital letter n with dot below
    {0x1E47, {0x006E, 0}},  // latin small letter n with dot below
    {0x1E48, {0x004E, 0}},  // latin capital letter n with line below
    {0x1E49, {0x006E, 0}},  // latin small letter n with line below
    {0x1E4A, {0x004E, 0}},  // latin capital letter n with circumflex below
    {0x1E4B, {0x006E, 0}},  // latin small letter n with circumflex below
    {0x1E4C, {0x004F, 0}},  // latin capital letter o with tilde and acute
    {0x1E4D, {0x006F, 0}},  // latin small letter o with tilde and acute
    {0x1E4E, {0x004F, 0}},  // latin capital letter o with tilde and diaeresis
    {0x1E4F, {0x006F, 0}},  // latin small letter o with tilde and diaeresis
    {0x1E50, {0x004F, 0}},  // latin capital letter o with macron and grave
    {0x1E51, {0x006F, 0}},  // latin small letter o with macron and grave
    {0x1E52, {0x004F, 0}},  // latin capital letter o with macron and acute
    {0x1E53, {0x006F, 0}},  // latin small letter o with macron and acute
    {0x1E54, {0x0050, 0}},  // latin capital letter p with acute
    {0x1E55, {0x0070, 0}},  // latin small letter p with acute
    {0x1E56, {0x0050, 0}},  // latin capital letter p with dot above
    {0x1E57, {0x0070, 0}},  // latin small letter p with dot above
    {0x1E58, {0x0052, 0}},  // latin capital letter r with dot above
    {0x1E59, {0x0072, 0}},  // latin small letter r with dot above
    {0x1E5A, {0x0052, 0}},  // latin capital letter r with dot below
    {0x1E5B, {0x0072, 0}},  // latin small letter r with dot below
    {0x1E5C, {0x0052, 0}},  // latin capital letter r with dot below and macron
    {0x1E5D, {0x0072, 0}},  // latin small letter r with dot below and macron
    {0x1E5E, {0x0052, 0}},  // latin capital letter r with line below
    {0x1E5F, {0x0072, 0}},  // latin small letter r with line below
    {0x1E60, {0x0053, 0}},  // latin capital letter s with dot above
    {0x1E61, {0x0073, 0}},  // latin small letter s with dot above
    {0x1E62, {0x0053, 0}},  // latin capital letter s with dot below
    {0x1E63, {0x0073, 0}},  // latin small letter s with dot below
    {0x1E64, {0x0053, 0}},  // latin capital letter s with acute and dot above
    {0x1E65, {0x0073, 0}},  // latin small letter s with acute and dot above
    {0x1E66, {0x0053, 0}},  // latin capital letter s with caron and dot above
    {0x1E67, {0x0073, 0}},  // latin small letter s with caron and dot above
    {0x1E68, {0x0053, 0}},  // latin capital letter s with dot below and dot above
    {0x1E69, {0x0073, 0}},  // latin small letter s with dot below and dot above
    {0x1E6A, {0x0054, 0}},  // latin capital letter t with dot above
    {0x1E6B, {0x0074, 0}},  // latin small letter t with dot above
    {0x1E6C, {0x0054, 0}},  // latin capital letter t with dot below
    {0x1E6D, {0x0074, 0}},  // latin small letter t with dot below
    {0x1E6E, {0x0054, 0}},  // latin capital letter t with line below
    {0x1E6F, {0x0074, 0}},  // latin small letter t with line below
    {0x1E70, {0x0054, 0}},  // latin capital letter t with circumflex below
    {0x1E71, {0x0074, 0}},  // latin small letter t with circumflex below
    {0x1E72, {0x0055, 0}},  // latin capital letter u with diaeresis below
    {0x1E73, {0x0075, 0}},  // latin small letter u with diaeresis below
    {0x1E74, {0x0055, 0}},  // latin capital letter u with tilde below
    {0x1E75, {0x0075, 0}},  // latin small letter u with tilde below
    {0x1E76, {0x0055, 0}},  // latin capital letter u with circumflex below
    {0x1E77, {0x0075, 0}},  // latin small letter u with circumflex below
    {0x1E78, {0x0055, 0}},  // latin capital letter u with tilde and acute
    {0x1E79, {0x0075, 0}},  // latin small letter u with tilde and acute
    {0x1E7A, {0x0055, 0}},  // latin capital letter u with macron and diaeresis
    {0x1E7B, {0x0075, 0}},  // latin small letter u with macron and diaeresis
    {0x1E7C, {0x0056, 0}},  // latin capital letter v with tilde
    {0x1E7D, {0x0076, 0}},  // latin small letter v with tilde
    {0x1E7E, {0x0056, 0}},  // latin capital letter v with dot below
    {0x1E7F, {0x0076, 0}},  // latin small letter v with dot below
    {0x1E80, {0x0057, 0}},  // latin capital letter w with grave
    {0x1E81, {0x0077, 0}},  // latin small letter w with grave
    {0x1E82, {0x0057, 0}},  // latin capital letter w with acute
    {0x1E83, {0x0077, 0}},  // latin small letter w with acute
    {0x1E84, {0x0057, 0}},  // latin capital letter w with diaeresis
    {0x1E85, {0x0077, 0}},  // latin small letter w with diaeresis
    {0x1E86, {0x0057, 0}},  // latin capital letter w with dot above
    {0x1E87, {0x0077, 0}},  // latin small letter w with dot above
    {0x1E88, {0x0057, 0}},  // latin capital letter w with dot below
    {0x1E89, {0x0077, 0}},  // latin small letter w with dot below
    {0x1E8A, {0x0058, 0}},  // latin capital letter x with dot above
    {0x1E8B, {0x0078, 0}},  // latin small letter x with dot above
    {0x1E8C, {0x0058, 0}},  // latin capital letter x with diaeresis
    {0x1E8D, {0x0078, 0}},  // latin small letter x with diaeresis
    {0x1E8E, {0x0059, 0}},  // latin capital letter y with dot above
    {0x1E8F, {0x0079, 0}},  // latin small letter y with dot above
    {0x1E90, {0x005A, 0}},  // latin capital letter z with circumflex
    {0x1E91, {0x007A, 0}},  // latin small letter z with circumflex
    {0x1E92, {0x005A, 0}},  // latin capital letter z with dot below
    {0x1E93, {0x007A, 0}},  // latin small letter z with dot below
    {0x1E94, {0x005A, 0}},  // latin capital letter z with line below
    {0x1E95, {0x007A, 0}},  // latin small letter z with line below
    {0x1E96, {0x0068, 0}},  // latin small letter h with line below
    {0x1E97, {0x0074, 0}},  // latin small letter t with diaeresis
    {0x1E98, {0x0077, 0}},  // latin small letter w with ring above
    {0x1E99, {0x0079, 0}},  // latin small letter y with ring above
    {0x1EA0, {0x0041, 0}},  // latin capital letter a with dot below
    {0x1EA1, {0x0061, 0}},  // latin small letter a with dot below
    {0x1EA2, {0x0041, 0}},  // latin capital letter a with hook above
    {0x1EA3, {0x0061, 0}},  // latin small letter a with hook above
    {0x1EA4, {0x0041, 0}},  // latin capital letter a with circumflex and acute
    {0x1EA5, {0x0061, 0}},  // latin small letter a with circumflex and acute
    {0x1EA6, {0x0041, 0}},  // latin capital letter a with circumflex and grave
    {0x1EA7, {0x0061, 0}},  // latin small letter a with circumflex and grave
    {0x1EA8, {0x0041, 0}},  // latin capital letter a with circumflex and hook above
    {0x1EA9, {0x0061, 0}},  // latin small letter a with circumflex and hook above
    {0x1EAA, {0x0041, 0}},  // latin capital letter a with circumflex and tilde
    {0x1EAB, {0x0061, 0}},  // latin small letter a with circumflex and tilde
    {0x1EAC, {0x0041, 0}},  // latin capital letter a with circumflex and dot below
    {0x1EAD, {0x0061, 0}},  // latin small letter a with circumflex and dot below
    {0x1EAE, {0x0041, 0}},  // latin capital letter a with breve and acute
    {0x1EAF, {0x0061, 0}},  // latin small letter a with breve and acute
    {0x1EB0, {0x0041, 0}},  // latin capital letter a with breve and grave
    {0x1EB1, {0x0061, 0}},  // latin small letter a with breve and grave
    {0x1EB2, {0x0041, 0}},  // latin capital letter a with breve and hook above
    {0x1EB3, {0x0061, 0}},  // latin small letter a with breve and hook above
    {0x1EB4, {0x0041, 0}},  // latin capital letter a with breve and tilde
    {0x1EB5, {0x0061, 0}},  // latin small letter a with breve and tilde
    {0x1EB6, {0x0041, 0}},  // latin capital letter a with breve and dot below
    {0x1EB7, {0x0061, 0}},  // latin small letter a with breve and dot below
    {0x1EB8, {0x0045, 0}},  // latin capital letter e with dot below
    {0x1EB9, {0x0065, 0}},  // latin small letter e with dot below
    {0x1EBA, {0x0045, 0}},  // latin capital letter e with hook above
    {0x1EBB, {0x0065, 0}},  // latin small letter e with hook above
    {0x1EBC, {0x0045, 0}},  // latin capital letter e with tilde
    {0x1EBD, {0x0065, 0}},  // latin small letter e with tilde
    {0x1EBE, {0x0045, 0}},  // latin capital letter e with circumflex and acute
    {0x1EBF, {0x0065, 0}},  // latin small letter e with circumflex and acute
    {0x1EC0, {0x0045, 0}},  // latin capital letter e with circumflex and grave
    {0x1EC1, {0x0065, 0}},  // latin small letter e with circumflex and grave
    {0x1EC2, {0x0045, 0}},  // latin capital letter e with circumflex and hook above
    {0x1EC3, {0x0065, 0}},  // latin small letter e with circumflex and hook above
    {0x1EC4, {0x0045, 0}},  // latin capital letter e with circumflex and tilde
    {0x1EC5, {0x0065, 0}},  // latin small letter e with circumflex and tilde
    {0x1EC6, {0x0045, 0}},  // latin capital letter e with circumflex and dot below
    {0x1EC7, {0x0065, 0}},  // latin small letter e with circumflex and dot below
    {0x1EC8, {0x0049, 0}},  // latin capital letter i with hook above
    {0x1EC9, {0x0069, 0}},  // latin small letter i with hook above
    {0x1ECA, {0x0049, 0}},  // latin capital letter i with dot below
    {0x1ECB, {0x0069, 0}},  // latin small letter i with dot below
    {0x1ECC, {0x004F, 0}},  // latin capital letter o with dot below
    {0x1ECD, {0x006F, 0}},  // latin small letter o with dot below
    {0x1ECE, {0x004F, 0}},  // latin capital letter o with hook above
    {0x1ECF, {0x006F, 0}},  // latin small letter o with hook above
    {0x1ED0, {0x004F, 0}},  // latin capital letter o with circumflex and acute
    {0x1ED1, {0x006F, 0}},  // latin small letter o with circumflex and acute
    {0x1ED2, {0x004F, 0}},  // latin capital letter o with circumflex and grave
    {0x1ED3, {0x006F, 0}},  // latin small letter o with circumflex and grave
    {0x1ED4, {0x004F, 0}},  // latin capital letter o with circumflex and hook above
    {0x1ED5, {0x006F, 0}},  // latin small letter o with circumflex and hook above
    {0x1ED6, {0x004F, 0}},  // latin capital letter o with circumflex and tilde
    {0x1ED7, {0x006F, 0}},  // latin small letter o with circumflex and tilde
    {0x1ED8, {0x004F, 0}},  // latin capital letter o with circumflex and dot below
    {0x1ED9, {0x006F, 0}},  // latin small letter o with circumflex and dot below
    {0x1EDA, {0x004F, 0}},  // latin capital letter o with horn and acute
    {0x1EDB, {0x006F, 0}},  // latin small letter o with horn and acute
    {0x1EDC, {0x004F, 0}},  // latin capital letter o with horn and grave
    {0x1EDD, {0x006F, 0}},  // latin small letter o with horn and grave
    {0x1EDE, {0x004F, 0}},  // latin capital letter o with horn and hook above
    {0x1EDF, {0x006F, 0}},  // latin small letter o with horn and hook above
    {0x1EE0, {0x004F, 0}},  // latin capital letter o with horn and tilde
    {0x1EE1, {0x006F, 0}},  // latin small letter o with horn and tilde
    {0x1EE2, {0x004F, 0}},  // latin capital letter o with horn and dot below
    {0x1EE3, {0x006F, 0}},  // latin small letter o with horn and dot below
    {0x1EE4, {0x0055, 0}},  // latin capital letter u with dot below
    {0x1EE5, {0x0075, 0}},  // latin small letter u with dot below
    {0x1EE6, {0x0055, 0}},  // latin capital letter u with hook above
    {0x1EE7, {0x0075, 0}},  // latin small letter u with hook above
    {0x1EE8, {0x0055, 0}},  // latin capital letter u with horn and acute
    {0x1EE9, {0x0075, 0}},  // latin small letter u with horn and acute
    {0x1EEA, {0x0055, 0}},  // latin capital letter u with horn and grave
    {0x1EEB, {0x0075, 0}},  // latin small letter u with horn and grave
    {0x1EEC, {0x0055, 0}},  // latin capital letter u with horn and hook above
    {0x1EED, {0x0075, 0}},  // latin small letter u with horn and hook above
    {0x1EEE, {0x0055, 0}},  // latin capital letter u with horn and tilde
    {0x1EEF, {0x0075, 0}},  // latin small letter u with horn and tilde
    {0x1EF0, {0x0055, 0}},  // latin capital letter u with horn and dot below
    {0x1EF1, {0x0075, 0}},  // latin small letter u with horn and dot below
    {0x1EF2, {0x0059, 0}},  // latin capital letter y with grave
    {0x1EF3, {0x0079, 0}},  // latin small letter y with grave
    {0x1EF4, {0x0059, 0}},  // latin capital letter y with dot below
    {0x1EF5, {0x0079, 0}},  // latin small letter y with dot below
    {0x1EF6, {0x0059, 0}},  // latin capital letter y with hook above
    {0x1EF7, {0x0079, 0}},  // latin small letter y with hook above
    {0x1EF8, {0x0059, 0}},  // latin capital letter y with tilde
    {0x1EF9, {0x0079, 0}},  // latin small letter y with tilde
    {0x2000, {0x0020, 0}},  // en quad
    {0x2001, {0x0020, 0}},  // em quad
    {0x2002, {0x0020, 0}},  // en space
    {0x2003, {0x0020, 0}},  // em space
    {0x2004, {0x0020, 0}},  // three-per-em space
    {0x2005, {0x0020, 0}},  // four-per-em space
    {0x2006, {0x0020, 0}},  // six-per-em space
    {0x2007, {0x0020, 0}},  // figure space
    {0x2008, {0x0020, 0}},  // punctuation space
    {0x2009, {0x0020, 0}},  // thin space
    {0x200A, {0x0020, 0}},  // hair space
    {0x2011, {0x2010, 0x002D}},  // non-breaking hyphen
    {0x2012, {0x002D, 0}},  // figure dash
    {0x2013, {0x002D, 0}},  // en dash
    {0x2014, {0x2015, 0x002D}},  // em dash
    {0x2015, {0x2014, 0x002D}},  // horizontal bar
    {0x2016, {0x2225, 0x007C}},  // double vertical line
    {0x2017, {0x005F, 0}},  // double low line
    {0x2018, {0x0027, 0}},  // left single quotation mark
    {0x2019, {0x0027, 0}},  // right single quotation mark
    {0x201A, {0x002C, 0}},  // single low-9 quotation mark
    {0x201B, {0x0027, 0}},  // single high-reversed-9 quotation mark
    {0x201C, {0x0022, 0}},  // left double quotation mark
    {0x201D, {0x0022, 0}},  // right double quotation mark
    {0x201E, {0x0022, 0}},  // double low-9 quotation mark
    {0x201F, {0x0022, 0}},  // double high-reversed-9 quotation mark
    {0x2020, {0x002B, 0}},  // dagger
    {0x2022, {0x30FB, 0x002E}},  // bullet
    {0x2024, {0x002E, 0}},  // one dot leader
    {0x2025, {0x2026, 0}},  // two dot leader
    {0x2026, {0x2025, 0}},  // horizontal ellipsis
    {0x2027, {0x30FB, 0}},  // hyphenation point
    {0x2028, {0x0020, 0}},  // line separator
    {0x2029, {0x0020, 0}},  // paragraph separator
    {0x202F, {0x0020, 0}},  // narrow no-break space
    {0x2032, {0x0027, 0}},  // prime
    {0x2033, {0x0022, 0}},  // double prime
    {0x2035, {0x0060, 0}},  // reversed prime
    {0x2039, {0x003C, 0}},  // single left-pointing angle quotation mark
    {0x203A, {0x003E, 0}},  // single right-pointing angle quotation mark
    {0x203E, {0xFFE3, 0x007E}},  // overline
    {0x2043, {0x002D, 0}},  // hyphen bullet
    {0x2044, {0x002F, 0}},  // fraction slash
    {0x205F, {0x0020, 0}},  // medium mathematical space
    {0x2212, {0xFF0D, 0x002D}},  // minus sign
    {0x2225, {0x2016, 0}},  // parallel to
    {0x3000, {0x0020, 0}},  // ideographic space
    {0x301C, {0xFF5E, 0x007E}},  // wave dash
    {0xFF01, {0x0021, 0}},  // fullwidth exclamation mark
    {0xFF02, {0x0022, 0}},  // fullwidth quotation mark
    {0xFF03, {0x0023, 0}},  // fullwidth number sign
    {0xFF04, {0x0024, 0}},  // fullwidth dollar sign
    {0xFF05, {0x0025, 0}},  // fullwidth percent sign
    {0xFF06, {0x0026, 0}},  // fullwidth ampersand
    {0xFF07, {0x0027, 0}},  // fullwidth apostrophe
    {0xFF08, {0x0028, 0}},  // fullwidth left parenthesis
    {0xFF09, {0x0029, 0}},  // fullwidth right parenthesis
    {0xFF0A, {0x002A, 0}},  // fullwidth asterisk
    {0xFF0B, {0x002B, 0}},  // fullwidth plus sign
    {0xFF0C, {0x002C, 0}},  // fullwidth comma
    {0xFF0D, {0x2212, 0x002D}},  // fullwidth hyphen-minus
    {0xFF0E, {0x002E, 0}},  // fullwidth full stop
    {0xFF0F, {0x002F, 0}},  // fullwidth solidus
    {0xFF10, {0x0030, 0}},  // fullwidth digit zero
    {0xFF11, {0x0031, 0}},  // fullwidth digit one
    {0xFF12, {0x0032, 0}},  // fullwidth digit two
    {0xFF13, {0x0033, 0}},  // fullwidth digit three
    {0xFF14, {0x0034, 0}},  // fullwidth digit four
    {0xFF15, {0x0035, 0}},  // fullwidth digit five
    {0xFF16, {0x0036, 0}},  // fullwidth digit six
    {0xFF17, {0x0037, 0}},  // fullwidth digit seven
    {0xFF18, {0x0038, 0}},  // fullwidth digit eight
    {0xFF19, {0x0039, 0}},  // fullwidth digit nine
    {0xFF1A, {0x003A, 0}},  // fullwidth colon
    {0xFF1B, {0x003B, 0}},  // fullwidth semicolon
    {0xFF1C, {0x003C, 0}},  // fullwidth less-than sign
    {0xFF1D, {0x003D, 0}},  // fullwidth equals sign
    {0xFF1E, {0x003E, 0}},  // fullwidth greater-than sign
    {0xFF1F, {0x003F, 0}},  // fullwidth question mark
    {0xFF20, {0x0040, 0}},  // fullwidth commercial at
    {0xFF21, {0x0041, 0}},  // fullwidth latin capital letter a
    {0xFF22, {0x0042, 0}},  // fullwidth latin capital letter b
    {0xFF23, {0x0043, 0}},  // fullwidth latin capital letter c
    {0xFF24, {0x0044, 0}},  // fullwidth latin capital letter d
    {0xFF25, {0x0045, 0}},  // fullwidth latin capital letter e
    {0xFF26, {0x0046, 0}},  // fullwidth latin capital letter f
    {0xFF27, {0x0047, 0}},  // fullwidth latin capital letter g
    {0xFF28, {0x0048, 0}},  // fullwidth latin capital letter h
    {0xFF29, {0x0049, 0}},  // fullwidth latin capital letter i
    {0xFF2A, {0x004A, 0}},  // fullwidth latin capital letter j
    {0xFF2B, {0x004B, 0}},  // fullwidth latin capital letter k
    {0xFF2C, {0x004C, 0}},  // fullwidth latin capital letter l
    {0xFF2D, {0x004D, 0}},  // fullwidth latin capital letter m
    {0xFF2E, {0x004E, 0}},  // fullwidth latin capital letter n
    {0xFF2F, {0x004F, 0}},  // fullwidth latin capital letter o
    {0xFF30, {0x0050, 0}},  // fullwidth latin capital letter p
    {0xFF31, {0x0051, 0}},  // fullwidth latin capital letter q
    {0xFF32, {0x0052, 0}},  // fullwidth latin capital letter r
    {0xFF33, {0x0053, 0}},  // fullwidth latin capital letter s
    {0xFF34, {0x0054, 0}},  // fullwidth latin capital letter t
    {0xFF35, {0x0055, 0}},  // fullwidth latin capital letter u
    {0xFF36, {0x0056, 0}},  // fullwidth latin capital letter v
    {0xFF37, {0x0057, 0}},  // fullwidth latin capital letter w
    {0xFF38, {0x0058, 0}},  // fullwidth latin capital letter x
    {0xFF39, {0x0059, 0}},  // fullwidth latin capital letter y
    {0xFF3A, {0x005A, 0}},  // fullwidth latin capital letter z
    {0xFF3B, {0x005B, 0}},  // fullwidth left square bracket
    {0xFF3C, {0x005C, 0}},  // fullwidth reverse solidus
    {0xFF3D, {0x005D, 0}},  // fullwidth right square bracket
    {0xFF3E, {0x005E, 0}},  // fullwidth circumflex accent
    {0xFF3F, {0x005F, 0}},  // fullwidth low line
    {0xFF40, {0x0060, 0}},  // fullwidth grave accent
    {0xFF41, {0x0061, 0}},  // fullwidth latin small letter a
    {0xFF42, {0x0062, 0}},  // fullwidth latin small letter b
    {0xFF43, {0x0063, 0}},  // fullwidth latin small letter c
    {0xFF44, {0x0064, 0}},  // fullwidth latin small letter d
    {0xFF45, {0x0065, 0}},  // fullwidth latin small letter e
    {0xFF46, {0x0066, 0}},  // fullwidth latin small letter f
    {0xFF47, {0x0067, 0}},  // fullwidth latin small letter g
    {0xFF48, {0x0068, 0}},  // fullwidth latin small letter h
    {0xFF49, {0x0069, 0}},  // fullwidth latin small letter i
    {0xFF4A, {0x006A, 0}},  // fullwidth latin small letter j
    {0xFF4B, {0x006B, 0}},  // fullwidth latin small letter k
    {0xFF4C, {0x006C, 0}},  // fullwidth latin small letter l
    {0xFF4D, {0x006D, 0}},  // fullwidth latin small letter m
    {0xFF4E, {0x006E, 0}},  // fullwidth latin small letter n
    {0xFF4F, {0x006F, 0}},  // fullwidth latin small letter o
    {0xFF50, {0x0070, 0}},  // fullwidth latin small letter p
    {0xFF51, {0x0071, 0}},  // fullwidth latin small letter q
    {0xFF52, {0x0072, 0}},  // fullwidth latin small letter r
    {0xFF53, {0x0073, 0}},  // fullwidth latin small letter s
    {0xFF54, {0x0074, 0}},  // fullwidth latin small letter t
    {0xFF55, {0x0075, 0}},  // fullwidth latin small letter u
    {0xFF56, {0x0076, 0}},  // fullwidth latin small letter v
    {0xFF57, {0x0077, 0}},  // fullwidth latin small letter w
    {0xFF58, {0x0078, 0}},  // fullwidth latin small letter x
    {0xFF59, {0x0079, 0}},  // fullwidth latin small letter y
    {0xFF5A, {0x007A, 0}},  // fullwidth latin small letter z
    {0xFF5B, {0x007B, 0}},  // fullwidth left curly bracket
    {0xFF5C, {0x007C, 0}},  // fullwidth vertical line
    {0xFF5D, {0x007D, 0}},  // fullwidth right curly bracket
    {0xFF5E, {0x301C, 0x007E}},  // fullwidth tilde
    {0xFF61, {0x3002, 0}},  // halfwidth ideographic full stop
    {0xFF62, {0x300C, 0}},  // halfwidth left corner bracket
    {0xFF63, {0x300D, 0}},  // halfwidth right corner bracket
    {0xFF64, {0x3001, 0}},  // halfwidth ideographic comma
    {0xFF65, {0x30FB, 0}},  // halfwidth katakana middle dot
    {0xFF66, {0x30F2, 0}},  // halfwidth katakana letter wo
    {0xFF67, {0x30A1, 0}},  // halfwidth katakana letter small a
    {0xFF68, {0x30A3, 0}},  // halfwidth katakana letter small i
    {0xFF69, {0x30A5, 0}},  // halfwidth katakana letter small u
    {0xFF6A, {0x30A7, 0}},  // halfwidth katakana letter small e
    {0xFF6B, {0x30A9, 0}},  // halfwidth katakana letter small o
    {0xFF6C, {0x30E3, 0}},  // halfwidth katakana letter small ya
    {0xFF6D, {0x30E5, 0}},  // halfwidth katakana letter small yu
    {0xFF6E, {0x30E7, 0}},  // halfwidth katakana letter small yo
    {0xFF6F, {0x30C3, 0}},  // halfwidth katakana letter small tu
    {0xFF70, {0x30FC, 0}},  // halfwidth katakana-hiragana prolonged sound mark
    {0xFF71, {0x30A2, 0}},  // halfwidth katakana letter a
    {0xFF72, {0x30A4, 0}},  // halfwidth katakana letter i
    {0xFF73, {0x30A6, 0}},  // halfwidth katakana letter u
    {0xFF74, {0x30A8, 0}},  // halfwidth katakana letter e
    {0xFF75, {0x30AA, 0}},  // halfwidth katakana letter o
    {0xFF76, {0x30AB, 0}},  // halfwidth katakana letter ka
    {0xFF77, {0x30AD, 0}},  // halfwidth katakana letter ki
    {0xFF78, {0x30AF, 0}},  // halfwidth katakana letter ku
    {0xFF79, {0x30B1, 0}},  // halfwidth katakana letter ke
    {0xFF7A, {0x30B3, 0}},  // halfwidth katakana letter ko
    {0xFF7B, {0x30B5, 0}},  // halfwidth katakana letter sa
    {0xFF7C, {0x30B7, 0}},  // halfwidth katakana letter si
    {0xFF7D, {0x30B9, 0}},  // halfwidth katakana letter su
    {0xFF7E, {0x30BB, 0}},  // halfwidth katakana letter se
    {0xFF7F, {0x30BD, 0}},  // halfwidth katakana letter so
    {0xFF80, {0x30BF, 0}},  // halfwidth katakana letter ta
    {0xFF81, {0x30C1, 0}},  // halfwidth katakana letter ti
    {0xFF82, {0x30C4, 0}},  // halfwidth katakana letter tu
    {0xFF83, {0x30C6, 0}},  // halfwidth katakana letter te
    {0xFF84, {0x30C8, 0}},  // halfwidth katakana letter to
    {0xFF85, {0x30CA, 0}},  // halfwidth katakana letter na
    {0xFF86, {0x30CB, 0}},  // halfwidth katakana letter ni
    {0xFF87, {0x30CC, 0}},  // halfwidth katakana letter nu
    {0xFF88, {0x30CD, 0}},  // halfwidth katakana letter ne
    {0xFF89, {0x30CE, 0}},  // halfwidth katakana letter no
    {0xFF8A, {0x30CF, 0}},  // halfwidth katakana letter ha
    {0xFF8B, {0x30D2, 0}},  // halfwidth katakana letter hi
    {0xFF8C, {0x30D5, 0}},  // halfwidth katakana letter hu
    {0xFF8D, {0x30D8, 0}},  // halfwidth katakana letter he
    {0xFF8E, {0x30DB, 0}},  // halfwidth katakana letter ho
    {0xFF8F, {0x30DE, 0}},  // halfwidth katakana letter ma
    {0xFF90, {0x30DF, 0}},  // halfwidth katakana letter mi
    {0xFF91, {0x30E0, 0}},  // halfwidth katakana letter mu
    {0xFF92, {0x30E1, 0}},  // halfwidth katakana letter me
    {0xFF93, {0x30E2, 0}},  // halfwidth katakana letter mo
    {0xFF94, {0x30E4, 0}},  // halfwidth katakana letter ya
    {0xFF95, {0x30E6, 0}},  // halfwidth katakana letter yu
    {0xFF96, {0x30E8, 0}},  // halfwidth katakana letter yo
    {0xFF97, {0x30E9, 0}},  // halfwidth katakana letter ra
    {0xFF98, {0x30EA, 0}},  // halfwidth katakana letter ri
    {0xFF99, {0x30EB, 0}},  // halfwidth katakana letter ru
    {0xFF9A, {0x30EC, 0}},  // halfwidth katakana letter re
    {0xFF9B, {0x30ED, 0}},  // halfwidth katakana letter ro
    {0xFF9C, {0x30EF, 0}},  // halfwidth katakana letter wa
    {0xFF9D, {0x30F3, 0}},  // halfwidth katakana letter n
    {0xFF9E, {0x309B, 0}},  // halfwidth katakana voiced sound mark
    {0xFF9F, {0x309C, 0}},  // halfwidth katakana semi-voiced sound mark
    {0xFFE0, {0x00A2, 0x0063}},  // fullwidth cent sign
    {0xFFE1, {0x00A3, 0}},  // fullwidth pound sign
    {0xFFE2, {0x00AC, 0}},  // fullwidth not sign
    {0xFFE3, {0x007E, 0}},  // fullwidth macron
    {0xFFE4, {0x00A6, 0}},  // fullwidth broken bar
    {0xFFE5, {0x0059, 0}},  // fullwidth yen sign
};

static_assert(std::is_sorted(std::begin(kBestFit), std::end(kBestFit),
                             [](const BestFitEntry& a, const BestFitEntry& b) {
                                 return a.from < b.from;
                             }));

}  // namespace

std::span<const char16_t> BestFitCandidates(char32_t c) {
    auto it = std::lower_bound(std::begin(kBestFit), std::end(kBestFit), c,
                               [](const BestFitEntry& e, char32_t v) { return e.from < v; });
    if (it == std::end(kBestFit) || it->from != c) return {};
    return {it->to, it->to[1] == 0 ? 1u : 2u};
}

}  // namespace pennaro
