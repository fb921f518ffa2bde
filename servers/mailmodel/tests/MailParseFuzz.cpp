// Parses arbitrary bytes as a mail, writes it back and edits its parts. The
// writer must give back every input line, and the multipart size must equal
// the octets of what is written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "servers/mailmodel/EMail2.h"

namespace {

using pennaro::EMail2;
using Lines = std::vector<std::string>;

void Check(bool condition) {
    if (!condition) std::abort();
}

std::int64_t Octets(const Lines& lines) {
    std::int64_t total = 5;
    for (const std::string& line : lines) total += static_cast<std::int64_t>(line.size()) + 2;
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Lines lines;
    EMail2::SplitLines(std::string(reinterpret_cast<const char*>(data), size), lines);
    EMail2 mail;
    mail.SetMail(lines);

    Lines written;
    mail.GetMail(written);
    Check(written == lines);
    Check(mail.multipartSize == Octets(written));

    Lines limited;
    mail.GetMail(1, limited);
    Check(limited.size() <= written.size());

    // Rewrite every part with its own lines, then relabel the text parts.
    const std::int32_t count = mail.GetPartCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Lines body;
        Check(mail.GetPartBody(i, body));
        Check(mail.SetPartBody(i, body));
    }
    written.clear();
    mail.GetMail(written);
    Check(written == lines);
    for (std::int32_t i = 0; i < count; ++i) {
        if (mail.IsTextPart(i)) mail.SetHeaderField(i, "Content-Type", "text/plain; charset=iso-2022-jp");
    }
    mail.PrefixSubject("TR: ");
    written.clear();
    mail.GetMail(written);
    Check(mail.multipartSize == Octets(written));
    Check(mail.GetPartCount() == count);
    return 0;
}
