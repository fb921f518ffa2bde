#include "engine/common/markup/MarkupTags.h"

#include <algorithm>
#include <cstring>

#include "engine/common/TokenTextTable.h"

namespace pennaro {

namespace {

bool IsNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'.' || c == u'-';
}

bool IsLeadingBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

std::u16string Upper(std::u16string_view text) { return markup::AsciiUpperCopy(text); }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return markup::AsciiEqualsIgnoringCase(a, b);
}

std::u16string_view SkipLeadingBlanks(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsLeadingBlank(text[i])) ++i;
    return text.substr(i);
}

}  // namespace

// --- MarkupTags ------------------------------------------------------------

MarkupTags::MarkupTags(const MarkupTags& other) { Assign(other); }

void MarkupTags::Assign(const MarkupTags& other) {
    tokenTexts_ = other.tokenTexts_;
    for (const auto& [name, info] : other.tags_) AddTag(name, info);
    for (const auto& [code, name] : other.referenceNames_) {
        AddReference(code, name, false);
    }
    for (const auto& name : other.preserved_) preserved_.insert(name);
    for (const auto& name : other.globalTranslateAttributes_) {
        globalTranslateAttributes_.insert(name);
    }
}

std::u16string_view MarkupTags::Keep(std::u16string_view name) {
    char16_t* room = pool_.Allocate(name.size() + 1);
    std::copy(name.begin(), name.end(), room);
    room[name.size()] = u'\0';
    return std::u16string_view(room, name.size());
}

bool MarkupTags::AddTag(std::u16string_view upperName, TagInfo info) {
    if (tags_.find(upperName) != tags_.end()) return false;
    tags_.emplace(Keep(upperName), std::move(info));
    return true;
}

bool MarkupTags::AddReference(char16_t code, std::u16string_view name, bool preserve) {
    if (preserve) preserved_.insert(std::u16string(name));
    if (referenceNames_.count(code) != 0) return false;
    referenceNames_.emplace(code, Keep(name));
    return true;
}

void MarkupTags::AddGlobalTranslateAttribute(std::u16string_view upperName) {
    globalTranslateAttributes_.insert(std::u16string(upperName));
}

bool MarkupTags::TokenText(TokenId token, std::u16string_view* text) const {
    const char16_t* found = nullptr;
    if (tokenTexts_ == nullptr || !tokenTexts_->Find(token, &found) || found == nullptr) {
        return false;
    }
    *text = std::u16string_view(found);
    return true;
}

bool MarkupTags::IsEmpty(std::u16string_view text) const {
    MarkupKind kind{};
    if (!Classify(text, nullptr, &kind)) return false;
    if (kind == MarkupKind::Reference) return true;
    if (kind == MarkupKind::End) return false;
    const TagInfo* tag = FindTag(text);
    return tag != nullptr && tag->empty;
}

bool MarkupTags::CanContain(std::u16string_view container, std::u16string_view child) const {
    MarkupKind containerKind{};
    if (Classify(container, nullptr, &containerKind) && containerKind == MarkupKind::End) {
        return true;
    }
    std::u16string childName;
    MarkupKind childKind{};
    if (!Classify(child, &childName, &childKind)) return true;
    if (childKind == MarkupKind::Reference) return true;
    const TagInfo* tag = FindTag(container);
    if (tag == nullptr) return true;
    const std::u16string upper = Upper(childName);
    if (tag->canContain.count(upper) != 0) return true;
    return tags_.find(std::u16string_view(upper)) == tags_.end();
}

bool MarkupTags::IsRequiredContainer(std::u16string_view container,
                                     std::u16string_view child) const {
    std::u16string containerName;
    MarkupKind containerKind{};
    const bool containerIsMarkup = Classify(container, &containerName, &containerKind);
    if (containerIsMarkup && containerKind == MarkupKind::End) return false;
    MarkupKind childKind{};
    if (!Classify(child, nullptr, &childKind)) return false;
    if (childKind == MarkupKind::Reference) return false;
    const TagInfo* tag = FindTag(child);
    if (tag == nullptr || tag->requiredContainers.empty()) return false;
    return tag->requiredContainers.count(Upper(containerName)) != 0;
}

