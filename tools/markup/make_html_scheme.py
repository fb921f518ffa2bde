#!/usr/bin/env python3
"""Writes the built-in HTML markup scheme (engine/common/markup/data/HTMLMarkup.sgm).

The scheme is a source of the project and is committed; this script is how it
was made and how to remake it after a change to the tables below. The named
character references are the 252 of HTML 4.01 (Latin-1, symbols, specials);
only nbsp is kept as written in the output.

    python3 tools/markup/make_html_scheme.py > engine/common/markup/data/HTMLMarkup.sgm
"""
import html.entities
import sys

FLAGS = [
    ("BREAKING", "DIV APPLET DD DL LI MENU TD DT BLOCKQUOTE TH TEXTAREA TR PRE BODY MAP SELECT UL "
                 "LEGEND P FIELDSET NOSCRIPT TITLE COLGROUP TFOOT HEAD FORM DEL OBJECT H1 H2 H3 H4 H5 "
                 "H6 OL TBODY CAPTION OPTGROUP THEAD TABLE HTML OPTION NOFRAMES LABEL IFRAME BUTTON "
                 "DIR FRAMESET"),
    ("BREAKING EMPTY", "ISINDEX BASE PARAM COL HR LINK META BR INPUT FRAME"),
    ("BREAKING TREATASEMPTY", "SCRIPT STYLE"),
    ("BREAKING DONTTRANSLATE", "CODE"),
    ("EMPTY", "AREA IMG BASEFONT"),
    ("", "CENTER CITE STRIKE TT SAMP EM ABBR A B I SUB Q S U SUP SPAN BIG VAR DFN SMALL ADDRESS "
         "KBD BDO INS FONT ACRONYM STRONG"),
]

INLINE = ("A ABBR ACRONYM B BASEFONT BDO BIG BR CITE CODE DFN EM FONT I IMG INPUT KBD LABEL Q S "
          "SAMP SELECT SMALL SPAN STRIKE STRONG SUB SUP TEXTAREA TT U UL VAR").split()
SPECIAL = "APPLET BUTTON DEL IFRAME INS MAP OBJECT SCRIPT".split()
BLOCK = ("ADDRESS BLOCKQUOTE CENTER DIR DIV DL FIELDSET FORM H1 H2 H3 H4 H5 H6 HR ISINDEX MENU "
         "NOFRAMES NOSCRIPT OL P PRE TABLE UL").split()
PARTS = "DD DT FRAMESET LI TBODY TD TFOOT TH THEAD TR".split()
TABLE = "CAPTION COL COLGROUP THEAD TFOOT TBODY TR TD".split()


def without(group, names):
    gone = set(names.split())
    return [n for n in group if n not in gone]


