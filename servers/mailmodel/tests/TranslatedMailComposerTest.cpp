/*
 * Checks how a mail is rewritten with its translation: plain text keeps its source lines with
 * translated lines below each paragraph, HTML is replaced, and charset labels and the subject are
 * adjusted. Most tests feed lines into a mail, compose it with a fake translator and compare the
 * lines written back. The later ones put the real EngineTextTranslator over a fake engine, to
 * check size limits, HTML mode and the report texts that stand in for a failed translation.
 */
#include "servers/mailmodel/TranslatedMailComposer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/mailmodel/EngineTextTranslator.h"
#include "servers/mailmodel/tests/FakeTranslator.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;
using testing::FakeTranslator;
using testing::kTranslated;

std::vector<MailBody> Body(const Lines& lines) {
    std::vector<MailBody> body;
    for (const std::string& line : lines) body.emplace_back(line);
    return body;
}

Lines Compose(const Lines& lines, FakeTranslator& translator) {
    return ComposePlainText(Body(lines), translator, false);
}

TEST(TranslatedMailComposerTest, ParagraphsAreFollowedByTheirTranslation) {
    FakeTranslator translator;
    // The two lines of the first paragraph are joined with a blank and translated as one text. A
    // text without a prefix reaches the translator with a blank in front, hence the blank after
    // the marker; a text behind a quotation prefix has none.
    EXPECT_EQ(Compose({"Hello world.", "How are you?", "", "Fine."}, translator),
              (Lines{"Hello world.", "How are you?", "|" + kTranslated + " Hello world. How are you?", "", "Fine.",
                     "|" + kTranslated + " Fine."}));
}

// When lines with different prefixes join, the translation takes the prefix of the last one: two
// blanks followed by three give three, and three followed by two give two.
TEST(TranslatedMailComposerTest, QuotationLevels) {
    const struct {
        Lines in;
        Lines out;
    } cases[] = {
        // A change of quotation level ends a paragraph; the translation keeps the prefix.
        {{"Thanks.", "> Quoted one.", "> Quoted two."},
         {"Thanks.", "|" + kTranslated + " Thanks.", "> Quoted one.", "> Quoted two.",
          "|> " + kTranslated + "Quoted one. Quoted two."}},
        // A line of its prefix alone ends the quoted paragraph and stays.
        {{"> a", ">", "> b"}, {"> a", "|> " + kTranslated + "a", ">", "> b", "|> " + kTranslated + "b"}},
        // One blank deeper after a full stop, with a capital: a new paragraph
        // whose translation carries the shorter prefix.
        {{"  Hello there.", "   New paragraph."},
         {"  Hello there.", "|  " + kTranslated + "Hello there.", "   New paragraph.",
          "|  " + kTranslated + "New paragraph."}},
        // One blank deeper without a sentence end: the line joins.
        {{"  one", "   two"}, {"  one", "   two", "|   " + kTranslated + "one two"}},
        // A shallower prefix joins without a doubled blank.
        {{"   a ", "  b"}, {"   a ", "  b", "|  " + kTranslated + "a b"}},
        // Only blank lines: nothing to translate.
        {{"", "  ", ""}, {"", "  ", ""}},
    };
    for (const auto& c : cases) {
        FakeTranslator translator;
        EXPECT_EQ(Compose(c.in, translator), c.out) << c.in[0];
    }
}

TEST(TranslatedMailComposerTest, FailedTranslationsStandAsWholeLines) {
    FakeTranslator translator;
    translator.fail = true;
    // The failure text is split at its line breaks and gets no bar or prefix added; the bar in "|
    // report" is its own.
    translator.failureText = "| report\n- footer -";
    EXPECT_EQ(Compose({"Hello.", "", "Bye."}, translator),
              (Lines{"Hello.", "| report", "- footer -", "", "Bye.", "| report", "- footer -"}));
    translator.failureText.clear();
    // An empty failure text still adds one empty line.
    EXPECT_EQ(Compose({"Hello."}, translator), (Lines{"Hello.", ""}));
}

