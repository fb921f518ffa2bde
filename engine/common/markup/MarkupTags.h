#pragma once
// The markup tag tables: for every tag of a markup scheme whether it has an
// end tag, breaks the flow of text, is atomic, is translated, which tags it
// may contain and which may hold it, which attributes carry translatable
// text; and for every named character reference the character it stands for.
//
// MarkupTags holds the tables and answers through the SGML syntax that
// SGMLMarkupTags supplies (what a tag, an end tag, a declaration and a
// reference look like). Names live in the object's own pool; a copy (copy
// construction, Assign, Clone) owns copies of every name. A loaded table is
// only read afterwards, so one object may be read from any thread.
//
// Texts are 16-bit; a form without a length reads up to the terminating zero.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/common/StringBlockPool.h"
#include "engine/common/TokenId.h"
#include "engine/common/markup/AsciiCase.h"
#include "engine/common/markup/MarkupTokenTypes.h"

namespace pennaro {

class TokenTextTable;

struct TagInfo {
    bool empty = false;          // no end tag
    bool treatAsEmpty = false;   // atomic: start tag and content are one token
    bool breaking = false;       // breaks the flow of text
    bool dontCopy = false;       // not recorded by the state recorder
    bool dontTranslate = false;  // content not translated
    std::set<std::u16string> canContain;           // upper case
    std::set<std::u16string> requiredContainers;   // upper case
    std::set<std::u16string> dontCopyAttributes;   // upper case
    std::set<std::u16string> translateAttributes;  // upper case

    bool operator==(const TagInfo&) const = default;
};

// The markup syntax alone: what a tag, an end tag, a declaration and a
// reference look like. Wholly inline and abstract, so that the plain-text
// stages can ask it about the markup tables they are handed without linking
// the tables.
class MarkupSyntax {
public:
    virtual ~MarkupSyntax() = default;

    // True when the text is markup with a name; the kind is written as soon
    // as it is known, even when the answer is false.
    virtual bool Classify(const char16_t* text, std::size_t length, std::u16string* name,
                          MarkupKind* kind) const = 0;
    bool Classify(std::u16string_view text, std::u16string* name, MarkupKind* kind) const {
        return Classify(text.data(), text.size(), name, kind);
    }
    bool Classify(const char16_t* text, std::u16string* name, MarkupKind* kind) const {
        return Classify(std::u16string_view(text), name, kind);
    }
    virtual std::u16string EndTagFor(std::u16string_view startTag) const = 0;
    virtual std::u16string StartTagFor(std::u16string_view endTag) const = 0;
    virtual bool IsMarkupToken(TokenId token) const = 0;
    virtual bool IsDeclaration(std::u16string_view text) const = 0;

    // The text classifies with a name equal to name, ignoring ASCII case.
    bool IsTagNamed(std::u16string_view text, std::u16string_view name) const {
        std::u16string found;
        return Classify(text, &found, nullptr) &&
               markup::AsciiEqualsIgnoringCase(std::u16string_view(found), name);
    }
};

class MarkupTags : public MarkupSyntax {
public:
    // Tag names (upper case) to their information; reference codes to names
    // (case as written). Views point into the object's pool.
    using TagMap = std::map<std::u16string_view, TagInfo, std::less<>>;
    using ReferenceMap = std::map<char16_t, std::u16string_view>;

    MarkupTags() = default;
    MarkupTags(const MarkupTags& other);
    MarkupTags& operator=(const MarkupTags&) = delete;
    ~MarkupTags() override = default;

    // Adds every entry of other (names copied into this object's pool; an
    // entry already here stays) and takes other's token-texts pointer.
    void Assign(const MarkupTags& other);
    virtual std::unique_ptr<MarkupTags> Clone() const = 0;

    // --- Tables ------------------------------------------------------------
    virtual bool IsEmpty(std::u16string_view text) const;
    virtual bool CanContain(std::u16string_view container, std::u16string_view child) const;

    std::u16string EndTagForToken(TokenId token) const;
    std::u16string StartTagForToken(TokenId token) const;
    bool IsDeclarationToken(TokenId token) const;

    // The tag of a start or end tag the scheme defines; null otherwise.
    const TagInfo* FindTag(std::u16string_view text) const;
    bool IsBreaking(std::u16string_view text) const;
    bool IsAtomic(std::u16string_view text) const;
    bool IsDontTranslate(std::u16string_view text) const;
    bool IsRequiredContainer(std::u16string_view container, std::u16string_view child) const;
    bool IsMatchingEndTag(std::u16string_view start, std::u16string_view end) const;
    bool IsSameTag(std::u16string_view a, std::u16string_view b) const;
    // The character of a reference ("&name" then ";", a line feed, a blank
    // or the end of the text; the whole name must match, case kept).
    bool LookupCharRef(std::u16string_view reference, char16_t* code) const;
    bool IsPreservedRef(std::u16string_view reference) const;

    // --- Building (the scheme reader) --------------------------------------
    // The first definition of a name stays; false when it was already there.
    bool AddTag(std::u16string_view upperName, TagInfo info);
    bool AddReference(char16_t code, std::u16string_view name, bool preserve);
    void AddGlobalTranslateAttribute(std::u16string_view upperName);

    const TagMap& Tags() const { return tags_; }
    const ReferenceMap& ReferenceNames() const { return referenceNames_; }
    const std::set<std::u16string, std::less<>>& PreservedReferences() const { return preserved_; }
    const std::set<std::u16string, std::less<>>& GlobalTranslateAttributes() const {
        return globalTranslateAttributes_;
    }

    const TokenTextTable* TokenTexts() const { return tokenTexts_; }
    void SetTokenTexts(const TokenTextTable* texts) { tokenTexts_ = texts; }

protected:
    // The text of a token from the token texts; false when there is none.
    bool TokenText(TokenId token, std::u16string_view* text) const;

private:
    std::u16string_view Keep(std::u16string_view name);
    // The reference name of "&name...", cut at its terminator; false when the
    // text is not a reference.
    static bool ReferenceName(std::u16string_view reference, std::u16string_view* name);

    const TokenTextTable* tokenTexts_ = nullptr;
    TagMap tags_;
    ReferenceMap referenceNames_;
    std::set<std::u16string, std::less<>> preserved_;
    std::set<std::u16string, std::less<>> globalTranslateAttributes_;
    StringBlockPool pool_;
};

class SGMLMarkupTags : public MarkupTags {
public:
    SGMLMarkupTags() = default;
    SGMLMarkupTags(const SGMLMarkupTags& other) = default;

    std::unique_ptr<MarkupTags> Clone() const override;

    bool Classify(const char16_t* text, std::size_t length, std::u16string* name,
                  MarkupKind* kind) const override;
    using MarkupTags::Classify;
    std::u16string EndTagFor(std::u16string_view startTag) const override;
    std::u16string StartTagFor(std::u16string_view endTag) const override;
    bool IsMarkupToken(TokenId token) const override;
    bool IsDeclaration(std::u16string_view text) const override;
    bool IsEmpty(std::u16string_view text) const override;
    bool CanContain(std::u16string_view container, std::u16string_view child) const override;
    bool CanContain(std::u16string_view container, TokenId child) const;
    bool CanContain(TokenId container, std::u16string_view child) const;
    bool CanContain(TokenId container, TokenId child) const;
};

}  // namespace pennaro