std::u16string MarkupTags::EndTagForToken(TokenId token) const {
    std::u16string_view text;
    if (!IsMarkupToken(token) || !TokenText(token, &text)) return {};
    MarkupKind kind{};
    if (!Classify(text, nullptr, &kind) || kind != MarkupKind::Start || IsEmpty(text)) return {};
    return EndTagFor(text);
}

std::u16string MarkupTags::StartTagForToken(TokenId token) const {
    std::u16string_view text;
    if (!IsMarkupToken(token) || !TokenText(token, &text)) return {};
    MarkupKind kind{};
    if (!Classify(text, nullptr, &kind) || kind != MarkupKind::End) return {};
    return StartTagFor(text);
}

bool MarkupTags::IsDeclarationToken(TokenId token) const {
    std::u16string_view text;
    return IsMarkupToken(token) && TokenText(token, &text) && IsDeclaration(text);
}

const TagInfo* MarkupTags::FindTag(std::u16string_view text) const {
    std::u16string name;
    MarkupKind kind{};
    if (!Classify(text, &name, &kind) || kind == MarkupKind::Reference) return nullptr;
    const auto found = tags_.find(std::u16string_view(Upper(name)));
    return found == tags_.end() ? nullptr : &found->second;
}

bool MarkupTags::IsBreaking(std::u16string_view text) const {
    const TagInfo* tag = FindTag(text);
    return tag != nullptr && tag->breaking;
}

bool MarkupTags::IsAtomic(std::u16string_view text) const {
    const TagInfo* tag = FindTag(text);
    return tag != nullptr && tag->treatAsEmpty;
}

bool MarkupTags::IsDontTranslate(std::u16string_view text) const {
    const TagInfo* tag = FindTag(text);
    return tag != nullptr && tag->dontTranslate;
}

bool MarkupTags::IsMatchingEndTag(std::u16string_view start, std::u16string_view end) const {
    std::u16string startName, endName;
    MarkupKind startKind{}, endKind{};
    return Classify(start, &startName, &startKind) && startKind == MarkupKind::Start &&
           Classify(end, &endName, &endKind) && endKind == MarkupKind::End &&
           EqualsIgnoringCase(startName, endName);
}

bool MarkupTags::IsSameTag(std::u16string_view a, std::u16string_view b) const {
    std::u16string aName, bName;
    MarkupKind aKind{}, bKind{};
    return Classify(a, &aName, &aKind) && Classify(b, &bName, &bKind) && aKind == bKind &&
           EqualsIgnoringCase(aName, bName);
}

bool MarkupTags::ReferenceName(std::u16string_view reference, std::u16string_view* name) {
    if (reference.empty() || reference[0] != u'&') return false;
    std::size_t end = 1;
    while (end < reference.size() && reference[end] != u';' && reference[end] != u'\n' &&
           reference[end] != u' ' && reference[end] != u'\0') {
        ++end;
    }
    *name = reference.substr(1, end - 1);
    return true;
}

bool MarkupTags::LookupCharRef(std::u16string_view reference, char16_t* code) const {
    std::u16string_view name;
    if (!ReferenceName(reference, &name) || name.empty()) return false;
    for (const auto& [candidate, candidateName] : referenceNames_) {
        if (candidateName == name) {
            if (code != nullptr) *code = candidate;
            return true;
        }
    }
    return false;
}

bool MarkupTags::IsPreservedRef(std::u16string_view reference) const {
    std::u16string_view name;
    return ReferenceName(reference, &name) && !name.empty() && preserved_.count(name) != 0;
}

// --- SGMLMarkupTags --------------------------------------------------------

std::unique_ptr<MarkupTags> SGMLMarkupTags::Clone() const {
    auto copy = std::make_unique<SGMLMarkupTags>(*this);
    copy->SetTokenTexts(nullptr);
    return copy;
}

