#pragma once
// The analysed header block of a mail or of one MIME part, and a part with its
// body lines and sub-parts. Parts are values: copying one copies its subtree.
#include <cstdint>
#include <string>
#include <vector>

#include "servers/mailmodel/MailBody.h"
#include "servers/mailmodel/MailCodes.h"
#include "servers/mailmodel/MailHeader.h"

namespace pennaro {

struct MailPartInfo {
    std::vector<MailHeader> headers;
    // None or one code; two for a multipart whose value names both text types.
    std::vector<MailContentType> contentTypes;
    bool isMultipart = false;
    std::int32_t hasBoundary = 0;
    std::string boundary;  // upper case; empty when none could be read
    MailCharset charset = MailCharset::None;
    std::string charsetName;  // the charset parameter as written, unquoted
    MailTransferEncoding transferEncoding = MailTransferEncoding::None;
    bool hasFileName = false;
};

struct MailPart : MailPartInfo {
    std::vector<MailBody> bodyLines;
    std::vector<MailPart> subParts;
    // Set when the part's text could not be read by its charset label: it is
    // not translated, relabelled or re-encoded.
    bool keptAsReceived = false;
};

// The analysers of a header block. Each resets its own fields and reads one
// field that must occur exactly once.
void AnalyseContentType(MailPartInfo& info);
void AnalyseCharset(MailPartInfo& info);
void AnalyseTransferEncoding(MailPartInfo& info);
void AnalyseDisposition(MailPartInfo& info);
void AnalyseAll(MailPartInfo& info);

// Codes a part takes from the multipart around it when its own header
// block gives none; index is its position among its siblings.
void InheritFromParent(MailPart& part, const MailPartInfo& parent, size_t index);
// The codes of the one part of a mail that is not multipart: the mail's.
void DeriveSinglePart(const MailPartInfo& mail, MailPart& part);

// Appends the value of every field of the block whose name equals name
// without case; whether any was found.
bool FindHeaderValues(const MailPartInfo& info, std::string_view name, std::vector<std::string>& out);

// The value of a parameter ("boundary", "charset") of a header value, as
// written, without its quotes; false when the value has no such parameter.
bool FindHeaderParameter(std::string_view value, std::string_view name, std::string& out);

// Whether the line is a delimiter of the (upper-case, non-empty) boundary:
// "--", the boundary, an optional closing "--" and nothing but blanks.
bool IsDelimiterLine(std::string_view line, std::string_view boundary);

}  // namespace pennaro
