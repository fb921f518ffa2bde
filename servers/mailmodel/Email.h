#pragma once
// A mail as a POP3 server delivers it: header fields, body lines and the codes
// taken from the header. Lines are held without line ends; narrow text is
// kept as the bytes it came with.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "servers/mailmodel/MailBody.h"
#include "servers/mailmodel/MailCodes.h"
#include "servers/mailmodel/MailHeader.h"

namespace pennaro {

class Email {
public:
    Email() = default;
    // Copies the mail's data (not its lock), read under the source's lock.
    Email(const Email& other);
    Email& operator=(const Email&) = delete;
    virtual ~Email();

    // Reads a mail from lines without line ends (a RETR answer without its
    // status line and without its terminator, already un-stuffed). Lines that
    // are exactly "." are content like any other.
    bool SetMail(const std::vector<std::string>& lines);
    // Appends the mail as lines: header lines, an empty line, then the body
    // lines; limit -1 (any negative) writes all body lines, n >= 0 at most n.
    // No "." terminator and no dot-stuffing: that belongs to the POP3 writer.
    bool GetMail(std::int32_t limit, std::vector<std::string>& out) const;

    // Appends the value of every field whose name equals name without case.
    bool FindHeaderValues(std::string_view name, std::vector<std::string>& out) const;
    // Sets contentType, charset and transferEncoding from the header fields.
    void AnalyseContent();

    bool SetBody(const std::vector<std::string>& lines);
    bool GetBody(std::vector<std::string>& out) const;

    std::int32_t GetHeaderSize() const;
    std::int32_t GetBodySize() const;
    // size = body + header + 5 (the separating empty line and the POP3
    // terminating "." line, with their line ends).
    std::int32_t UpdateSize();
    void Clear();

    // Header editing and body access used by the POP3 proxy.
    // Replaces the first field of that name (dropping later ones) or appends
    // the field; then analyses the header again and updates the size. A CR
    // or LF of the value that is not part of a fold is written as a blank.
    bool SetHeaderField(std::string_view name, std::string_view value);
    // Puts prefix in front of the first Subject value; false without Subject.
    bool PrefixSubject(std::string_view prefix);
    bool GetBodyLines(std::vector<MailBody>& out) const;
    // Twice the number of Shift_JIS characters in the body.
    std::int32_t CountJapaneseBytes() const;
    // Percentage of the body octets (line ends included) that are not
    // Japanese; an empty body rates 0.
    bool GetEnglishRate(std::int32_t& out) const;

    std::vector<MailHeader> headers;
    std::vector<MailBody> bodyLines;
    MailContentType contentType = MailContentType::None;
    MailCharset charset = MailCharset::None;
    MailTransferEncoding transferEncoding = MailTransferEncoding::None;
    std::int32_t size = 0;
    // Set when the body's text could not be read by its charset label: it
    // is not translated, relabelled or re-encoded.
    bool bodyKeptAsReceived = false;

protected:
    // One recursive lock guards the whole object, the multipart view included.
    std::recursive_mutex& Lock() const { return lock_; }

private:
    mutable std::recursive_mutex lock_;
};

// Appends the lines a header field was read from: its text cut at each CR LF.
void AppendFieldLines(const MailHeader& field, std::vector<std::string>& out);

}  // namespace pennaro
