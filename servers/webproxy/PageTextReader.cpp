#include "servers/webproxy/PageTextReader.h"

#include <algorithm>

#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"
#include "servers/webproxy/CharsetNameTable.h"
#include "servers/webproxy/MetaCharset.h"
#include "servers/webproxy/TextCodePageDetection.h"

namespace pennaro {
namespace {

bool DecodedByPlatform(std::int32_t codePage) {
    return codePage == 932 || codePage == 1251 || codePage == 1252;
}

bool IsMappedCodePage(std::int32_t codePage) {
    return codePage == 51932 || codePage == 50220 || codePage == 50221 || codePage == 50222;
}

// An iconv name for a code page of the charset table, or "".
std::string IconvLabel(std::int32_t codePage) {
    if (codePage == 1200) return "UTF-16LE";
    if (codePage == 1201) return "UTF-16BE";
    // The table's first names of these two are not what iconv means by them.
    if (codePage == 65001) return "UTF-8";
    if (codePage == 65000) return "UTF-7";
    if (codePage > 0 && codePage < 20000) {
        const std::string cp = "CP" + std::to_string(codePage);
        if (IsKnownCharset(cp)) return cp;
    }
    for (const auto& [name, page] : CharsetNameTable::Instance().Names()) {
        if (page == codePage && IsKnownCharset(name)) return name;
    }
    return {};
}

// A byte-order mark could still begin with these bytes.
bool MayBeMarkPrefix(std::string_view bytes) {
    return bytes.size() < 3 && (std::string_view("\xEF\xBB\xBF").substr(0, bytes.size()) == bytes ||
                                (bytes.size() == 1 && (bytes[0] == '\xFF' || bytes[0] == '\xFE')));
}

void ReplaceLoneSurrogates(std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                ++i;
                continue;
            }
            text[i] = 0xFFFD;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            text[i] = 0xFFFD;
        }
    }
}

}  // namespace

PageTextReader::PageTextReader(PageByteSource& source, std::optional<std::int32_t> contentTypeCodePage, bool html)
    : source_(source), html_(html) {
    if (contentTypeCodePage) {
        codePage_ = *contentTypeCodePage;
        known_ = true;
    }
}

PageTextReader::~PageTextReader() = default;

bool PageTextReader::ReadBlock() {
    char block[kReadBlock];
    const std::size_t got = source_.Read(block, sizeof block);
    bytesRead_ += got;
    if (got == 0) {
        ended_ = true;
        return false;
    }
    pending_.append(block, got);
    return true;
}

void PageTextReader::Decide(std::int32_t codePage) {
    codePage_ = codePage;
    known_ = true;
    if (IsMappedCodePage(codePage)) {
        mode_ = Mode::Mapped;
        return;
    }
    if (DecodedByPlatform(codePage)) {
        mode_ = Mode::Direct;
        return;
    }
    const std::string label = IconvLabel(codePage);
    if (label.empty()) {
        codePage_ = 1252;
        mode_ = Mode::Direct;
        return;
    }
    decoder_ = std::make_unique<CharsetDecoder>(label, CharsetDecoder::Mode::Replacing);
    mode_ = Mode::Iconv;
}

std::size_t PageTextReader::CompleteLength(std::size_t n) const {
    if (mode_ == Mode::Iconv || codePage_ != 932) return n;
    // Walk the characters: a lead byte as the last byte waits for its trail.
    std::size_t at = 0;
    while (at < n) {
        if (IsDBCSLeadByte(static_cast<unsigned char>(pending_[at]))) {
            if (at + 1 >= n) return at;
            at += 2;
        } else {
            ++at;
        }
    }
    return n;
}

std::u16string PageTextReader::Decode(std::string_view bytes) {
    std::u16string text;
    if (mode_ == Mode::Iconv) {
        decoder_->Feed(bytes, text);
    } else {
        text = DecodeCodePage(bytes, static_cast<unsigned>(DecodedByPlatform(codePage_) ? codePage_ : 1252))
                   .value_or(std::u16string());
    }
    ReplaceLoneSurrogates(text);
    return text;
}

