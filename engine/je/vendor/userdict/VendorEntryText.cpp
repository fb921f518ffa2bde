#include "engine/je/vendor/userdict/VendorEntryText.h"

#include "platform/text/CodePage.h"

namespace pennaro::je {

namespace {

constexpr std::u16string_view kEscapeSet = u"(){}\\;";
constexpr std::u16string_view kLineBreaks = u"\r\n";

bool Holds(std::u16string_view text, std::u16string_view characters) {
    return text.find_first_of(characters) != std::u16string_view::npos;
}

// A field written as it stands: not empty, no delimiter of the form.
bool IsPlainField(std::u16string_view text, std::u16string_view alsoRefused) {
    return !text.empty() && !Holds(text, kEscapeSet) && !Holds(text, alsoRefused) &&
           !Holds(text, kLineBreaks);
}

bool IsLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Case frames: the name stops at "=", the value at "/" or "}".
constexpr std::u16string_view kCaseFrameNameRefused = u"=/ \t";
constexpr std::u16string_view kCaseFrameValueRefused = u"=/";
// Attribute names stop at the blank; the header's fields lead with no blank,
// or a listing reader would take the line for a case-frame line.
constexpr std::u16string_view kAttributeNameRefused = u" \t";

bool AttributesWritable(const std::vector<VendorAttribute>& attributes) {
    for (const VendorAttribute& a : attributes)
        if (!a.value.empty() && (!IsPlainField(a.name, kAttributeNameRefused) || Holds(a.value, kLineBreaks)))
            return false;
    return true;
}

bool TranslationWritable(const VendorTranslation& t) {
    if (t.text.empty()) return true;
    // A listing reader drops the blanks a translation line begins with.
    return !Holds(t.text, kLineBreaks) && t.text.front() != u' ' && t.text.front() != u'\t' &&
           AttributesWritable(t.attributes);
}

bool CaseFrameWritable(const VendorAttribute& frame) {
    return frame.value.empty() ||
           (IsPlainField(frame.name, kCaseFrameNameRefused) && IsPlainField(frame.value, kCaseFrameValueRefused));
}

bool IsWritableEntry(const VendorEntry& entry) {
    if (!IsPlainField(entry.headword, u"") || !IsPlainField(entry.partOfSpeech, u"")) return false;
    if (entry.headword.front() == u' ' || entry.headword.front() == u'\t') return false;
    if (!AttributesWritable(entry.attributes)) return false;
    for (const VendorTranslation& t : entry.translations)
        if (!TranslationWritable(t)) return false;
    for (const VendorAttribute& frame : entry.caseFrames)
        if (!CaseFrameWritable(frame)) return false;
    return true;
}

void AppendAttributes(std::u16string& out, const std::vector<VendorAttribute>& attributes) {
    for (const VendorAttribute& a : attributes) {
        if (a.value.empty()) continue;
        out += u'(';
        out += a.name;
        out += u' ';
        out += EscapeVendorText(a.value);
        out += u')';
    }
}

void AppendTranslation(std::u16string& out, const VendorTranslation& t) {
    if (t.text.empty()) return;
    out += EscapeVendorText(t.text);
    out += u'(';
    AppendAttributes(out, t.attributes);
    out += u')';
}

// The header of both forms: "headword;pos;(name value)...;".
std::u16string Header(const VendorEntry& entry) {
    std::u16string out = entry.headword + u";" + entry.partOfSpeech + u";";
    AppendAttributes(out, entry.attributes);
    out += u';';
    return out;
}

// The case frames with a value, "/" between them.
std::u16string CaseFrames(const VendorEntry& entry) {
    std::u16string out;
    for (const VendorAttribute& frame : entry.caseFrames) {
        if (frame.value.empty()) continue;
        if (!out.empty()) out += u'/';
        out += frame.name + u"=" + frame.value;
    }
    return out;
}

// The one-line parser, over the wide text.
class LineParser {
  public:
    explicit LineParser(std::u16string_view text) : text_(text) {}

    EntryLineParse Parse() {
        EntryLineParse result;
        result.error = ParseInto(result.entry);
        if (result.error != EntryLineError::None) result.entry = VendorEntry{};
        return result;
    }

