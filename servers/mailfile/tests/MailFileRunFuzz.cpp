// Mail bytes as a file or standard input hands them: cut at the first NUL,
// parsed, decoded, translated through the fake suite and encoded again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "servers/mailfile/FakeEngineSuite.h"
#include "servers/mailfile/MailTranslationRun.h"
#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/TranslatedMailComposer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    auto mail = ParseMailText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!mail) return 0;
    FakeEngineSuite suite;
    SuiteMailTranslator translator(suite, [](const std::string&) {});
    if (!MailBodyCoder().DecodeMail(*mail)) return 0;
    try {
        if (!ComposeTranslatedMail(*mail, translator)) return 0;
    } catch (const MailTranslationStopped&) {
        return 0;
    }
    MailBodyCoder().EncodeMail(*mail);
    std::vector<std::string> lines;
    mail->GetMail(lines);
    return 0;
}
