// Decode, compose (with a fake translator) and encode of mails with many
// small text parts: the cost must grow with the part count, not faster.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/TranslatedMailComposer.h"
#include "servers/mailmodel/tests/FakeTranslator.h"

namespace {

std::vector<std::string> ManyPartMail(int n) {
    std::vector<std::string> lines{"Subject: many parts", "Content-Type: multipart/mixed; boundary=\"b\"", ""};
    for (int i = 0; i < n; ++i) {
        lines.push_back("--b");
        lines.push_back(i % 2 == 0 ? "Content-Type: text/plain; charset=iso-8859-1"
                                   : "Content-Type: text/plain; charset=iso-2022-jp");
        lines.push_back("");
        lines.push_back(i % 2 == 0 ? "Caf\xe9 number " + std::to_string(i) + "."
                                   : "Part \x1b$BF|K\\8l\x1b(B " + std::to_string(i) + ".");
    }
    lines.push_back("--b--");
    return lines;
}

void DecodeComposeEncode(benchmark::State& state) {
    const auto lines = ManyPartMail(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        pennaro::EMail2 mail;
        mail.SetMail(lines);
        pennaro::testing::FakeTranslator translator;
        state.ResumeTiming();
        pennaro::MailBodyCoder().DecodeMail(mail);
        pennaro::ComposeTranslatedMail(mail, translator);
        pennaro::MailBodyCoder().EncodeMail(mail);
        benchmark::DoNotOptimize(mail.multipartSize);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(DecodeComposeEncode)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