TEST(TranslatedMailComposerTest, Wrapping) {
    Lines lines;
    // With a prefix of one character, 72 characters go on each line: 200 = 72 + 72 + 56.
    AppendWrappedLines("|", std::string(200, 'x'), lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "|" + std::string(72, 'x'));
    EXPECT_EQ(lines[1], "|" + std::string(72, 'x'));
    EXPECT_EQ(lines[2], "|" + std::string(56, 'x'));

    // A double-byte character is never split.
    lines.clear();
    // The two-byte character begins at the 72nd place and ends at the 73rd. It is kept whole, so
    // this line runs one byte over and "y" moves to the next.
    std::string text = std::string(71, 'x') + "\x93\xfa" + "y";
    AppendWrappedLines("|", text, lines);
    EXPECT_EQ(lines, (Lines{"|" + std::string(71, 'x') + "\x93\xfa", "|y"}));

    lines.clear();
    AppendWrappedLines("|> ", "", lines);
    EXPECT_TRUE(lines.empty());

    lines.clear();
    // Both kinds of line break split the text, and the one at the end adds no empty line.
    AppendWrappedLines("|", "one\r\ntwo\n", lines);
    EXPECT_EQ(lines, (Lines{"|one", "|two"}));

    lines.clear();
    // The prefix counts toward the width and here uses it all up. Each line still takes one
    // character, without which the wrapping would never come to an end.
    AppendWrappedLines(std::string(80, '>'), "ab", lines);
    EXPECT_EQ(lines, (Lines{std::string(80, '>') + "a", std::string(80, '>') + "b"}));
}

Lines Written(const EMail2& mail) {
    Lines out;
    mail.GetMail(out);
    return out;
}

TEST(TranslatedMailComposerTest, SinglePartMailIsLabelledInTheMailHeader) {
    EMail2 mail;
    // The Content-Type value is replaced whole, so format=flowed goes along with the old charset.
    mail.SetMail({"Subject: Meeting", "Content-Type: text/plain; charset=us-ascii; format=flowed", "", "Hi."});
    // us-ascii text is read as Western text, so it is written back as utf-8.
    FakeTranslator translator;
    ASSERT_TRUE(ComposeTranslatedMail(mail, translator));
    EXPECT_EQ(Written(mail), (Lines{"Subject: TR: Meeting", "Content-Type: text/plain; charset=utf-8", "", "Hi.",
                                    "|\xe8\xa8\xb3 Hi."}));

    EMail2 japanese;
    // A text without a charset is labelled iso-2022-jp, and a mail without a subject gets none.
    japanese.SetMail({"Content-Type: text/plain", "", "Hi."});
    ASSERT_TRUE(ComposeTranslatedMail(japanese, translator));
    EXPECT_EQ(Written(japanese),
              (Lines{"Content-Type: text/plain; charset=iso-2022-jp", "", "Hi.", "|" + kTranslated + " Hi."}));
}

// Part 0 is the plain text and part 1 the HTML. The "--b" that opens the HTML part is at index 7,
// which the engine test below relies on when it inserts another part.
const Lines kAlternative{"Subject: Plans", "Content-Type: multipart/alternative; boundary=b", "", "--b",
                         "Content-Type: text/plain; charset=iso-2022-jp", "", "Plain.", "--b",
                         "Content-Type: text/html; charset=iso-2022-jp", "", "<p>Plain.</p>", "--b--"};

TEST(TranslatedMailComposerTest, AlternativePartsAreBothRewritten) {
    EMail2 mail;
    mail.SetMail(kAlternative);
    FakeTranslator translator;
    ASSERT_TRUE(ComposeTranslatedMail(mail, translator));
    EXPECT_EQ(Written(mail), (Lines{"Subject: TR: Plans", "Content-Type: multipart/alternative; boundary=b", "",
                                    "--b", "Content-Type: text/plain; charset=iso-2022-jp", "", "Plain.",
                                    "|" + kTranslated + " Plain.", "--b",
                                    "Content-Type: text/html; charset=iso-2022-jp", "", "<p>" + kTranslated + "</p>",
                                    "--b--"}));
    // HTML goes to the translator as one text, with CR LF after each line, and without the blank
    // that plain text gets in front.
    EXPECT_EQ(translator.texts.at(1), "<p>Plain.</p>\r\n");
    EXPECT_TRUE(translator.htmlFlags.at(1));
}