  private:
    EntryLineError ParseInto(VendorEntry& entry) {
        // A final line end belongs to no field.
        std::u16string_view rest = text_;
        while (!rest.empty() && (rest.back() == u'\n' || rest.back() == u'\r')) rest.remove_suffix(1);
        text_ = rest;
        if (Holds(text_, kLineBreaks)) return EntryLineError::LineBreak;

        for (std::u16string* field : {&entry.headword, &entry.partOfSpeech}) {
            const std::size_t end = text_.find(u';', pos_);
            if (end == std::u16string_view::npos) return EntryLineError::Unterminated;
            *field = std::u16string(text_.substr(pos_, end - pos_));
            pos_ = end + 1;
            if (field->empty()) return EntryLineError::EmptyField;
            if (Holds(*field, kEscapeSet)) return EntryLineError::DelimiterInField;
        }
        if (entry.headword.front() == u' ' || entry.headword.front() == u'\t')
            return EntryLineError::DelimiterInField;

        if (auto error = Attributes(entry.attributes); error != EntryLineError::None) return error;
        if (!Take(u';')) return AtEnd() ? EntryLineError::Unterminated : EntryLineError::BadAttribute;

        while (!AtEnd() && Peek() != u';') {
            VendorTranslation translation;
            if (auto error = Translation(translation); error != EntryLineError::None) return error;
            entry.translations.push_back(std::move(translation));
        }
        if (!Take(u';')) return EntryLineError::Unterminated;
        if (entry.translations.empty()) return EntryLineError::NoTranslation;

        if (AtEnd()) return EntryLineError::None;
        if (text_.substr(pos_, 5) != u"kaku{") return EntryLineError::TrailingText;
        pos_ += 5;
        if (auto error = CaseFrameList(entry.caseFrames); error != EntryLineError::None) return error;
        return AtEnd() ? EntryLineError::None : EntryLineError::TrailingText;
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    char16_t Peek() const { return text_[pos_]; }
    bool Take(char16_t c) {
        if (AtEnd() || Peek() != c) return false;
        ++pos_;
        return true;
    }

    // An escaped text up to one of the stops (not consumed). False when an
    // unescaped delimiter other than a stop comes first, or a backslash ends
    // the text.
    bool EscapedText(std::u16string& out, std::u16string_view stops) {
        while (!AtEnd() && stops.find(Peek()) == std::u16string_view::npos) {
            char16_t c = Peek();
            if (c == u'\\') {
                if (++pos_ >= text_.size()) return false;
                c = Peek();
            } else if (kEscapeSet.find(c) != std::u16string_view::npos) {
                return false;
            }
            out += c;
            ++pos_;
        }
        return true;
    }

    // "(name value)" while one starts here.
    EntryLineError Attributes(std::vector<VendorAttribute>& attributes) {
        while (Take(u'(')) {
            VendorAttribute attribute;
            const std::size_t blank = text_.find(u' ', pos_);
            if (blank == std::u16string_view::npos) return EntryLineError::BadAttribute;
            attribute.name = std::u16string(text_.substr(pos_, blank - pos_));
            if (attribute.name.empty() || Holds(attribute.name, u"\t")) return EntryLineError::BadAttribute;
            if (Holds(attribute.name, kEscapeSet)) return EntryLineError::DelimiterInField;
            pos_ = blank + 1;
            if (!EscapedText(attribute.value, u")") || !Take(u')') || attribute.value.empty())
                return EntryLineError::BadAttribute;
            attributes.push_back(std::move(attribute));
        }
        return EntryLineError::None;
    }

    // "text((name value)...)".
    EntryLineError Translation(VendorTranslation& translation) {
        if (!EscapedText(translation.text, u"(") || translation.text.empty() || !Take(u'(') ||
            translation.text.front() == u' ' || translation.text.front() == u'\t')
            return EntryLineError::BadTranslation;
        if (auto error = Attributes(translation.attributes); error != EntryLineError::None) return error;
        return Take(u')') ? EntryLineError::None : EntryLineError::BadTranslation;
    }

    // "name=value/...}," after "kaku{".
    EntryLineError CaseFrameList(std::vector<VendorAttribute>& frames) {
        const std::size_t close = text_.find(u'}', pos_);
        if (close == std::u16string_view::npos) return EntryLineError::BadCaseFrames;
        const std::u16string_view list = text_.substr(pos_, close - pos_);
        pos_ = close + 1;
        if (!Take(u',')) return EntryLineError::BadCaseFrames;
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t end = std::min(list.find(u'/', start), list.size());
            const std::u16string_view frame = list.substr(start, end - start);
            start = end + 1;
            if (frame.empty()) continue;
            const std::size_t equals = frame.find(u'=');
            if (equals == std::u16string_view::npos || equals == 0) return EntryLineError::BadCaseFrames;
            VendorAttribute attribute{std::u16string(frame.substr(0, equals)),
                                      std::u16string(frame.substr(equals + 1))};
            if (Holds(attribute.name, kEscapeSet) || Holds(attribute.value, kEscapeSet) ||
                Holds(attribute.value, u"=") || Holds(attribute.name, u" \t"))
                return EntryLineError::DelimiterInField;
            if (!attribute.value.empty()) frames.push_back(std::move(attribute));
        }
        return EntryLineError::None;
    }

