#pragma once
// Everyday English sentences, one per line, and the core's tokens the
// sentence tokenizer makes of what the chain hands the core for each line:
// the fixtures of the chain tests over the bundled data.
#include <string>
#include <vector>

namespace pennaro::testing {

struct EverydaySentence {
    std::u16string text;
    std::vector<std::string> coreTokens;
};

inline const std::vector<EverydaySentence>& EverydaySentences() {
    static const std::vector<EverydaySentence> sentences = {
        // Questions and imperatives.
        {u"What time is it?", {"What", "time", "is", "it", "?", "zxjCR"}},
        {u"Where did you go yesterday?\n", {"Where", "did", "you", "go", "yesterday", "?", "zxjCR"}},
        {u"Please close the door.", {"Please", "close", "the", "door", ".", "zxjCR"}},
        {u"Don't touch that!", {"Don", "'t", "touch", "that", "!", "zxjCR"}},
        // Dates, times and numbers with units.
        {u"The meeting is on Monday, May 5, 2004.",
         {"The", "meeting", "is", "on", "Monday", ",", "May", "5", ",", "2004", ".", "zxjCR"}},
        {u"It starts at 10:30 and ends at 5pm.",
         {"It", "starts", "at", "10", ":", "30", "and", "ends", "at", "5", "pm", ".", "zxjCR"}},
        {u"It ends at 10PM.", {"It", "ends", "at", "10", "p.m", ".", "zxjCR"}},
        {u"The box weighs 5kg.", {"The", "box", "weighs", "5", "kg", ".", "zxjCR"}},
        {u"I paid $20 for 3 books.", {"I", "paid", "$", "20", "for", "3", "books", ".", "zxjCR"}},
        {u"Call me at 555-1234.", {"Call", "me", "at", "555-1234", ".", "zxjCR"}},
        {u"It was -5 degrees", {"It", "was", "zxjMINUS", "5", "degrees", "zxjCR"}},
        // Names with titles.
        {u"Mr. Smith met Dr. Jones.", {"Mr.", "Smith", "met", "Dr.", "Jones", ".", "zxjCR"}},
        {u"I live in the U.S.A. now.", {"I", "live", "in", "the", "U.S.A.", "now", ".", "zxjCR"}},
        // Quotations.
        {u"She said, \"I'm tired.\"",
         {"She", "said", ",", "zxjOPENQ", "I", "'m", "tired", "zxjPRDor0", "zxjCLOSEQ", "."}},
        {u"He asked 'why?'",
         {"He", "asked", "zxjOPENQ", "why", "zxjQMARKor0", "zxjCLOSEQ", "zxjQMARKorPRD"}},
        {u"\"Go,\" he said.", {"zxjOPENQ", "Go", "zxjCLOSEQ", ",", "he", "said", ".", "zxjCR"}},
        // Hyphens and dashes.
        {u"A well-known fact - or not.",
         {"A", "well", "-", "known", "fact", "zxjDASH", "or", "not", ".", "zxjCR"}},
        {u"Wait...", {"Wait", "zxjDOTDOT", ".", "zxjCR"}},
    };
    return sentences;
}

}  // namespace pennaro::testing