TEST(TranslatedMailComposerTest, FailedHtmlBecomesAReplacementPage) {
    // The page always has three lines: an empty failure text leaves an empty line in the middle.
    // Unlike plain text, the HTML source is not kept beside the report.
    for (const std::string& failure : {std::string("engine error"), std::string()}) {
        EMail2 mail;
        mail.SetMail(kAlternative);
        FakeTranslator translator;
        translator.fail = true;
        translator.failureText = failure;
        ASSERT_TRUE(ComposeTranslatedMail(mail, translator));
        Lines body;
        mail.GetPartBody(1, body);
        EXPECT_EQ(body, (Lines{"<HTML><HEAD><BODY>", failure, "</BODY></HEAD></HTML>"}));
    }
}

TEST(TranslatedMailComposerTest, AStopEndsTheComposition) {
    EMail2 mail;
    mail.SetMail(kAlternative);
    FakeTranslator translator;
    translator.throwOnCall = true;
    // The exception thrown by the translator must not leave ComposeTranslatedMail; it is turned
    // into a false result.
    EXPECT_FALSE(ComposeTranslatedMail(mail, translator));
}

TEST(TranslatedMailComposerTest, MailWithoutSubjectKeepsNone) {
    EMail2 mail;
    mail.SetMail({"From: a", "Content-Type: text/plain", "", "x"});
    FakeTranslator translator;
    ASSERT_TRUE(ComposeTranslatedMail(mail, translator));
    std::vector<std::string> subjects;
    // The subject is looked up both through the mail and in topInfo, so a bare "TR: " added to
    // either would be noticed.
    EXPECT_FALSE(mail.FindHeaderValues("Subject", subjects));
    EXPECT_FALSE(FindHeaderValues(mail.topInfo, "Subject", subjects));
}

TEST(TranslatedMailComposerTest, SinglePartModeUsesTheSinglePartView) {
    EMail2 mail;
    // The header has Content-Type twice, and the written mail must have it once, with the new
    // charset.
    mail.SetMail({"Subject: Hello", "Content-Type: text/plain", "Content-Type: text/plain", "", "> Hi."});
    mail.singlePartMode = true;
    FakeTranslator translator;
    ASSERT_TRUE(TranslateMail(mail, translator));
    EXPECT_EQ(Written(mail), (Lines{"Subject: TR: Hello", "Content-Type: text/plain; charset=iso-2022-jp", "",
                                    "> Hi.", "|> " + kTranslated + "Hi."}));
}

// An engine that records its calls and answers with a set result.
class FakeEngine : public MailTranslationEngine {
public:
    // Records every call first, even one that fails. The length check comes before the set code,
    // so a source over the limit is reported as too long whatever code holds. The zero byte and
    // the text after it let a test see where the caller cuts the result.
    int Translate(const std::string& source, std::int32_t limit, std::string& result) override {
        calls.push_back({source, limit, htmlMode});
        if (static_cast<std::int32_t>(source.size()) > limit) return kSourceTooLong;
        if (code < 0) return code;
        result = "ja:" + source + std::string(1, '\0') + "after zero";
        return 0;
    }
    void SetHtmlMode(bool on) override { htmlMode = on; }

    // html holds the mode at the time of the call, as htmlMode itself changes later.
    struct Call {
        std::string source;
        std::int32_t limit;
        bool html;
    };
    std::vector<Call> calls;
    bool htmlMode = false;
    int code = 0;
};

