// The finder's built-in word tables and the punctuation folding, as data.
#include "engine/common/EnglishSentenceEndTables.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

// Entries carry no final full stop, so a caller must strip it first: "Inc" is found, "Inc." is
// not. The case must match too, so "inc" is not found either.
constexpr std::u16string_view kCompanyAbbreviations[] = {u"Co", u"Cos", u"Inc", u"Pty", u"Ltd",
                                                         u"Corp"};
constexpr std::u16string_view kTitleWords[] = {u"International", u"Vice", u"Chairman", u"Chief",
                                               u"President"};
constexpr std::u16string_view kPersonalTitles[] = {u"Mr",    u"Mrs", u"Ms", u"Prof",
                                                   u"Profs", u"P.S", u"vs", u"v"};
constexpr std::u16string_view kChapterWords[] = {
    u"act", u"book", u"bk",  u"chapter", u"chapt",  u"chap", u"part",
    u"pt",  u"section", u"sect", u"sec", u"volume", u"vol",
};
// Inner full stops belong to the entry, as in "a.d"; a final one does not. Because case is
// ignored, "Sun" answers for the plain word "sun" as well, and "M" for "m".
constexpr std::u16string_view kNumberAbbreviations[] = {
    u"no",   u"nos",  u"fig",   u"figs", u"a.d",  u"b.c",  u"Op",  u"Dist", u"Rte",
    u"Vol",  u"Sec",  u"eq",    u"eqn",  u"eqns", u"Jan",  u"Feb", u"Mar",  u"Apr",
    u"Jun",  u"Jul",  u"Aug",   u"Sep",  u"Sept", u"Oct",  u"Nov", u"Dec",  u"Mon",
    u"M",    u"Tues", u"Tue",   u"Tu",   u"Wed",  u"W",    u"Thurs", u"Thur", u"Thu",
    u"Th",   u"Fri",  u"F",     u"Sat",  u"Sa",   u"Sun",  u"Su",
};

struct Fold {
    char16_t from;
    char16_t to;
};
// Opening and closing quotes fold to the same mark: 0x201C and 0x201D both give '"'. No target is
// itself a source, so folding a second time changes nothing.
constexpr Fold kFolds[] = {
    {0x0060, u'\''}, {0x02BC, u'\''}, {0x2018, u'\''}, {0x2019, u'\''}, {0xFF07, u'\''},
    {0xFF40, u'\''}, {0x00B7, u'-'},  {0x2010, u'-'},  {0x2011, u'-'},  {0x2012, u'-'},
    {0x2013, u'-'},  {0x2014, u'-'},  {0x2015, u'-'},  {0x2022, u'-'},  {0x2023, u'-'},
    {0xFF0D, u'-'},  {0x201C, u'"'},  {0x201D, u'"'},  {0xFF02, u'"'},  {0xFF01, u'!'},
    {0xFF09, u')'},  {0xFF0E, u'.'},  {0xFF1F, u'?'},  {0xFF3D, u']'},
};

// The position in this string is the group number, so the order may not change unless the users of
// those numbers change with it.
constexpr std::u16string_view kIdiomGroupCharacters = u".?!-\"')]";

// The exact-comparison tables are sets made once for the whole process.
using WordSet = std::set<std::u16string, std::less<>>;

template <std::size_t N>
WordSet MakeSet(const std::u16string_view (&words)[N]) {
    return WordSet(std::begin(words), std::end(words));
}

// The set is built at the first call, and the language makes that happen once even when several
// threads arrive together.
const WordSet& CompanyAbbreviations() {
    static const WordSet set = MakeSet(kCompanyAbbreviations);
    return set;
}
const WordSet& TitleWords() {
    static const WordSet set = MakeSet(kTitleWords);
    return set;
}
const WordSet& PersonalTitles() {
    static const WordSet set = MakeSet(kPersonalTitles);
    return set;
}

template <std::size_t N>
bool AnyIgnoringCase(const std::u16string_view (&words)[N], std::u16string_view word) {
    return std::any_of(std::begin(words), std::end(words),
                       [&](std::u16string_view w) { return EqualsIgnoringAsciiCase(w, word); });
}

}  // namespace

// The transparent std::less<> lets count take the view as it is, without a temporary string.
bool IsCompanyAbbreviation(std::u16string_view word) {
    return CompanyAbbreviations().count(word) != 0;
}
bool IsTitleWord(std::u16string_view word) { return TitleWords().count(word) != 0; }
bool IsPersonalTitle(std::u16string_view word) { return PersonalTitles().count(word) != 0; }
bool IsNumberAbbreviation(std::u16string_view word) {
    return AnyIgnoringCase(kNumberAbbreviations, word);
}
bool IsChapterWord(std::u16string_view word) { return AnyIgnoringCase(kChapterWords, word); }

char16_t FoldPunctuation(char16_t c) {
    for (const Fold& fold : kFolds) {
        if (fold.from == c) return fold.to;
    }
    return c;
}

// Expects a character that has been through FoldPunctuation: 0x2019 itself gives -1, but its
// folded form ' stands at position 5.
int IdiomGroupOfFolded(char16_t c) {
    const auto at = kIdiomGroupCharacters.find(c);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace pennaro
