#pragma once
// One archive record as its users see it: the archive that produced it, its
// nodes in the two tries and its four texts (the English source and up to
// three stored Japanese translations, code page 932). A lookup fills it with
// the candidate record even when the lookup answers false. The texts are
// never null: an absent text is the empty string.
#include <cstdint>
#include <string>

namespace pennaro {

class TBEDictionary;

class TBEMatch {
public:
    TBEDictionary* Archive() const { return archive_; }
    void SetArchive(TBEDictionary* archive) { archive_ = archive; }
    // Offsets of the record's nodes; 0 when not tied to a stored record.
    uint32_t ForwardNode() const { return forwardNode_; }
    void SetForwardNode(uint32_t node) { forwardNode_ = node; }
    uint32_t BackwardNode() const { return backwardNode_; }
    void SetBackwardNode(uint32_t node) { backwardNode_ = node; }

    const std::string& SourceText() const { return sourceText_; }
    const std::string& Translation1() const { return translations_[0]; }
    const std::string& Translation2() const { return translations_[1]; }
    const std::string& Translation3() const { return translations_[2]; }
    // Translation n, 1 to 3.
    const std::string& Translation(int n) const { return translations_[n - 1]; }

    // A null text sets the empty string.
    void SetSourceText(const char* text) { sourceText_ = text ? text : ""; }
    void SetTranslation1(const char* text) { SetTranslation(1, text); }
    void SetTranslation2(const char* text) { SetTranslation(2, text); }
    void SetTranslation3(const char* text) { SetTranslation(3, text); }
    void SetTranslation(int n, const char* text) { translations_[n - 1] = text ? text : ""; }
    void SetSourceText(std::string text) { sourceText_ = std::move(text); }
    void SetTranslation(int n, std::string text) { translations_[n - 1] = std::move(text); }

    bool operator==(const TBEMatch&) const = default;

private:
    TBEDictionary* archive_ = nullptr;
    uint32_t forwardNode_ = 0;
    uint32_t backwardNode_ = 0;
    std::string sourceText_;
    std::string translations_[3];
};

}  // namespace pennaro
