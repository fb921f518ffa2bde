#include "servers/mailmodel/TranslatedMailComposer.h"

#include <exception>

#include "servers/mailmodel/JapaneseCodeConverter.h"
#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/MailPartCharset.h"

namespace pennaro {

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kTranslationMark = "|";
constexpr const char* kFailedPageHead = "<HTML><HEAD><BODY>\n";
constexpr const char* kFailedPageTail = "\n</BODY></HEAD></HTML>\n";
constexpr const char* kSubjectPrefix = "TR: ";

std::string TrimTrailingSpaces(const std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool EndsInBlank(const std::string& text) { return !text.empty() && text.back() == ' '; }

// Where a paragraph may start on a line indented one blank deeper.
bool StartsSentence(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '('; }

bool EndsSentence(char c) { return c == '.' || c == '?' || c == '!' || c == '"' || c == '\''; }

std::string ContentTypeValue(bool html, bool unicode) {
    return std::string(html ? "text/html" : "text/plain") + "; charset=" + (unicode ? kUnicodeLabel : kJapaneseLabel);
}

// The plain-text rules of one part, with its working state.
class PlainTextComposer {
public:
    PlainTextComposer(MailTextTranslator& translator, bool unicode) : translator_(translator), unicode_(unicode) {}

    Lines Compose(const std::vector<MailBody>& body) {
        for (const MailBody& line : body) Take(line);
        Flush();
        return std::move(out_);
    }

private:
    void Take(const MailBody& line) {
        const std::string& a = line.prefix;
        const std::string& b = line.text;
        if (b.empty()) {
            Flush();
            out_.push_back(a);
            prefix_ = a;
            text_.clear();
            return;
        }
        if (TrimTrailingSpaces(a) != TrimTrailingSpaces(prefix_)) {
            Flush();  // the quotation level changes
            Start(a, b);
        } else if (a == prefix_) {
            text_ += " ";
            text_ += b;
        } else if (text_.empty()) {
            Start(a, b);
        } else if (a.size() < prefix_.size()) {
            Join(a, b);
        } else if (EndsInBlank(a) && a.size() == prefix_.size() + 1) {
            if (StartsSentence(b.front()) && EndsSentence(text_.back())) {
                Flush();  // a new paragraph, one blank deeper; its prefix stays the shorter one
                text_ = b;
            } else {
                Join(a, b);
            }
        } else {
            Flush();
            Start(a, b);
        }
        out_.push_back(line.GetLine());
    }

    void Start(const std::string& a, const std::string& b) {
        prefix_ = a;
        text_ = b;
    }

    void Join(const std::string& a, const std::string& b) {
        if (!EndsInBlank(text_)) text_ += " ";
        text_ += b;
        prefix_ = a;
    }

    // Adds the translation of the pending paragraph; nothing when there is
    // no text to translate.
    void Flush() {
        if (text_.empty()) return;
        std::string result;
        const bool ok = translator_.TranslateOneText(unicode_ ? Utf8ToNarrow(text_) : text_, result, false);
        Lines added;
        if (ok) {
            AppendWrappedLines(kTranslationMark + (unicode_ ? Utf8ToNarrow(prefix_) : prefix_), result, added);
        } else {
            // The failure text (or an empty line), kept to whole lines.
            Lines failure;
            EMail2::SplitLines(result, failure);
            if (failure.empty()) failure.emplace_back();
            added = std::move(failure);
        }
        for (std::string& line : added) out_.push_back(unicode_ ? NarrowToUtf8(line) : std::move(line));
        text_.clear();
    }

    MailTextTranslator& translator_;
    bool unicode_;
    std::string prefix_;
    std::string text_;
    Lines out_;
};

bool ComposeHtmlPart(EMail2& mail, std::int32_t index, std::int32_t labelIndex, bool unicode,
                     MailTextTranslator& translator) {
    Lines body;
    mail.GetPartBody(index, body);
    std::string text;
    EMail2::JoinLines(body, text);
    std::string result;
    if (!translator.TranslateOneText(unicode ? Utf8ToNarrow(text) : text, result, true)) {
        result = kFailedPageHead + result + kFailedPageTail;
    }
    Lines page;
    EMail2::SplitLines(unicode ? NarrowToUtf8(result) : result, page);
    if (!mail.SetPartBody(index, page)) return false;
    return mail.SetHeaderField(labelIndex, "Content-Type", ContentTypeValue(true, unicode));
}

bool ComposePlainPart(EMail2& mail, std::int32_t index, std::int32_t labelIndex, bool unicode,
                      MailTextTranslator& translator) {
    std::vector<MailBody> body;
    mail.GetPartBodyLines(index, body);
    if (!mail.SetPartBody(index, ComposePlainText(body, translator, unicode))) return false;
    return mail.SetHeaderField(labelIndex, "Content-Type", ContentTypeValue(false, unicode));
}

}  // namespace

Lines ComposePlainText(const std::vector<MailBody>& body, MailTextTranslator& translator, bool unicode) {
    return PlainTextComposer(translator, unicode).Compose(body);
}

void AppendWrappedLines(std::string_view mark, std::string_view translated, Lines& lines) {
    const std::int64_t width = 72 - static_cast<std::int64_t>(mark.size());
    std::string buffer;
    std::int64_t count = 0;
    auto emit = [&] {
        if (count > 0) lines.push_back(std::string(mark) + buffer);
        buffer.clear();
        count = 0;
    };
    for (size_t i = 0; i < translated.size();) {
        const auto b = static_cast<std::uint8_t>(translated[i]);
        if (count > width) emit();
        if (b == '\r') {
            ++i;
        } else if (b == '\n') {
            emit();
            ++i;
        } else if (i + 1 < translated.size() &&
                   JapaneseCodeConverter::IsShiftJisPair(b, static_cast<std::uint8_t>(translated[i + 1]))) {
            buffer.append(translated.substr(i, 2));
            count += 2;
            i += 2;
        } else {
            buffer += translated[i];
            ++count;
            ++i;
        }
    }
    emit();
}

bool ComposeTranslatedMail(EMail2& mail, MailTextTranslator& translator) {
    try {
        const std::int32_t count = mail.GetPartCount();
        for (std::int32_t i = 0; i < count; ++i) {
            if (!mail.IsTextPart(i) || mail.IsPartKeptAsReceived(i)) continue;
            MailPart part;
            mail.GetPart(i, part);
            const bool unicode = ClassifyCharsetLabel(part.charsetName) == PartTextKind::Labelled;
            const std::int32_t labelIndex = count == 1 ? -1 : i;
            bool ok = true;
            switch (mail.GetPartType(i)) {
                case MailContentType::TextHtml: ok = ComposeHtmlPart(mail, i, labelIndex, unicode, translator); break;
                case MailContentType::TextPlain: ok = ComposePlainPart(mail, i, labelIndex, unicode, translator); break;
                default: break;
            }
            if (!ok) return false;
        }
        mail.PrefixSubject(kSubjectPrefix);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TranslateSinglePartMail(Email& mail, MailTextTranslator& translator) {
    try {
        if (mail.bodyKeptAsReceived) {
            // Text that cannot be read by its label stays as it came.
            mail.PrefixSubject(kSubjectPrefix);
            return true;
        }
        std::vector<MailBody> body;
        mail.GetBodyLines(body);
        // The label the body was decoded by.
        const bool unicode = ClassifyCharsetLabel(MailCharsetLabel(mail)) == PartTextKind::Labelled;
        if (!mail.SetBody(ComposePlainText(body, translator, unicode))) return false;
        mail.SetHeaderField("Content-Type", ContentTypeValue(false, unicode));
        mail.PrefixSubject(kSubjectPrefix);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TranslateMail(EMail2& mail, MailTextTranslator& translator) {
    return mail.singlePartMode ? TranslateSinglePartMail(mail, translator) : ComposeTranslatedMail(mail, translator);
}

}  // namespace pennaro
