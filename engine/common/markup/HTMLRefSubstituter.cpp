#include "engine/common/markup/HTMLRefSubstituter.h"

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {

namespace {

// The typographic characters of the single-byte range, as numeric
// references write them, and the token types they read as.
struct SingleByteMark {
    std::uint32_t code;
    char16_t character;
    unsigned type;
};
constexpr SingleByteMark kSingleByteMarks[] = {
    {145, 0x2018, TokenType::SingleOpenQuote}, {146, 0x2019, TokenType::SingleCloseQuote},
    {147, 0x201C, TokenType::OpenQuote},       {148, 0x201D, TokenType::CloseQuote},
    {149, 0x2022, TokenType::Dash},            {183, 0x2022, TokenType::Dash},
    {150, 0x2013, TokenType::Dash},            {151, 0x2014, TokenType::Dash},
};

constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

}  // namespace

HTMLRefSubstituter::HTMLRefSubstituter(Producer* source, const MarkupTags* tags,
                                       TokenIdAllocator* allocator, TokenTextTable* texts,
                                       CompoundTokenDatabase* compounds, bool substituteNames)
    : tags_(tags), compounds_(compounds), substituteNames_(substituteNames) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

TokenId& HTMLRefSubstituter::Produce(TokenId& out) {
    if (queue_.empty()) Process(Pull());
    out = queue_.front();
    queue_.pop_front();
    return out;
}

TokenId HTMLRefSubstituter::NewToken(unsigned type, std::u16string_view text) {
    const TokenId id = Allocator()->NewToken(type);
    if (!text.empty()) TextTable()->Put(id, text);
    return id;
}

bool HTMLRefSubstituter::NumericReferenceCode(std::u16string_view text, std::uint32_t* code) {
    if (!text.empty() && text.front() == u'&') text.remove_prefix(1);
    if (!text.empty() && text.front() == u'#') text.remove_prefix(1);
    if (!text.empty() && text.back() == u';') text.remove_suffix(1);
    std::uint32_t value = 0;
    unsigned base = 10;
    if (!text.empty() && (text.front() == u'x' || text.front() == u'X')) {
        base = 16;
        text.remove_prefix(1);
    }
    for (char16_t c : text) {
        unsigned digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else return false;
        value = value * base + digit;
        // Past the last code point the value means nothing; stop before it
        // can wrap.
        if (value > kLastCodePoint) value = kLastCodePoint + 1;
    }
    *code = value;
    return true;
}

void HTMLRefSubstituter::Process(TokenId token) {
    std::u16string_view text;
    MarkupKind kind{};
    if (tags_ == nullptr || !tags_->IsMarkupToken(token) ||
        (text = TextTable()->TextOf(token)).empty() ||
        !tags_->Classify(text, nullptr, &kind) || kind != MarkupKind::Reference) {
        queue_.push_back(token);
        return;
    }

    char16_t named = 0;
    if (substituteNames_ && tags_->LookupCharRef(text, &named)) {
        const char16_t character = named == 0xA0 ? u' ' : named;
        const TokenId n = NewToken(IsWideSpace(character) ? TokenType::Space : TokenType::Word,
                                   std::u16string_view(&character, 1));
        if (tags_->IsPreservedRef(text)) {
            // The reference itself goes on as markup copied to the output.
            token = WithTokenType(token, MarkupTokenType::SGMLStartTag);
            if (compounds_ != nullptr) compounds_->Add(token, {NewToken(TokenType::Word, {})});
            queue_.push_back(token);
        }
        if (compounds_ != nullptr) compounds_->Add(n, {token});
        queue_.push_back(n);
        return;
    }

    std::uint32_t code = 0;
    if (NumericReferenceCode(text, &code) && code != 0 && code <= kLastCodePoint &&
        !(code >= 0xD800 && code <= 0xDFFF)) {
        unsigned type = TokenType::Word;
        std::u16string character;
        for (const SingleByteMark& mark : kSingleByteMarks) {
            if (mark.code == code) {
                type = mark.type;
                character = mark.character;
            }
        }
        if (character.empty()) {
            if (code > 0xFFFF) {
                const std::uint32_t v = code - 0x10000;
                character = {char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
            } else {
                character = char16_t(code);
            }
        }
        const TokenId n = NewToken(type, character);
        if (compounds_ != nullptr) compounds_->Add(n, {token});
        queue_.push_back(n);
        return;
    }

    if (text.front() == u'&' && text.back() == u';') {
        queue_.push_back(token);  // stands for nothing known: stays as written
        return;
    }
    // Cut off by a line feed or a space: the characters as they stand.
    for (char16_t c : text) queue_.push_back(NewToken(TokenType::Word, std::u16string_view(&c, 1)));
}

}  // namespace pennaro
