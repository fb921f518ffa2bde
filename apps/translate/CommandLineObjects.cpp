#include "apps/translate/CommandLineObjects.h"

#include <new>
#include <ostream>
#include <stdexcept>

#include "engine/common/SentenceAlignment.h"
#include "platform/com/Bstr.h"
#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

std::string ToUtf8(std::u16string_view text) {
    return EncodeCodePage(text, kCodePageUtf8).value_or(std::string());
}

// The sink writer hands whole sentences with CR LF line ends; the output
// has the line ends of a Linux text.
std::u16string WithoutCarriageReturns(std::u16string_view text) {
    std::u16string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        plain += text[i];
    }
    return plain;
}

std::string Quoted(std::u16string_view text, std::size_t start, std::size_t end) {
    if (start > text.size()) return "\"\"";
    return "\"" + ToUtf8(WithoutCarriageReturns(text.substr(start, end - start))) + "\"";
}

}  // namespace

const InterfaceEntry* CommandLineSource::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<CommandLineSource, ITranslationSource>(),
        InterfaceEntryOf<CommandLineSource, IDispatch, ITranslationSource>(), InterfaceMapEnd()};
    return map;
}

HRESULT CommandLineSource::ReadCharacters(BSTR* data) {
    if (data == nullptr) return E_POINTER;
    *data = nullptr;
    try {
        if (input_ && lineEndsAhead_) lineEndsAhead_->WriteLineEndsAhead(input_->PendingLineEnds());
        const std::u16string chunk = input_ ? input_->NextChunk() : std::u16string();
        *data = SysAllocStringLen(chunk.data(), static_cast<UINT>(chunk.size()));
        return *data == nullptr ? E_OUTOFMEMORY : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        std::lock_guard hold(lock_);
        failure_ = e.what();
        return E_FAIL;
    }
}

std::string CommandLineSource::Failure() {
    std::lock_guard hold(lock_);
    return failure_;
}

void OutputText::Write(std::u16string_view text) {
    // The line ends written ahead lead this text. Blanks before one of them
    // (a line's trailing blanks that the pipeline handed on with the next
    // sentence) belong to a line that has ended already: they are dropped,
    // as is a text of nothing but such blanks.
    while (ahead_ > 0 && !text.empty()) {
        const std::size_t blanks = text.find_first_not_of(u" \t");
        if (blanks == std::u16string_view::npos) return;
        if (text[blanks] != u'\n') break;
        text.remove_prefix(blanks + 1);
        --ahead_;
    }
    if (!text.empty()) ahead_ = 0;
    Put(text);
}

void OutputText::WriteLineEndsAhead(std::size_t count) {
    if (count == 0) return;
    Put(std::u16string(count, u'\n'));
    ahead_ += count;
}

void OutputText::Put(std::u16string_view text) {
    if (text.empty() || out_ == nullptr) return;
    *out_ << ToUtf8(text);
    out_->flush();
    std::size_t ends = 0;
    while (ends < text.size() && text[text.size() - 1 - ends] == u'\n') ++ends;
    trailingLineEnds_ = ends == text.size() ? trailingLineEnds_ + ends : ends;
}

void OutputText::EndWithLineEnds(std::size_t count) {
    if (out_ == nullptr) return;
    if (trailingLineEnds_ >= count) return;
    const std::size_t missing = count - trailingLineEnds_;
    *out_ << std::string(missing, '\n');
    out_->flush();
    trailingLineEnds_ = count;
}

const InterfaceEntry* TextOutputSink::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TextOutputSink, ITranslationSink>(),
        InterfaceEntryOf<TextOutputSink, IDispatch, ITranslationSink>(), InterfaceMapEnd()};
    return map;
}

HRESULT TextOutputSink::WriteCharacters(BSTR data) {
    try {
        Write(BstrView(data));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

const InterfaceEntry* AligningSink::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<AligningSink, IFancyTranslationSink>(),
        InterfaceEntryOf<AligningSink, IDispatch, IFancyTranslationSink>(), InterfaceMapEnd()};
    return map;
}

std::size_t AligningSink::JobOffset(std::size_t start, std::size_t offset) const {
    const std::u16string& text = input_->JobText();
    std::size_t at = start;
    for (std::size_t seen = 0; seen < offset && at < text.size(); ++at) {
        // A bare line end of the input stands as CR LF in the sentence.
        const bool bare = text[at] == u'\n' && (at == 0 || text[at - 1] != u'\r');
        seen += bare ? 2 : 1;
    }
    return at;
}

HRESULT AligningSink::WriteSentence(VARIANT sharedDictId, VARIANT sharedDictWordLen,
                                    VARIANT sourceStart, VARIANT sourceLength, VARIANT sourcePOS,
                                    VARIANT sourceWhich, VARIANT targetStart, VARIANT targetLength,
                                    VARIANT targetPOS, VARIANT targetWhich, INT inputTextConsumed,
                                    BSTR outputText) {
    try {
        const std::u16string_view target = BstrView(outputText);
        Write(WithoutCarriageReturns(target));
        const std::size_t start = consumed_;
        consumed_ += inputTextConsumed > 0 ? static_cast<std::size_t>(inputTextConsumed) : 0;
        if (alignment_ == nullptr || input_ == nullptr) return S_OK;

        const AlignmentVariantRefs arrays = {&sharedDictId, &sharedDictWordLen, &sourceStart,
                                             &sourceLength, &sourcePOS,         &sourceWhich,
                                             &targetStart,  &targetLength,      &targetPOS,
                                             &targetWhich};
        const SentenceAlignment alignment = SentenceAlignment::FromVariantArrays(arrays);
        const std::u16string& source = input_->JobText();
        for (const SharedWordEntry& entry : alignment.entries) {
            if (entry.sourceSpans.empty() || entry.targetSpans.empty()) continue;
            const TextSpan& to = entry.targetSpans.front();
            const TextSpan& from = entry.sourceSpans.front();
            const std::size_t begin = JobOffset(start, from.start);
            const std::size_t end = JobOffset(start, std::size_t{from.start} + from.length);
            *alignment_ << "align: target " << to.start << '+' << to.length << ' '
                        << Quoted(target, to.start, std::size_t{to.start} + to.length)
                        << " source " << input_->JobStart() + begin << '+' << end - begin << ' '
                        << Quoted(source, begin, end) << " dictionary "
                        << static_cast<std::int32_t>(entry.GetDictId()) << " target-pos "
                        << entry.GetTargetPOS() << " word-length " << entry.GetDictWordLen()
                        << " source-pos " << entry.GetSourcePOS() << '\n';
        }
        alignment_->flush();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (HRESULT hr) {
        return hr;
    }
}

const InterfaceEntry* ErrorLines::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<ErrorLines, IDispatch, ITranslationError>(),
        InterfaceEntryOf<ErrorLines, ITranslationError>(), InterfaceMapEnd()};
    return map;
}

HRESULT ErrorLines::LogError(LONG severity, LONG code, VARIANT, VARIANT, VARIANT, VARIANT,
                             BSTR summary) {
    if (severity >= 3) ++severeReports_;
    std::lock_guard hold(lock_);
    if (out_ == nullptr) return S_OK;
    *out_ << "pennaro-translate: severity " << severity << ", code " << code << ": "
          << ToUtf8(BstrView(summary)) << '\n';
    out_->flush();
    return S_OK;
}

}  // namespace pennaro
