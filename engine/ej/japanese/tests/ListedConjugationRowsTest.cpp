// The verb table and the first two adjectival rows as the translation-form
// code lists them (replacement+suffix, flags) must agree with the table data.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ej/japanese/ConjugationTable.h"

namespace pennaro {
namespace {

// One string per class, in the table's row order, because the index here is also the row looked
// up. A string holds the class code, the class name and 13 cells in form order. A cell is
// replacement, plus sign, suffix: "i+ta" has replacement i and suffix ta, "+ru" has no
// replacement, and a bare "+" has neither.
const char* const kVerbRows[] = {
    "42 VV +ru +ta +te + +rare +sase +na +you +nasa +ro +runa +masyou +ma",
    "43 Vku u+ru i+ta i+te i+ o+rare o+sase o+na o+you i+nasa o+i u+runa i+masyou i+ma",
    "44 Vsu su+ru si+ta si+te si+ sa+re sa+se si+na si+you si+nasa si+ro su+runa si+masyou si+ma",
    "45 Vsus s+uru s+ita s+ite s+i s+are s+ase s+ana s+iyou s+inasa s+iro s+uruna s+imasyou s+ima",
    "46 Vsuse su+ru si+ta si+te si+ se+rare si+sase si+na si+you si+nasa si+ro su+runa si+masyou "
    "si+ma",
    "47 Vzu zu+ru zi+ta zi+te zi+ zi+rare zi+sase zi+na zi+you zi+nasa zi+ro zu+runa zi+masyou "
    "zi+ma",
    "34 VCk k+u i+ta i+te k+i k+are k+ase k+ana k+ou k+inasa k+e k+una k+imasyou k+ima",
    "33 VCik k+u Q+ta Q+te k+i k+are k+ase k+ana k+ou k+inasa k+e k+una k+imasyou k+ima",
    "32 VCg g+u i+da i+de g+i g+are g+ase g+ana g+ou g+inasa g+e g+una g+imasyou g+ima",
    "38 VCs s+u s+ita s+ite s+i s+are s+ase s+ana s+ou s+inasa s+e s+una s+imasyou s+ima",
    "39 VCt t+u Q+ta Q+te t+i t+are t+ase t+ana t+ou t+inasa t+e t+una t+imasyou t+ima",
    "36 VCn n+u N+da N+de n+i n+are n+ase n+ana n+ou n+inasa n+e n+una n+imasyou n+ima",
    "31 VCb b+u N+da N+de b+i b+are b+ase b+ana b+ou b+inasa b+e b+una b+imasyou b+ima",
    "35 VCm m+u N+da N+de m+i m+are m+ase m+ana m+ou m+inasa m+e m+una m+imasyou m+ima",
    "37 VCr r+u Q+ta Q+te r+i r+are r+ase r+ana r+ou r+inasa r+e r+una r+imasyou r+ima",
    "40 VCw w+u Q+ta Q+te w+i w+are w+ase w+ana w+ou w+inasa w+e w+una w+imasyou w+ima",
    "41 VCww w+u w+uta w+ute w+i w+are w+ase w+ana w+ou w+inasa w+e w+una w+imasyou w+ima",
};

// Items are separated by semicolons and hold form name, cell and flags; an item's position is its
// form index, so the order matters. Flags are sums of bits, such as 32769 = 32768 + 1 and 2049 =
// 2048 + 1. Present and Present-IP share the cell "+i" here, and the 32768 bit is what tells them
// apart.
const char* const kAdjectivalRow0 =
    "Attributive +i 16384; Present +i 1; Present-IP +i 32769; Present-P +idesu 1; Past +kaQta 1; "
    "Past-IP +kaQta 32769; Past-P +kaQtadesu 1; Perfect +kaQta 2049; Perfect-P +kaQtadesu 2049; "
    "Cont +kute 1; "
    "Gerund +ku 1; LookGerund +ku 8193; Gerund-Co +ku 1025; Cause +kusi 1; LetCauseoi +kusaseteoi "
    "1; "
    "LetCauseok +kusaseteok 1; Neg +kuna 1; Negha +kuhana 1; Negha-P +kuhaarimaseN 1; Neg-IP +kuna "
    "32769; "
    "Neg-P +kuarimaseN 1; Cohort +kuarou 1; Cohortto +kuarouto 1; Cohort-P +kusimasyou 1; "
    "Cohort-Neg +kunaiyouni 1; Cohort-Neg-IP +kunaiyouni 32769; Imper +kuarinasai 1; Imper-IP "
    "+kuare 1; "
    "Imper-P +kuaQtekudasai 1; Imper-Neg +kuaQtehaike 1; Imper-Neg-IP +kuaruna 1; "
    "Imper-Neg-P +kuaQtehaikemaseN 1; D-Present +kunaru 1; D-Past +kunaQta 1; D-Cont +kunaQte 1; "
    "D-Gerund +kuari 1; D-Neg +kunarana 1; D-Cohort +kunarou 1; D-Imper +kunarinasai 1; D-Imper-IP "
    "+kunare 1; "
    "D-Imp-Neg-IP +kunaruna 1; D-Polite +kunarima 1";

// The -IP forms of this row have spellings of their own, such as "+da" beside "+dearu", and carry
// no 32768 bit. Perfect still shares its cell with Past and differs by 2048.
const char* const kAdjectivalRow1 =
    "Attributive +na 0; Present +dearu 1; Present-IP +da 1; Present-P +desu 1; Past +deaQta 1; "
    "Past-IP +daQta 1; "
    "Past-P +desita 1; Perfect +deaQta 2049; Perfect-P +desita 2049; Cont +de 1; Gerund +ni 1; "
    "LookGerund +ni 8193; Gerund-Co +de 1025; Cause +nisi 1; LetCauseoi +nisaseteoi 1; LetCauseok "
    "+nisaseteok 1; "
    "Neg +dena 1; Negha +dehana 1; Negha-P +dehaarimaseN 1; Neg-IP +zyana 1; Neg-P +dearimaseN 1; "
    "Cohort +dearou 1; Cohortto +dearouto 1; Cohort-P +nisimasyou 1; Cohort-Neg +denaiyouni 1; "
    "Cohort-Neg-IP +zyanaiyouni 1; Imper +dearinasai 1; Imper-IP +deare 1; Imper-P +deaQtekudasai "
    "1; "
    "Imper-Neg +deaQtehaike 1; Imper-Neg-IP +dearuna 1; Imper-Neg-P +deaQtehaikemaseN 1; D-Present "
    "+ninaru 1; "
    "D-Past +ninaQta 1; D-Cont +ninaQte 1; D-Gerund +deari 1; D-Neg +ninarana 1; D-Cohort +ninarou "
    "1; "
    "D-Imper +ninarinasai 1; D-Imper-IP +ninare 1; D-Imp-Neg-IP +ninaruna 1; D-Polite +ninarima 1";

// Class codes by row position. The zeros hold the places of rows 10, 11, 15 and 16, so dropping
// one would shift every later code to the wrong row.
const int kAdjectivalCodes[] = {
    101, 146, 147, 148, 174, 145, 159, 156, 157, 158, 0,   0,   150, 149, 151, 0,   0,
    152, 153, 154, 155, 117, 116, 114, 115, 103, 102, 104, 105, 107, 106, 108, 109, 144,
    123, 124, 125, 171, 118, 119, 120, 121, 122, 134, 131, 132, 133, 172, 126, 127, 128,
    129, 130, 111, 110, 112, 113, 143, 140, 141, 142, 173, 135, 136, 137, 138, 139};

// The plus sign is written even when a side is empty, which matches the listings: an empty ending
// with suffix ru gives "+ru".
std::string CellText(const ConjugationRecord& r) {
    return std::string(r.ending) + "+" + std::string(r.suffix);
}

TEST(ListedConjugationRows, VerbTableAgrees) {
    const auto& t = GetConjugationTable(false);
    // A fatal check, so the loop below cannot ask for rows that a shorter table lacks.
    ASSERT_EQ(t.ClassCount(), 17);
    for (int row = 0; row < 17; ++row) {
        // Extraction splits at white space, so an empty cell has to be written as "+"; leaving it
        // out would move the following cells one form to the left.
        std::istringstream in(kVerbRows[row]);
        int code;
        std::string name;
        in >> code >> name;
        EXPECT_EQ(t.ClassCode(row), code);
        EXPECT_EQ(t.ClassName(row), name);
        for (int f = 0; f < 13; ++f) {
            std::string cell;
            in >> cell;
            // Only bank A is compared with the listing.
            const auto& r = t.Record(ConjugationBank::A, row, f);
            EXPECT_EQ(CellText(r), cell) << name << " " << t.FormName(f);
            // The verb listing carries no flags; the expected value is 0 for Gerund and 1 for the
            // other forms.
            EXPECT_EQ(r.flags, t.FormName(f) == "Gerund" ? 0 : 1) << name << " " << t.FormName(f);
        }
    }
}

void ExpectAdjectivalRow(int row, const char* listed) {
    const auto& t = GetConjugationTable(true);
    std::istringstream in(listed);
    std::string item;
    int form = 0;
    // Items after the first begin with a space, which the field extraction skips. The last item
    // has no semicolon and is still delivered.
    while (std::getline(in, item, ';')) {
        std::istringstream fields(item);
        std::string name, cell;
        int flags;
        fields >> name >> cell >> flags;
        // Stops before a surplus item reads past the table's forms. The fatal failure leaves this
        // helper only; the calling test goes on.
        ASSERT_LT(form, t.FormCount());
        EXPECT_EQ(t.FormName(form), name);
        const auto& r = t.Record(ConjugationBank::A, row, form);
        EXPECT_EQ(CellText(r), cell) << name;
        EXPECT_EQ(r.flags, flags) << name;
        ++form;
    }
    // Catches a listing that ends early, which the loop alone would accept.
    EXPECT_EQ(form, 42);
}

TEST(ListedConjugationRows, AdjectivalRowsAgree) {
    const auto& t = GetConjugationTable(true);
    ASSERT_EQ(t.ClassCount(), 67);
    for (int row = 0; row < 67; ++row) EXPECT_EQ(t.ClassCode(row), kAdjectivalCodes[row]) << row;
    // The codes are checked for all 67 rows, the forms for these two rows only.
    ExpectAdjectivalRow(0, kAdjectivalRow0);
    ExpectAdjectivalRow(1, kAdjectivalRow1);
}

}  // namespace
}  // namespace pennaro
