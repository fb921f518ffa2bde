#pragma once
// One header field of a mail, kept so that writing it gives back the lines it
// was read from: a folded field holds its continuation lines in `value`, each
// joined by CR LF with its leading blanks.
#include <string>
#include <string_view>

namespace pennaro {

class MailHeader {
public:
    MailHeader() = default;
    MailHeader(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
    virtual ~MailHeader() = default;
    MailHeader(const MailHeader&) = default;
    MailHeader& operator=(const MailHeader&) = default;
    MailHeader(MailHeader&&) = default;
    MailHeader& operator=(MailHeader&&) = default;

    // A line that is not a field ("+OK ..." in front of a header, a multipart
    // delimiter line): kept whole as the name, written back without ": ".
    static MailHeader WholeLine(std::string line);

    // Fills name and value from a field line ("Name: value"); false, leaving
    // the element unchanged, when the line is not a field (no ": " after the
    // first character, or a leading blank or tab that marks a continuation).
    bool SetFromLine(std::string_view line);

    // Appends CR LF and the continuation line (leading blanks kept).
    void AppendLine(std::string_view line);

    // The field as written: name, ": " (when it was read with one), value and
    // whatever ends its header block.
    std::string Text() const;

    std::string name;
    std::string value;
    bool hasSeparator = true;
    // Lines after the last field of a header block that belong to no field:
    // the empty line that ends the block and, for a multipart, its preamble;
    // each as CR LF and the line. Kept apart from the value so that editing
    // or reading the field neither loses nor sees them.
    std::string blockEnd;
};

// The value with every CR and every LF that is not part of a fold (CR LF
// followed by a blank or a tab) made a blank, so that setting it can never
// start another field.
std::string HeaderValueWithoutBreaks(std::string_view value);

}  // namespace pennaro
