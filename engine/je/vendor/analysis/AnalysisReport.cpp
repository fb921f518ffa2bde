/*
 * Turns an analysis into tab-separated text, one line per word and then one per chunk. Chunks hold
 * only indices into the word list, so both arguments must come from the same analysis. Surface
 * text and labels arrive as CP932 and are converted here, while the mecab fields and the particle
 * are already UTF-8 and are copied unchanged.
 */
#include "engine/je/vendor/analysis/AnalysisReport.h"

#include "platform/text/CodePage.h"

namespace pennaro::je {

namespace {

// A failed conversion in either direction gives an empty string, so the report shows a gap and
// carries on.
std::string Utf8(const std::string& cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    return wide ? EncodeCodePage(*wide, kCodePageUtf8).value_or("") : "";
}

}  // namespace

// Names follow the order of the calls below, not the order of the words: a past negative gives
// "past negative". With nothing set the result is empty, which DescribeAnalysis prints as "[]".
std::string PredicateFeatureNames(const PredicateFeatures& f) {
    std::string names;
    auto add = [&](bool on, const char* name) {
        if (!on) return;
        if (!names.empty()) names += ' ';
        names += name;
    };
    add(f.past, "past");
    add(f.negative, "negative");
    add(f.polite, "polite");
    // Voice holds a single value, so at most one of these three is added; an active predicate adds
    // none.
    add(f.voice == Voice::Passive, "passive");
    add(f.voice == Voice::Potential, "potential");
    add(f.voice == Voice::PassiveOrPotential, "passive-or-potential");
    add(f.causative, "causative");
    add(f.desire, "desire");
    add(f.progressive, "progressive");
    add(f.resultative, "resultative");
    add(f.completive, "completive");
    add(f.preparatory, "preparatory");
    add(f.teForm, "te");
    add(f.request, "request");
    add(f.conditional == Conditional::Ba, "if-ba");
    add(f.conditional == Conditional::Tara, "if-tara");
    add(f.conditional == Conditional::Nara, "if-nara");
    add(f.conditional == Conditional::To, "if-to");
    add(f.volitional, "volitional");
    add(f.conjecture, "conjecture");
    add(f.obligation, "obligation");
    add(f.should, "should");
    add(f.hearsay == Hearsay::Sou, "sou");
    add(f.hearsay == Hearsay::You, "you");
    add(f.hearsay == Hearsay::Rashii, "rashii");
    add(f.question, "question");
    return names;
}

std::string DescribeAnalysis(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks) {
    std::string text = "words:\n";
    for (const JapaneseWord& w : words)
        text += "  " + Utf8(w.text) + "\t" + Utf8(w.label) + "\t" + w.partOfSpeech + "," + w.subclass + "," +
                w.detail + "\t" + w.conjugationType + "," + w.conjugationForm + "\t" + w.baseForm + "\t" +
                w.reading + (w.unknown ? "\tunknown" : "") + (w.markerSpan ? "\tmarked" : "") + "\n";
    text += "chunks:\n";
    for (const Chunk& c : chunks) {
        std::string piece;
        // Joined without spaces over the half-open range, so the piece reads as in the sentence,
        // punctuation and blanks included.
        for (std::size_t i = c.begin; i < c.end; ++i) piece += Utf8(words[i].text);
        const char* attachment = c.modifies == Attachment::Noun        ? "noun"
                                 : c.modifies == Attachment::Predicate ? "predicate"
                                                                       : "-";
        text += "  " + piece + "\thead " + Utf8(words[c.head].text) + "\tparticle " +
                (c.particle.empty() ? "-" : c.particle) + "\tmodifies " + attachment;
        if (c.isPredicate) text += "\tpredicate [" + PredicateFeatureNames(c.predicate) + "]";
        text += "\n";
    }
    return text;
}

}  // namespace pennaro::je