bool SGMLMarkupTags::Classify(const char16_t* text, std::size_t length, std::u16string* name,
                              MarkupKind* kind) const {
    if (text == nullptr) return false;
    std::u16string_view view = SkipLeadingBlanks(std::u16string_view(text, length));
    if (view.empty()) return false;
    std::size_t start = 0;
    if (view[0] == u'&') {
        if (kind != nullptr) *kind = MarkupKind::Reference;
        start = 1;
        if (start < view.size() && view[start] == u'#') {
            // The first character after "#" belongs to the name whatever it is
            // ("&#x41;" is named "x41").
            ++start;
            if (start >= view.size()) return false;
            std::size_t end = start + 1;
            while (end < view.size() && IsNameCharacter(view[end])) ++end;
            if (name != nullptr) name->assign(view.substr(start, end - start));
            return true;
        }
    } else if (view[0] == u'<') {
        if (view.size() < 2) {
            if (kind != nullptr) *kind = MarkupKind::Start;
            return false;
        }
        if (view[1] == u'/') {
            if (kind != nullptr) *kind = MarkupKind::End;
            start = 2;
        } else if (view[1] == u'!' || view[1] == u'?') {
            if (kind != nullptr) *kind = MarkupKind::Start;
            std::size_t end = 2;
            while (end < view.size() && IsNameCharacter(view[end])) ++end;
            if (name != nullptr) name->assign(view.substr(1, end - 1));
            return true;
        } else {
            if (kind != nullptr) *kind = MarkupKind::Start;
            start = 1;
        }
    } else {
        return false;
    }
    std::size_t end = start;
    while (end < view.size() && IsNameCharacter(view[end])) ++end;
    if (end == start) return false;
    if (name != nullptr) name->assign(view.substr(start, end - start));
    return true;
}

std::u16string SGMLMarkupTags::EndTagFor(std::u16string_view startTag) const {
    std::u16string_view view = SkipLeadingBlanks(startTag);
    if (view.empty()) return u"/>";
    std::size_t end = 1;
    while (end < view.size() && IsNameCharacter(view[end])) ++end;
    std::u16string out;
    out += view[0];
    out += u'/';
    out.append(view.substr(1, end - 1));
    out += u'>';
    return out;
}

std::u16string SGMLMarkupTags::StartTagFor(std::u16string_view endTag) const {
    std::u16string out(SkipLeadingBlanks(endTag));
    if (out.size() > 1) out.erase(1, 1);
    return out;
}

bool SGMLMarkupTags::IsMarkupToken(TokenId token) const {
    return IsMarkupTokenType(TokenTypeOf(token));
}

bool SGMLMarkupTags::IsDeclaration(std::u16string_view text) const {
    std::u16string name;
    MarkupKind kind{};
    return Classify(text, &name, &kind) && kind == MarkupKind::Start && !name.empty() &&
           (name[0] == u'!' || name[0] == u'?');
}

bool SGMLMarkupTags::IsEmpty(std::u16string_view text) const {
    return IsDeclaration(text) || MarkupTags::IsEmpty(text);
}

bool SGMLMarkupTags::CanContain(std::u16string_view container, std::u16string_view child) const {
    return IsDeclaration(child) || MarkupTags::CanContain(container, child);
}

bool SGMLMarkupTags::CanContain(std::u16string_view container, TokenId child) const {
    if (!IsMarkupToken(child)) return true;
    std::u16string_view childText;
    if (!TokenText(child, &childText)) return false;
    return CanContain(container, childText);
}

bool SGMLMarkupTags::CanContain(TokenId container, std::u16string_view child) const {
    if (!IsMarkupToken(container)) return true;
    std::u16string_view containerText;
    if (!TokenText(container, &containerText)) return false;
    return CanContain(containerText, child);
}

bool SGMLMarkupTags::CanContain(TokenId container, TokenId child) const {
    if (!IsMarkupToken(container) || !IsMarkupToken(child)) return true;
    std::u16string_view containerText, childText;
    if (!TokenText(container, &containerText) || !TokenText(child, &childText)) return false;
    return CanContain(containerText, childText);
}

}  // namespace pennaro
