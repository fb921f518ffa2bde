#include "engine/je/wrapper/DictionaryEntryRecords.h"

#include "engine/je/vendor/userdict/EntryTextReader.h"

namespace pennaro::je {

namespace {

VendorAttribute Plain(const EntryAttribute& a) { return {a.name, a.value}; }

template <typename Attribute>
std::vector<VendorAttribute> PlainAll(const std::vector<Attribute>& attributes) {
    std::vector<VendorAttribute> plain;
    for (const Attribute& a : attributes) plain.push_back(Plain(a));
    return plain;
}

template <typename Attribute>
std::vector<Attribute> RecordsOf(const std::vector<VendorAttribute>& attributes) {
    std::vector<Attribute> records;
    for (const VendorAttribute& a : attributes) records.emplace_back(a.name, a.value);
    return records;
}

VendorTranslation PlainTranslation(const TranslationInfo& t) { return {t.text, PlainAll(t.attributes)}; }

bool Append(std::u16string& out, const std::optional<std::u16string>& text) {
    if (!text) return false;
    out += *text;
    return true;
}

bool ReadInto(EntryAttribute& attribute, bool (*read)(std::u16string_view, std::size_t&, VendorAttribute&),
              std::u16string_view text, std::size_t& pos) {
    VendorAttribute read_;
    if (!read(text, pos, read_)) return false;
    attribute.name = std::move(read_.name);
    attribute.value = std::move(read_.value);
    return true;
}

}  // namespace

bool EntryAttribute::Read(std::u16string_view text, std::size_t& pos) {
    return ReadInto(*this, ReadEntryAttribute, text, pos);
}

bool EntryAttribute::Write(std::u16string& out) const { return Append(out, WriteEntryAttribute(Plain(*this))); }

bool KakuAttribute::Read(std::u16string_view text, std::size_t& pos) {
    return ReadInto(*this, ReadEntryCaseFrame, text, pos);
}

bool KakuAttribute::Write(std::u16string& out) const { return Append(out, WriteEntryCaseFrame(Plain(*this))); }

bool TranslationInfo::Write(std::u16string& out) const {
    return Append(out, WriteEntryTranslation(PlainTranslation(*this)));
}

bool DictionaryLookupResult::Write(std::u16string& out) const { return Append(out, WriteEntryLine(VendorEntryOf(*this))); }

VendorEntry VendorEntryOf(const DictionaryLookupResult& result) {
    VendorEntry entry;
    entry.dictionary = result.dictionary;
    entry.headword = result.headword;
    entry.partOfSpeech = result.partOfSpeech;
    entry.attributes = PlainAll(result.attributes);
    entry.caseFrames = PlainAll(result.caseFrames);
    for (const TranslationInfo& t : result.translations) entry.translations.push_back(PlainTranslation(t));
    return entry;
}

DictionaryLookupResult LookupResultOf(const VendorEntry& entry) {
    DictionaryLookupResult result;
    result.dictionary = entry.dictionary;
    result.headword = entry.headword;
    result.partOfSpeech = entry.partOfSpeech;
    result.attributes = RecordsOf<EntryAttribute>(entry.attributes);
    result.caseFrames = RecordsOf<KakuAttribute>(entry.caseFrames);
    for (const VendorTranslation& t : entry.translations) {
        TranslationInfo info;
        info.text = t.text;
        info.attributes = RecordsOf<EntryAttribute>(t.attributes);
        result.translations.push_back(std::move(info));
    }
    return result;
}

}  // namespace pennaro::je
