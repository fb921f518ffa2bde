// Header editing, body access and the English rate of the single-part view,
// as the POP3 proxy uses them.
#include "servers/mailmodel/Email.h"
#include "servers/mailmodel/JapaneseCodeConverter.h"
#include "servers/mailmodel/MailText.h"

namespace pennaro {

bool Email::SetHeaderField(std::string_view name, std::string_view value) {
    std::lock_guard guard(Lock());
    MailHeader replacement{std::string(name), HeaderValueWithoutBreaks(value)};
    std::vector<MailHeader> old;
    // The list is rebuilt in its old order, with the new field in the place of the first match.
    // Setting Subject in From, Subject, To, SUBJECT leaves From, the new Subject and To.
    old.swap(headers);
    bool placed = false;
    for (MailHeader& field : old) {
        if (!EqualsNoCase(field.name, name)) {
            headers.push_back(std::move(field));
        } else if (!placed) {
            headers.push_back(replacement);
            placed = true;
        }
    }
    if (!placed) headers.push_back(std::move(replacement));
    // The field may be one that the codes are read from, so they are derived again on each change.
    AnalyseContent();
    UpdateSize();
    return true;
}

bool Email::PrefixSubject(std::string_view prefix) {
    std::vector<std::string> subjects;
    if (!FindHeaderValues("Subject", subjects)) return false;
    // subjects holds copies, so the text outlives the rebuilding of the header list.
    return SetHeaderField("Subject", std::string(prefix) + subjects.front());
}

bool Email::GetBodyLines(std::vector<MailBody>& out) const {
    std::lock_guard guard(Lock());
    out = bodyLines;
    return true;
}

std::int32_t Email::CountJapaneseBytes() const {
    std::lock_guard guard(Lock());
    JapaneseCodeConverter converter;
    std::int64_t pairs = 0;
    for (const MailBody& line : bodyLines) {
        int count = 0;
        // A line the converter cannot count adds nothing and so rates as not Japanese.
        if (converter.CountShiftJisPairsInText(line.GetLine(), count)) pairs += count;
    }
    return static_cast<std::int32_t>(pairs * 2);
}

bool Email::GetEnglishRate(std::int32_t& out) const {
    std::lock_guard guard(Lock());
    const std::int64_t body = GetBodySize();
    const std::int64_t japanese = CountJapaneseBytes();
    // An empty body is set apart to avoid dividing by zero. Line ends count as not Japanese: one
    // line of 10 double-byte characters has 22 octets, 20 of them Japanese, and rates 200 / 22,
    // cut to 9.
    out = body == 0 ? 0 : static_cast<std::int32_t>((body - japanese) * 100 / body);
    return true;
}

}  // namespace pennaro
