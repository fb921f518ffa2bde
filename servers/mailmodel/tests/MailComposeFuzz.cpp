// Decodes, translates (with a fake translator) and encodes arbitrary bytes
// read as a mail, and decodes its header words. The first byte chooses
// single-part mode, failing translations and a charset label (known,
// unknown or Japanese) that replaces every "charset=@" of the mail. The
// mail's size must follow every change, what is written must read back line
// for line, and no decoded header value may hold a line break.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/TranslatedMailComposer.h"
#include "servers/mailmodel/tests/FakeTranslator.h"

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
    static const char* const kLabels[] = {"iso-2022-jp", "koi8-r", "x-unknown-charset", "big5", "shift_jis",
                                          "utf-8", "iso-8859-2", "\"euc-kr\""};
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string label = kLabels[(mode >> 2) % std::size(kLabels)];
    for (size_t at; (at = text.find("charset=@")) != std::string::npos;) text.replace(at + 8, 1, label);
    Lines lines;
    EMail2::SplitLines(text, lines);
    EMail2 mail;
    mail.SetMail(lines);
    mail.singlePartMode = (mode & 1) != 0;

    pennaro::MailBodyCoder coder;
    for (const pennaro::MailHeader& field : mail.topInfo.headers) {
        std::string decoded;
        coder.DecodeHeaderWords(field.value, decoded);
        Check(decoded.find_first_of("\r\n") == std::string::npos);
    }

    pennaro::testing::FakeTranslator translator;
    translator.fail = (mode & 2) != 0;
    translator.failureText = "| failed\n- report -";
    coder.DecodeMail(mail);
    pennaro::TranslateMail(mail, translator);
    coder.EncodeMail(mail);

    Lines written;
    mail.GetMail(written);
    if (!mail.singlePartMode) Check(mail.multipartSize == Octets(written));

    Lines reread;
    std::string joined;
    EMail2::JoinLines(written, joined);
    EMail2::SplitLines(joined, reread);
    EMail2 again;
    again.SetMail(reread);
    Lines rewritten;
    again.GetMail(rewritten);
    Check(rewritten == reread);
    return 0;
}
