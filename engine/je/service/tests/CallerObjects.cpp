#include "engine/je/service/tests/CallerObjects.h"

#include <gtest/gtest.h>

#include "platform/com/Bstr.h"
#include "platform/sync/Wait.h"

namespace pennaro::je::testing {

HRESULT ChunkSource::ReadCharacters(BSTR* data) {
    if (gate != nullptr) WaitForSingleObject(gate, 10000);
    std::u16string chunk;
    {
        std::lock_guard hold(lock_);
        ++reads;
        if (FAILED(failure)) return failure;
        if (next_ < chunks.size()) {
            chunk = chunks[next_];
            if (!endless || next_ + 1 < chunks.size()) ++next_;
        }
    }
    *data = SysAllocStringLen(chunk.data(), static_cast<UINT>(chunk.size()));
    return S_OK;
}

std::vector<std::u16string> ChunksOf(std::u16string_view text, std::size_t size) {
    std::vector<std::u16string> chunks;
    for (std::size_t at = 0; at < text.size(); at += size) chunks.emplace_back(text.substr(at, size));
    return chunks;
}

HRESULT SentenceSource::ReadSentence(BSTR* data, VARIANT*, VARIANT*, VARIANT*) {
    const std::u16string sentence = next_ < sentences.size() ? sentences[next_++] : std::u16string();
    *data = SysAllocStringLen(sentence.data(), static_cast<UINT>(sentence.size()));
    return S_OK;
}

HRESULT SentenceSource::ReadCharacters(BSTR* data) {
    ++characterReads;
    *data = SysAllocString(u"");
    return S_OK;
}

void SinkRecord::RecordText(BSTR text) {
    {
        std::lock_guard hold(lock_);
        text_ += BstrView(text);
        ++plainWrites_;
    }
    if (onWrite) onWrite();
}

void SinkRecord::RecordSentence(const AlignmentVariantRefs& arrays, INT consumed, BSTR text) {
    WrittenSentence sentence;
    sentence.alignment = SentenceAlignment::FromVariantArrays(arrays);
    sentence.consumed = consumed;
    sentence.text = BstrView(text);
    {
        std::lock_guard hold(lock_);
        text_ += sentence.text;
        sentences_.push_back(std::move(sentence));
    }
    if (onWrite) onWrite();
}

std::u16string SinkRecord::Text() {
    std::lock_guard hold(lock_);
    return text_;
}

std::vector<WrittenSentence> SinkRecord::Sentences() {
    std::lock_guard hold(lock_);
    return sentences_;
}

int SinkRecord::PlainWrites() {
    std::lock_guard hold(lock_);
    return plainWrites_;
}

HRESULT PlainSink::WriteCharacters(BSTR data) {
    RecordText(data);
    return S_OK;
}

HRESULT FancySink::WriteCharacters(BSTR data) {
    RecordText(data);
    return S_OK;
}

HRESULT FancySink::WriteSentence(VARIANT dictId, VARIANT dictWordLen, VARIANT sourceStart, VARIANT sourceLength,
                                 VARIANT sourcePOS, VARIANT sourceWhich, VARIANT targetStart,
                                 VARIANT targetLength, VARIANT targetPOS, VARIANT targetWhich, INT consumed,
                                 BSTR text) {
    try {
        RecordSentence({&dictId, &dictWordLen, &sourceStart, &sourceLength, &sourcePOS, &sourceWhich,
                        &targetStart, &targetLength, &targetPOS, &targetWhich},
                       consumed, text);
        return S_OK;
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    }
}

RecordingProgress::RecordingProgress() : event_(CreateEvent(TRUE, FALSE)) {}

RecordingProgress::~RecordingProgress() { CloseHandle(event_); }

HRESULT RecordingProgress::get_NotificationFrequency(FLOAT* seconds) {
    if (FAILED(frequencyFailure)) return frequencyFailure;
    *seconds = frequency;
    return S_OK;
}

HRESULT RecordingProgress::NoteBytesProcessed(INT characters) {
    std::lock_guard hold(lock_);
    reports_.push_back(characters);
    return S_OK;
}

HRESULT RecordingProgress::Done(LONG terminatedNormally) {
    {
        std::lock_guard hold(lock_);
        done_ = terminatedNormally;
    }
    SetEvent(event_);
    return S_OK;
}

bool RecordingProgress::WaitForDone() {
    const bool done = WaitForSingleObject(event_, 30000) == WAIT_OBJECT_0;
    EXPECT_TRUE(done) << "the job never called Done";
    return done;
}

std::vector<int> RecordingProgress::Reports() {
    std::lock_guard hold(lock_);
    return reports_;
}

int RecordingProgress::DoneValue() {
    std::lock_guard hold(lock_);
    return done_;
}

}  // namespace pennaro::je::testing
