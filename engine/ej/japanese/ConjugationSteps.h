#pragma once
// Chains of conjugation steps over the romaji notation, for transfer rules
// that put a word into a form ("conjugate Cont+i>Polite+su" for 書いています).
//
// A step names a column of the conjugation table of the word's class (verb
// or adjective-like), or one of the project's own forms the tables lack (Ba
// for the conditional ば, Potential), and may add a fixed suffix after "+"
// where the tables stop short (Polite+su, Neg+kaQta, Past+ra). The column's
// ending replaces the class's dictionary-form ending at the end of the stem,
// as in the output step, and its suffix follows after a hyphen.
//
// Some steps make a new word, which the next step conjugates in its own
// class: Passive, Cause and Potential give a vowel-stem verb (VV), and so
// does Cont+i (the iru of te iru); Neg and Gerund+ta (tai) give an
// adjective (ADJ). A chain is read left to right.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

struct ConjugationStep {
    std::string form;    // a column name, or Ba / Potential
    std::string suffix;  // written after the column's suffix
};

// Reads "Step>Step>..." where a step is Form[+suffix]; a form must be a
// column of one of the two tables or one of the project's forms. Returns
// nothing and an error text for a step that names no form.
std::optional<std::vector<ConjugationStep>> ParseConjugationSteps(std::string_view text,
                                                                  std::string& error);

struct ConjugatedWord {
    std::string text;            // the romaji notation of the form
    int formIndex = 0;           // the Japanese category of the word after the last new-word step
    std::uint16_t features = 0;  // the last step's form features (bits 10 to 15)
};

// Conjugates a word's romaji notation (stem and the dictionary-form ending
// of its class, 書k) of the Japanese category at `japaneseCategoryIndex`
// through the steps. Nothing when the category has no class in the tables
// or a step names a column its table lacks.
std::optional<ConjugatedWord> ConjugateThroughSteps(std::string_view notation, int japaneseCategoryIndex,
                                                    const std::vector<ConjugationStep>& steps);

// Writes a form's ending over the bytes just before the last hyphen of the
// text, where the dictionary-form ending of the notation stands (a stem in
// braces or a run of kanji at the start is never overwritten). Shared with
// the output step's conjugation.
void WriteEndingBeforeHyphen(std::string& text, std::string_view ending);

// The text as stem and dictionary-form ending. A stem notation ({書}k-,
// {研究}su-, as user entries and words made up from the English give it) ends
// with its marker's hyphen, where a form's ending and suffix are written; read
// as stem and ending, that hyphen goes, or the form's ending would be written
// over the marker's last letter and the hyphen ({研究}ssi-ta).
std::string_view WithoutTrailingHyphens(std::string_view text);

}  // namespace pennaro
