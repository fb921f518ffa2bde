#pragma once
// A mail as a tree of MIME parts over the single-part view. Every input line
// is kept somewhere (status line, the empty line after each header block,
// preamble, delimiter lines, epilogue), so that the mail is written back line
// for line as it came in wherever nothing was changed. Nothing is decoded
// here: lines keep the bytes they came with.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "servers/mailmodel/Email.h"
#include "servers/mailmodel/MailPart.h"

namespace pennaro {

class EMail2 : public Email {
public:
    // Multipart nesting deeper than this is kept as one opaque part.
    static constexpr int kMaxPartDepth = 32;

    EMail2() = default;
    // Copies the whole mail (both views, the identifier and the mode).
    EMail2(const EMail2& other);
    ~EMail2() override = default;

    // Parses the lines (without line ends) into the part tree and hands them
    // to the single-part view. Called once, on a new object.
    bool SetMail(const std::vector<std::string>& lines);

    // Appends the mail's lines; limit -1 (any negative) writes every body
    // line, n >= 0 at most n body lines over the whole mail (header and
    // delimiter lines are always written). In single-part mode the
    // single-part view writes. No "." terminator: the POP3 writer adds it.
    bool GetMail(std::vector<std::string>& out) const { return GetMail(-1, out); }
    bool GetMail(std::int32_t limit, std::vector<std::string>& out) const;
    // Writes the whole mail with CR LF line ends, replacing the file
    // atomically; false when the file cannot be written.
    bool SaveToFile(const std::string& path) const;

    // out becomes the lines, each followed by CR LF.
    static void JoinLines(const std::vector<std::string>& lines, std::string& out);
    // out becomes the lines of text: LF ends a line, CR is dropped wherever it
    // stands, a last line is added only when it is not empty.
    static void SplitLines(std::string_view text, std::vector<std::string>& out);

    // Parts by index: a pre-order walk of the tree from 0. Access by index
    // goes through an index of the tree that is rebuilt only when the tree's
    // shape changes (SetMail, SetPart); code that reshapes `parts` below the
    // top level directly must do so through SetPart.
    std::int32_t GetPartCount() const;
    bool GetPart(std::int32_t index, MailPart& out) const;
    bool SetPart(std::int32_t index, const MailPart& part);
    // Not multipart, no file name, first content type text/plain or text/html.
    bool IsTextPart(std::int32_t index) const;
    MailContentType GetPartType(std::int32_t index) const;
    MailTransferEncoding GetPartEncoding(std::int32_t index) const;
    bool GetPartBody(std::int32_t index, std::vector<std::string>& out) const;
    bool GetPartBodyLines(std::int32_t index, std::vector<MailBody>& out) const;
    bool SetPartBody(std::int32_t index, const std::vector<std::string>& lines);
    // Sets a field of the mail header (negative index) or of a part: the
    // first field of that name is replaced, later ones dropped, or the field
    // is appended; the block keeps its empty line and preamble. A CR or LF
    // of the value that is not part of a fold is written as a blank.
    bool SetHeaderField(std::int32_t index, std::string_view name, std::string_view value);
    using Email::SetHeaderField;
    // Puts text in front of the mail header's first Subject value.
    bool PrefixSubject(std::string_view text);
    // Counts multipartSize afresh over the whole tree. Edits through the
    // calls above keep it up to date by the octets they add and take off.
    std::int32_t UpdateMultipartSize();
    // A text part whose text cannot be read by its charset label: decoding
    // marks it, and composition and encoding leave it exactly as it came.
    bool KeepPartAsReceived(std::int32_t index);
    bool IsPartKeptAsReceived(std::int32_t index) const;
    // type when some part has it as its first content type, else None.
    MailContentType FindPartType(MailContentType type) const;

    using Email::FindHeaderValues;

    MailPartInfo topInfo;
    std::vector<MailPart> parts;
    std::int32_t multipartSize = 0;
    std::string uniqueId;
    bool singlePartMode = false;

private:
    struct PartSlot {
        MailPart* part;
        MailPartInfo* parent;
        size_t siblingIndex;
    };

    void ParseBody(const std::string& enclosing, MailPartInfo& parent, std::vector<MailPart>& out,
                   const std::vector<std::string>& lines, size_t& pos, int depth);
    // The slot of the part with that index; nullptr when there is none.
    const PartSlot* FindSlot(std::int32_t index) const;
    static void IndexParts(MailPartInfo& parent, std::vector<MailPart>& list, std::vector<PartSlot>& out);
    MailPart* FindPart(std::int32_t index);
    const MailPart* FindPart(std::int32_t index) const;
    void AddToMultipartSize(std::int64_t octets);

    // The pre-order index of the parts; valid while the tree keeps its shape
    // and the top-level vector is the one it was built over.
    mutable std::vector<PartSlot> partIndex_;
    mutable bool partIndexValid_ = false;
    mutable const MailPart* indexedTopParts_ = nullptr;
    mutable size_t indexedTopCount_ = 0;
};

// The POP3 proxy's numbered copy of a translated mail.
class Pop3Mail : public EMail2 {
public:
    explicit Pop3Mail(const EMail2& mail) : EMail2(mail) {}
    ~Pop3Mail() override = default;

    std::int32_t messageNumber = 0;
    bool deleted = false;
};

}  // namespace pennaro