CAN_CONTAIN = [
    (INLINE, "CITE"),
    (INLINE + SPECIAL, "STRIKE TT SAMP EM ABBR I SUB LEGEND P Q S U SUP BIG CODE H1 H2 H3 H4 H5 H6 "
                       "VAR CAPTION DFN SMALL KBD BDO ACRONYM STRONG DT"),
    (without(INLINE, "A") + SPECIAL, "A"),
    (without(INLINE, "B") + SPECIAL, "B"),
    (without(INLINE, "LABEL") + SPECIAL, "LABEL"),
    (INLINE + SPECIAL + ["P"], "ADDRESS"),
    (INLINE + SPECIAL + BLOCK, "DD LI BLOCKQUOTE TH SPAN DEL INS IFRAME"),
    (INLINE + SPECIAL + BLOCK + ["LI"], "TD"),
    (INLINE + SPECIAL + BLOCK + ["TD", "TH"], "TR"),
    (INLINE + SPECIAL + BLOCK + PARTS, "CENTER DIV BODY FONT"),
    (INLINE + SPECIAL + BLOCK + PARTS + ["PARAM"], "APPLET"),
    (INLINE + SPECIAL + BLOCK + ["PARAM"], "OBJECT"),
    (INLINE + SPECIAL + BLOCK + ["LEGEND"], "FIELDSET"),
    (INLINE + SPECIAL + BLOCK + TABLE, "NOSCRIPT FORM TABLE"),
    (INLINE + SPECIAL + BLOCK + ["TITLE", "BODY"], "NOFRAMES"),
    (SPECIAL + BLOCK + ["AREA"], "MAP"),
    (without(INLINE, "BASEFONT BIG FONT IMG SMALL SUB SUP") + without(SPECIAL, "APPLET OBJECT"), "PRE"),
    (without(INLINE, "A INPUT LABEL SELECT TEXTAREA") + without(SPECIAL, "BUTTON IFRAME")
     + without(BLOCK, "FIELDSET FORM ISINDEX"), "BUTTON"),
    ("DT DD".split(), "DL"),
    (["LI"], "MENU UL OL DIR"),
    ("OPTGROUP OPTION".split(), "SELECT"),
    (["COL"], "COLGROUP"),
    (["TR"], "TFOOT TBODY THEAD"),
    (["OPTION"], "OPTGROUP"),
    ("HEAD BODY FRAMESET".split(), "HTML"),
    ("FRAMESET FRAME NOFRAMES".split(), "FRAMESET"),
    # OBJECT is spelled as the scheme has always had it: an OBJECT in the head
    # is not known there, so it starts the body.
    ("TITLE BASE ISINDEX SCRIPT STYLE META LINK OBEJCT".split(), "HEAD"),
]

REQUIRED = {
    "DD": "DL", "DT": "DL", "LI": "OL UL DIR MENU", "TD": "TR TABLE", "TH": "TR",
    "TR": "TBODY TFOOT THEAD", "LEGEND": "FIELDSET", "COLGROUP": "TABLE", "TFOOT": "TABLE",
    "TBODY": "TABLE", "THEAD": "TABLE", "CAPTION": "TABLE", "AREA": "MAP", "OPTGROUP": "SELECT",
    "OPTION": "OPTGROUP SELECT",
}

TRANSLATE = {"APPLET": "ALT", "AREA": "ALT", "IMG": "ALT"}


def dedupe(names):
    seen, out = set(), []
    for n in names:
        if n not in seen:
            seen.add(n)
            out.append(n)
    return out


def main():
    contains = {}
    for names, tags in CAN_CONTAIN:
        for tag in tags.split():
            assert tag not in contains, tag
            contains[tag] = dedupe(names)
    tags = []
    for flags, names in FLAGS:
        for name in names.split():
            tags.append((name, flags))
    assert len(tags) == 91 and len({t for t, _ in tags}) == 91
    assert set(contains) <= {t for t, _ in tags}

    out = ["<QUILLONSGML VERSION=0.0>", "<!-- HTML 4.01, as the web and SGML chains see it -->",
           "<TRANSLATEATTRIBUTES>TITLE</TRANSLATEATTRIBUTES>", ""]
    refs = sorted(html.entities.name2codepoint.items(), key=lambda kv: (kv[1], kv[0]))
    assert len(refs) == 252
    for name, code in refs:
        preserve = " preserve" if name == "nbsp" else ""
        out.append(f'<CHARREF name="{name}" unicodehex=x{code:04X}{preserve}>')
    out.append("")
    for name, flags in tags:
        head = f'<TAG NAME="{name}"' + (f" {flags}" if flags else "") + ">"
        out.append(head)
        if name in contains:
            out.append("  <CANCONTAIN>" + " ".join(contains[name]) + "</CANCONTAIN>")
        if name in REQUIRED:
            out.append("  <REQUIREDCONTAINERS>" + REQUIRED[name] + "</REQUIREDCONTAINERS>")
        if name in TRANSLATE:
            out.append("  <TRANSLATEATTRIBUTES>" + TRANSLATE[name] + "</TRANSLATEATTRIBUTES>")
    sys.stdout.write("\r\n".join(out) + "\r\n")


main()