TEST(EngineTextTranslatorTest, LimitsAndHtmlMode) {
    EMail2 mail;
    Lines input = kAlternative;
    // Inserting at index 7 places a second plain part before the HTML one, so calls 0 and 1 are
    // plain text and call 2 is HTML.
    input.insert(input.begin() + 7, {"--b", "Content-Type: text/plain", "", "After."});
    mail.SetMail(input);
    FakeEngine engine;
    EngineTextTranslator translator(engine);
    ASSERT_TRUE(ComposeTranslatedMail(mail, translator));
    ASSERT_EQ(engine.calls.size(), 3u);
    EXPECT_EQ(engine.calls[0].limit, 32768);
    EXPECT_FALSE(engine.calls[0].html);
    EXPECT_EQ(engine.calls[2].limit, 131072);
    EXPECT_TRUE(engine.calls[2].html);
    // The HTML part came last, so the mode is off only if the translator resets it after the call.
    EXPECT_FALSE(engine.htmlMode);
    Lines body;
    mail.GetPartBody(0, body);
    // The blank after "ja:" belongs to the source, which was handed over as " Plain.".
    EXPECT_EQ(body, (Lines{"Plain.", "|ja: Plain."}));  // the result ends at its first zero byte
}

TEST(EngineTextTranslatorTest, FailuresGiveTheReportTexts) {
    const std::string noEngine = TranslationFailureText(MailTranslationEngine::kNoEngine);
    EXPECT_EQ(noEngine.substr(0, 11), "| \x95\xf1\x8d\x90 - \x83\x47");  // "| 報告 - エ"
    // The literal is broken after \x49 because "B" is a hex digit and would be read as part of the
    // escape.
    EXPECT_NE(noEngine.find("\n- Pennaro\x81\x49" "Brisko  "), std::string::npos);
    // The four named codes must each have a text of their own; -1 and -9 have none and share a
    // general one.
    const int codes[] = {MailTranslationEngine::kNoEngine, MailTranslationEngine::kSourceTooLong,
                         MailTranslationEngine::kTranslationFailed, MailTranslationEngine::kResultTooLong, -1, -9};
    std::vector<std::string> texts;
    for (int code : codes) texts.push_back(TranslationFailureText(code));
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = i + 1; j < 4; ++j) EXPECT_NE(texts[i], texts[j]);
    }
    EXPECT_EQ(texts[4], texts[5]);
    EXPECT_NE(texts[4].find(" - NQPop3ProxyServer"), std::string::npos);

    EMail2 mail;
    mail.SetMail(kAlternative);
    FakeEngine engine;
    engine.code = MailTranslationEngine::kNoEngine;
    EngineTextTranslator translator(engine);
    ASSERT_TRUE(ComposeTranslatedMail(mail, translator));
    Lines report;
    EMail2::SplitLines(noEngine, report);
    Lines body;
    mail.GetPartBody(0, body);
    Lines expected{"Plain."};
    // The plain part keeps its source line, with the report lines below it exactly as split.
    expected.insert(expected.end(), report.begin(), report.end());
    EXPECT_EQ(body, expected);
    mail.GetPartBody(1, body);
    EXPECT_EQ(body.front(), "<HTML><HEAD><BODY>");
    EXPECT_EQ(body.at(1), report.at(0));
    EXPECT_FALSE(engine.htmlMode);
    std::vector<std::string> subjects;
    FindHeaderValues(mail.topInfo, "Subject", subjects);
    // The subject gets its prefix even when no part could be translated.
    EXPECT_EQ(subjects, std::vector<std::string>{"TR: Plans"});
}

TEST(EngineTextTranslatorTest, OversizedTextsAreReported) {
    FakeEngine engine;
    EngineTextTranslator translator(engine);
    std::string out;
    // 32769 is one byte over the plain text limit of 32768 but well within the 131072 for HTML, so
    // the same text passes with the flag set. 131073 is one over that.
    EXPECT_FALSE(translator.TranslateOneText(std::string(32769, 'a'), out, false));
    EXPECT_EQ(out, TranslationFailureText(MailTranslationEngine::kSourceTooLong));
    EXPECT_TRUE(translator.TranslateOneText(std::string(32769, 'a'), out, true));
    EXPECT_FALSE(translator.TranslateOneText(std::string(131073, 'a'), out, true));
    // HTML mode must be switched off after a refused text as well.
    EXPECT_FALSE(engine.htmlMode);
}

}  // namespace
}  // namespace pennaro