    std::u16string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

bool IsWellFormedCp932(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!IsLead(static_cast<unsigned char>(bytes[i]))) continue;
        if (++i >= bytes.size()) return false;
        const auto trail = static_cast<unsigned char>(bytes[i]);
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
    }
    return true;
}

std::u16string WideOfCp932(std::string_view bytes) {
    return DecodeCodePage(bytes, kCodePageShiftJis).value_or(std::u16string());
}

std::string Cp932OfWide(std::u16string_view text) {
    return EncodeCodePage(text, kCodePageShiftJis).value_or(std::string());
}

std::u16string EscapeVendorText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (kEscapeSet.find(c) != std::u16string_view::npos) out += u'\\';
        out += c;
    }
    return out;
}

std::optional<std::u16string> WriteEntryAttribute(const VendorAttribute& attribute) {
    if (!AttributesWritable({attribute})) return std::nullopt;
    std::u16string out;
    AppendAttributes(out, {attribute});
    return out;
}

std::optional<std::u16string> WriteEntryCaseFrame(const VendorAttribute& frame) {
    if (!CaseFrameWritable(frame)) return std::nullopt;
    if (frame.value.empty()) return std::u16string();
    return frame.name + u"=" + frame.value;
}

std::optional<std::u16string> WriteEntryTranslation(const VendorTranslation& translation) {
    if (!TranslationWritable(translation)) return std::nullopt;
    std::u16string out;
    AppendTranslation(out, translation);
    return out;
}

std::optional<std::u16string> WriteEntryLine(const VendorEntry& entry) {
    if (!IsWritableEntry(entry)) return std::nullopt;
    std::u16string out = Header(entry);
    for (const VendorTranslation& t : entry.translations) AppendTranslation(out, t);
    out += u';';
    if (!entry.caseFrames.empty()) out += u"kaku{" + CaseFrames(entry) + u"},";
    return out;
}

EntryLineParse ParseEntryLine(std::string_view cp932) {
    if (!IsWellFormedCp932(cp932)) return {VendorEntry{}, EntryLineError::MalformedText};
    const std::u16string wide = WideOfCp932(cp932);
    return LineParser(wide).Parse();
}

std::optional<std::string> WriteEntryListing(const VendorEntry& entry) {
    if (!IsWritableEntry(entry)) return std::nullopt;
    std::u16string out = Header(entry) + u"\n";
    bool translated = false;
    for (const VendorTranslation& t : entry.translations) {
        if (t.text.empty()) continue;
        AppendTranslation(out, t);
        out += u'\n';
        translated = true;
    }
    if (!translated) return std::nullopt;
    out += u";\n";
    const std::u16string frames = CaseFrames(entry);
    if (!frames.empty()) out += u" kaku{" + frames + u"}\n";
    return Cp932OfWide(out);
}

}  // namespace pennaro::je
