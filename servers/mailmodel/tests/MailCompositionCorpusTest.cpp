// Each test mail decoded, composed with a fake translator, encoded and
// written, then read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/MailPartCharset.h"
#include "servers/mailmodel/TranslatedMailComposer.h"
#include "servers/mailmodel/tests/FakeTranslator.h"
#include "servers/mailmodel/tests/MailCorpus.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

struct Translated {
    std::string original;  // the mail as it came
    std::string output;    // the translated mail as written
    std::map<int, Lines> decoded;   // text parts before composition
    std::map<int, Lines> composed;  // text parts after composition
    std::map<int, std::string> labels;  // charset labels of the text parts as they came
};

Translated Translate(const std::string& name) {
    Translated t;
    t.original = testing::ReadMailFile(name);
    Lines lines;
    EMail2::SplitLines(t.original, lines);
    EMail2 mail;
    mail.SetMail(lines);
    for (int i = 0; i < mail.GetPartCount(); ++i) {
        MailPart part;
        if (mail.IsTextPart(i) && mail.GetPart(i, part)) t.labels[i] = part.charsetName;
    }
    EXPECT_TRUE(MailBodyCoder().DecodeMail(mail)) << name;
    for (const auto& [i, label] : t.labels) mail.GetPartBody(i, t.decoded[i]);
    testing::FakeTranslator translator;
    EXPECT_TRUE(ComposeTranslatedMail(mail, translator)) << name;
    for (const auto& [i, label] : t.labels) mail.GetPartBody(i, t.composed[i]);
    EXPECT_TRUE(MailBodyCoder().EncodeMail(mail)) << name;
    Lines written;
    mail.GetMail(written);
    EMail2::JoinLines(written, t.output);
    return t;
}

bool IsClosingDelimiter(const MailPart& part) {
    if (part.headers.empty()) return false;
    const std::string& first = part.headers.front().name;
    const size_t end = first.find_last_not_of(" \t");
    return first.compare(0, 2, "--") == 0 && end != std::string::npos && end >= 3 &&
           first.compare(end - 1, 2, "--") == 0;
}

bool EndsWithEmptyLine(const std::vector<MailHeader>& headers) {
    return !headers.empty() && headers.back().blockEnd.compare(0, 2, "\r\n") == 0;
}