std::u16string PageTextReader::ReadMapped() {
    for (;;) {
        if (!pending_.empty()) {
            mapper_.Feed(pending_);
            pending_.clear();
        }
        if (!ended_ && (source_.BytesAvailable() || mapper_.AvailableBytes() == 0)) {
            if (ReadBlock()) {
                mapper_.Feed(pending_);
                pending_.clear();
            } else {
                mapper_.EndInput();
            }
        }
        const std::string shiftJis = mapper_.ReadOutput(kMapperBlock);
        if (!shiftJis.empty()) {
            std::u16string text = DecodeCodePage(shiftJis, 932).value_or(std::u16string());
            ReplaceLoneSurrogates(text);
            return text;
        }
        if (ended_ && mapper_.AvailableBytes() == 0) return {};
    }
}

std::u16string PageTextReader::ReadText() {
    bool mustRead = false;  // nothing can be decoded until more bytes come
    for (;;) {
        if (finished_) return {};
        if (mode_ == Mode::Mapped) return ReadMapped();
        if (!ended_ && (mustRead || pending_.empty() || source_.BytesAvailable())) ReadBlock();
        mustRead = false;
        if (pending_.empty()) {
            if (!ended_) continue;
            finished_ = true;
            std::u16string rest;
            if (decoder_) {
                decoder_->Finish(rest);
                ReplaceLoneSurrogates(rest);
            }
            return rest;
        }

        if (atStart_) {
            if (!ended_ && MayBeMarkPrefix(pending_)) {
                mustRead = true;
                continue;
            }
            atStart_ = false;
            unsigned marked = 0;
            if (const unsigned markLength = ByteOrderMark(pending_, &marked)) {
                // A mark is the bytes' own word, stronger than the head's;
                // it is not part of the text.
                pending_.erase(0, markLength);
                Decide(static_cast<std::int32_t>(marked));
                if (pending_.empty()) continue;
            }
        }

        std::size_t n = pending_.size();
        if (!known_ && html_) {
            const MetaCharsetScan scan = FindMetaCharset(pending_);
            if (scan.codePage) {
                codePage_ = *scan.codePage;
                known_ = true;
            } else {
                n = scan.examined;
                // A "<" with no ">" in sight: hold it only so long.
                if (ended_ || pending_.size() - n > kMaxHeldTagBytes) n = pending_.size();
            }
        }
        if (mode_ == Mode::Undecided) {
            if (known_ && codePage_ != 932) {
                Decide(codePage_);
            } else if (const auto sniffed = DetectTextCodePage(std::string_view(pending_).substr(0, n))) {
                if (*sniffed == 932) {
                    codePage_ = 932;
                    known_ = true;  // and sniffed again with the next piece
                } else if (!known_ || IsMappedCodePage(static_cast<std::int32_t>(*sniffed))) {
                    Decide(static_cast<std::int32_t>(*sniffed));
                }
            } else if (!known_ && !ended_) {
                // High bytes that only begin a character, and an escape
                // sequence cut at the end, wait for the rest, which tells
                // what they are.
                std::size_t keep = 0;
                while (keep < n && static_cast<unsigned char>(pending_[keep]) < 0x80) ++keep;
                const std::size_t escape = pending_.rfind('\x1B', n == 0 ? 0 : n - 1);
                if (escape != std::string::npos && escape + 3 >= n) keep = std::min(keep, escape);
                n = keep;
            }
            if (mode_ == Mode::Mapped) continue;
        }

        n = CompleteLength(n);
        if (n == 0) {
            if (!ended_) {
                mustRead = true;
                continue;
            }
            n = pending_.size();  // the body ended: what is left is read as it stands
        }
        std::u16string text = Decode(std::string_view(pending_).substr(0, n));
        pending_.erase(0, n);
        if (!text.empty()) return text;
    }
}

}  // namespace pennaro
