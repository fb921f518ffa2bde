// The J-to-E markup chain over generated HTML pages of 32 KB, 128 KB and 1 MB (tables,
// links, inline markup, comments, references) with a translation that maps
// each character to another: the chain's own cost per MB of page, without
// the translation library. Each section is a DIV of its own: empty markup
// (the comment) counts as open until its element ends, so a page of
// thousands of comments straight inside one element is slower.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/common/MemoryTranslationObjects.h"
#include "engine/je/markup/tests/FakeChain.h"

namespace {

using namespace pennaro;

template <typename T>
ComPtr<CComObjectNoLock<T>> Make() {
    CComObjectNoLock<T>* made = nullptr;
    CComObjectNoLock<T>::CreateInstance(&made);
    return ComPtr<CComObjectNoLock<T>>(made);
}

std::u16string Page(std::size_t bytes) {
    std::u16string page = u"<html><head><title>表</title></head><body>\n";
    int row = 0;
    while (page.size() * 2 < bytes) {
        page += u"<div class=\"section\">\n<h2>第" + std::u16string(1, static_cast<char16_t>(u'0' + row % 10)) + u"章</h2>\n";
        page += u"<p>私は学生です。<b>彼</b>は先生です。<a href=\"next.html\">次の頁</a>を見てください。</p>\n";
        page += u"<!-- 注 --><table><tr><td>猫&amp;犬</td><td>魚です。</td></tr></table>\n</div>\n";
        ++row;
    }
    return page + u"</body></html>\n";
}

void BM_JeMarkupChainPerMB(benchmark::State& state) {
    const std::u16string page = Page(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto source = Make<MemoryTranslationSource>();
        source->SetText(page);
        const auto sink = Make<MemoryTranslationSink>();
        je::testing::FakeChainHelper helper(static_cast<ITranslationSource*>(source.Get()),
                                            static_cast<ITranslationSink*>(sink.Get()));
        helper.Run();
        benchmark::DoNotOptimize(sink->Text().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size() * 2));
}
BENCHMARK(BM_JeMarkupChainPerMB)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(32 << 10)->Arg(128 << 10)->Arg(1 << 20);

}  // namespace