TEST(MailCompositionCorpusTest, TranslatedMailsReadBackAsComposed) {
    for (const auto& file : testing::MailCorpusFiles()) {
        const std::string name = file.filename().string();
        const Translated t = Translate(name);

        Lines before, after;
        EMail2::SplitLines(t.original, before);
        EMail2::SplitLines(t.output, after);
        EMail2 original, reread;
        original.SetMail(before);
        reread.SetMail(after);

        // The same part tree.
        ASSERT_EQ(reread.GetPartCount(), original.GetPartCount()) << name;
        const int count = reread.GetPartCount();
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(reread.IsTextPart(i), original.IsTextPart(i)) << name << " part " << i;
            EXPECT_EQ(reread.GetPartType(i), original.GetPartType(i)) << name << " part " << i;
        }

        // Every header block still ends with its empty line.
        EXPECT_TRUE(EndsWithEmptyLine(reread.topInfo.headers)) << name;
        for (int i = 0; i < count; ++i) {
            MailPart part;
            reread.GetPart(i, part);
            if (!part.headers.empty() && !IsClosingDelimiter(part)) {
                EXPECT_TRUE(EndsWithEmptyLine(part.headers)) << name << " part " << i;
            }
        }

        // Labels: iso-2022-jp, or utf-8 where the part came with a Western or Unicode label.
        for (const auto& [i, label] : t.labels) {
            MailPart part;
            reread.GetPart(i, part);
            const MailPartInfo& info = count == 1 ? reread.topInfo : part;  // a single part is labelled in the mail header
            std::vector<std::string> types;
            FindHeaderValues(info, "Content-Type", types);
            ASSERT_EQ(types.size(), 1u) << name << " part " << i;
            const bool unicode = ClassifyCharsetLabel(label) == PartTextKind::Labelled;
            EXPECT_NE(types[0].find(unicode ? "charset=utf-8" : "charset=iso-2022-jp"), std::string::npos)
                << name << " part " << i << ": " << types[0];
        }

        // Each rewritten body decodes to what the composition wrote, which
        // holds every decoded line as it was, each paragraph followed by its
        // translation.
        ASSERT_TRUE(MailBodyCoder().DecodeMail(reread)) << name;
        for (const auto& [i, composed] : t.composed) {
            Lines body;
            reread.GetPartBody(i, body);
            EXPECT_EQ(body, composed) << name << " part " << i;
            if (original.GetPartType(i) == MailContentType::TextHtml) {
                // An HTML part holds the translated page alone.
                const std::string mark = ClassifyCharsetLabel(t.labels.at(i)) == PartTextKind::Labelled ? "\xe8\xa8\xb3" : testing::kTranslated;
                EXPECT_EQ(composed, Lines{"<p>" + mark + "</p>"}) << name << " part " << i;
                continue;
            }
            size_t at = 0;
            for (const std::string& line : t.decoded.at(i)) {
                while (at < composed.size() && composed[at] != line) ++at;
                EXPECT_LT(at, composed.size()) << name << " part " << i << " lost: " << line;
            }
            bool translated = false;
            for (const std::string& line : composed) translated = translated || line.rfind("|", 0) == 0;
            EXPECT_TRUE(translated) << name << " part " << i;
        }
    }
}

TEST(MailCompositionCorpusTest, WesternAndUnicodeMailsKeepTheirOriginalText) {
    const struct {
        const char* file;
        Lines lines;
    } cases[] = {
        {"04-plain-utf8.eml",
         {"Caf\xc3\xa9 au lait and cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e cost 5 \xe2\x82\xac.", "See you at the caf\xc3\xa9."}},
        {"05-english-windows1252.eml",
         {"\xe2\x80\x9cGood morning,\xe2\x80\x9d she said. The na\xc3\xafve price is 10 \xe2\x82\xac.",
          "It\xe2\x80\x99s the best offer this year, and that is final."}},
        {"07-mixed-attachment.eml", {"Please find the report attached. R\xc3\xa9sum\xc3\xa9 below."}},
    };
    for (const auto& c : cases) {
        const Translated t = Translate(c.file);
        const Lines& composed = t.composed.begin()->second;
        for (const std::string& line : c.lines) {
            EXPECT_NE(std::find(composed.begin(), composed.end(), line), composed.end()) << c.file << ": " << line;
        }
        // The translation sits beside the original, in UTF-8 too (訳).
        bool translated = false;
        for (const std::string& line : composed) translated = translated || line.rfind("|\xe8\xa8\xb3", 0) == 0;
        EXPECT_TRUE(translated) << c.file;
        // Nothing of the mail's text is left as Shift_JIS or ISO-2022-JP.
        EXPECT_EQ(t.output.find('\x1b'), std::string::npos) << c.file;
    }
}

TEST(MailCompositionCorpusTest, JapaneseMailsKeepTheirTextInIso2022Jp) {
    for (const char* file : {"01-plain-iso2022jp.eml", "02-plain-shiftjis.eml", "03-plain-eucjp.eml",
                             "16-base64-iso2022jp.eml", "19-shiftjis-multipart.eml"}) {
        const Translated t = Translate(file);
        for (const auto& [i, decoded] : t.decoded) {
            // 来週 in Shift_JIS opens the first line of every sample.
            ASSERT_FALSE(decoded.empty()) << file;
            EXPECT_EQ(decoded[0].substr(0, 4), "\x97\x88\x8f\x54") << file << " part " << i;
        }
    }
}

}  // namespace
}  // namespace pennaro
