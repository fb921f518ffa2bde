/*
 * Builds two lists of sample inputs, one of plain text and one of HTML, so that several tests can
 * run over the same material. Each call returns a new vector that the caller owns and may change.
 * The HTML list gains one more entry, read from disk, when the build defines PENNARO_PAGES_DIR, so
 * its length depends on the build and callers should loop over it rather than count on a size.
 */
#pragma once
// The texts the chain tests translate, plain and HTML, gathered so that other
// services can be checked against what a translation makes of them.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pennaro::testing {

// Some entries differ in one detail only, such as "Birds sing" with and without its full stop, so
// changing one loses the comparison.
inline std::vector<std::u16string> PlainChainFixtureTexts() {
    return {
        u"I read a book. She reads.",
        u"I read a book. She reads. He writes.",
        u"It rains. It snows.",
        u"Hello.\nHow are you?\n",
        u"I read the book.",
        u"book I read.",
        u"John read the book.",
        u"I read the 本.",
        u"I read the книга.",
        u"I like the garçon.",
        u"I read a \uFFFD book.",
        u"It is \U0001F363 \uFFFD.",
        u"Birds sing",
        u"Birds sing.",
        u"I read a book.</B> She reads.",
        u"The " + std::u16string(81, u'x') + u" is here.",
        u"I read a book. The cat sat on the mat. She reads a book.",
        u"Dr. Smith arrived at 5 p.m. today.  He left.\nA new line starts here!\n\n"
        u"Is it done? Yes \"it is.\" Then 3.5 kg of it.",
        u"Summary\nThe body text goes on here.\n1. First item here\n2. Second item\n",
        u"a & b. c",
    };
}

inline std::vector<std::u16string> HTMLChainFixtureTexts() {
    std::vector<std::u16string> texts = {
        u"<P>I read a book.</P>",
        u"<P>I read.</P>\n<PRE>I read a book.\n  She reads.\n\nHe writes.\n</PRE>\n",
        u"<P>I read<BR>she reads",
        u"<P>Please close the <B>big <I>red</I> door</B>.</P>",
        u"<P>Please close the door.<P>Where did <B>you go yesterday? I live</B> in the city.",
        u"<SCRIPT>\nvar a = 1;\n  if (a < 2) {\n    a = 3;\n  }\n</SCRIPT>\n",
        u"<TABLE><TR><TD>I paid <B>the money</B>.<TD>She met <I>the doctor</I>.</TABLE>",
        u"<UL><LI>Please close the <EM>door</EM>.<LI>What time is it?</UL>",
        u"a &amp; b. c",
        u"<P>Use <CODE>x &lt; y &amp;&amp; z</CODE> in the loop. <!-- a note. Two. --> "
        u"The end comes here.</P>\n",
    };
#ifdef PENNARO_PAGES_DIR
    // The page of the markup chain tests (ASCII).
    std::ifstream page(PENNARO_PAGES_DIR "/fixture.html", std::ios::binary);
    // A file that cannot be opened gives no bytes and no error here, so the list then ends with an
    // empty text.
    const std::string bytes{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
    // Each byte becomes one UTF-16 unit without decoding, which is right for ASCII only: 0x41
    // becomes u'A', but a two-byte UTF-8 letter would turn into two wrong units.
    texts.emplace_back(bytes.begin(), bytes.end());
#endif
    return texts;
}

}  // namespace pennaro::testing
