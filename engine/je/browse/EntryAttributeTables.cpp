#include "engine/je/browse/EntryAttributeTables.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace pennaro::je::browse {

namespace {

const NameList kNone = {u""};
const NameList kMeanings = {u"",     u"人",   u"組織", u"動物", u"植物", u"物",  u"手段",
                            u"場所", u"時間", u"属性", u"部分", u"概念", u"行為"};

// A row of an attribute table: the name, the part of speech it needs (null:
// any), its values and default.
struct AttributeRow {
    const char16_t* name;
    const char16_t* pos;
    NameList values;
    const char16_t* defaultValue;
};

const std::vector<AttributeRow>& SourceRows() {
    static const std::vector<AttributeRow> rows = {
        {u"意味", nullptr, kMeanings, u""},
        {u"登録", nullptr, {u"マージ", u"独立"}, u"マージ"},
        {u"で前", nullptr, {u"", u"on", u"in", u"by", u"with", u"at", u"副詞"}, u""},
        {u"に前", nullptr, {u"", u"to", u"in", u"on", u"at", u"副詞"}, u""},
        {u"種類", u"ProperNoun", {u"姓", u"名", u"地名", u"企業名", u"その他"}, u"姓"},
        {u"姓別", nullptr, {u"男", u"女"}, u"男"},
        {u"種類", u"Verb", {u"五段", u"一段", u"カ変", u"サ変"}, u""},
        {u"受身", nullptr, {u"可", u"不可"}, u"可"},
        {u"可能", nullptr, {u"可", u"不可"}, u"不可"},
        {u"意思性", nullptr, {u"有", u"無"}, u"有"},
        {u"ている", nullptr, {u"現在形", u"進行形", u"完了形"}, u"進行形"},
        {u"名概念", nullptr, {u"動作", u"もの", u"両方"}, u"動作"},
        {u"種類", u"Nominal Adjective", {u"", u"タルト型"}, u""},
        {u"種類", u"Adverb", {u"", u"程度"}, u""},
        {u"修飾", nullptr, {u"名詞名詞", u"名詞動詞", u"動詞名詞", u"動詞動詞"}, u""}};
    return rows;
}

const std::vector<AttributeRow>& TranslationRows() {
    static const std::vector<AttributeRow> rows = {
        {u"英品詞", nullptr, {u"noun", u"verb", u"adjective", u"adverb", u"quant", u"det", u"function"}, u""},
        {u"発音", nullptr, {u"", u"V", u"C"}, u""},
        {u"活用語", nullptr, {u""}, u""},
        {u"複数形", nullptr, {u"", u"S", u"ES", u"IES", u"VES", u"U", u"/", u"O", u"P"}, u""},
        {u"所有格", nullptr, {u"", u"'s", u"'"}, u""},
        {u"冠詞", nullptr, {u"", u"THE", u"無"}, u""},
        {u"三単現", nullptr, {u"", u"S", u"ES", u"IES", u"/"}, u""},
        {u"現在分", nullptr, {u"", u"ING", u"D", u"YING", u"Z", u"KING", u"/"}, u""},
        {u"過過分", nullptr, {u"", u"ED", u"D", u"IED", u"KED", u"Z", u"//"}, u""},
        {u"副詞辞", nullptr, {u""}, u""},
        {u"副詞補", nullptr, {u""}, u""},
        {u"比較", nullptr, {u"", u"ER", u"R", u"M", u"I", u"F", u"N", u"//"}, u""},
        {u"修飾", u"adjective", {u"前置", u"前置定冠詞", u"後置"}, u"前置"},
        {u"修飾", u"adverb", {u"", u"文頭", u"主語後", u"文末"}, u""}};
    return rows;
}

const AttributeRow* FindRow(const std::vector<AttributeRow>& rows, std::u16string_view pos, std::u16string_view name) {
    for (const AttributeRow& row : rows)
        if (row.name == name && (row.pos == nullptr || row.pos == pos)) return &row;
    return nullptr;
}

NameList ValuesIn(const std::vector<AttributeRow>& rows, std::u16string_view pos,
                  std::u16string_view name) {
    const AttributeRow* row = FindRow(rows, pos, name);
    return row != nullptr ? row->values : kNone;
}

std::u16string DefaultIn(const std::vector<AttributeRow>& rows, std::u16string_view pos,
                         std::u16string_view name) {
    const AttributeRow* row = FindRow(rows, pos, name);
    return row != nullptr ? row->defaultValue : u"";
}

using KeyedLists = std::vector<std::pair<std::vector<const char16_t*>, NameList>>;

// The list of the first row that names the key; kNone for none.
NameList ListFor(const KeyedLists& rows, std::u16string_view key) {
    for (const auto& [names, list] : rows)
        for (const char16_t* name : names)
            if (name == key) return list;
    return kNone;
}

bool IsOneOf(std::u16string_view value, std::initializer_list<std::u16string_view> values) {
    for (std::u16string_view v : values)
        if (v == value) return true;
    return false;
}

// The text after the first "/", or `otherwise` without one.
std::u16string AfterSlash(std::u16string_view value, std::u16string_view otherwise) {
    const std::size_t slash = value.find(u'/');
    return std::u16string(slash == std::u16string_view::npos ? otherwise : value.substr(slash + 1));
}

// "/first/second" shown "first, second"; `otherwise` without both slashes.
std::u16string TwoForms(std::u16string_view value, std::u16string_view otherwise) {
    const std::size_t first = value.find(u'/');
    if (first == std::u16string_view::npos) return std::u16string(otherwise);
    const std::u16string_view rest = value.substr(first + 1);
    const std::size_t second = rest.find(u'/');
    if (second == std::u16string_view::npos) return std::u16string(otherwise);
    return std::u16string(rest.substr(0, second)) + u", " + std::u16string(rest.substr(second + 1));
}

std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    return text;
}

// The word of the translation that inflects: its n-th (from 1), the last
// for n <= 0 or past the end.
std::u16string InflectingWord(std::u16string_view translation, std::u16string_view position) {
    const std::u16string_view t = TrimBlanks(translation);
    if (t.empty()) return u"自動推定";
    std::vector<std::u16string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = t.find(u' ', start);
        words.push_back(t.substr(start, blank == std::u16string_view::npos ? std::u16string_view::npos : blank - start));
        if (blank == std::u16string_view::npos) break;
        start = blank + 1;
    }
    const int n = LeadingNumber(position);
    if (n <= 0 || static_cast<std::size_t>(n) > words.size()) return std::u16string(words.back());
    return std::u16string(words[static_cast<std::size_t>(n) - 1]);
}

}  // namespace

int LeadingNumber(std::u16string_view text) {
    std::string ascii;
    for (char16_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '\x7f';
    const long value = std::strtol(ascii.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

NameList SourceAttrNames(std::u16string_view pos) {
    static const KeyedLists lists = {
        {{u"Noun"}, {u"登録", u"意味", u"で前", u"に前"}},
        {{u"ProperNoun"}, {u"登録", u"意味", u"で前", u"に前", u"種類", u"姓別"}},
        {{u"Verb"}, {u"登録", u"種類", u"受身", u"可能", u"意思性", u"ている"}},
        {{u"SahenNoun"}, {u"登録", u"意味", u"受身", u"可能", u"意思性", u"ている", u"で前", u"に前", u"名概念"}},
        {{u"Adjective"}, {u"登録"}},
        {{u"Nominal Adjective"}, {u"登録", u"種類"}},
        {{u"Adverb"}, {u"登録", u"種類"}},
        {{u"Counting Suffix"}, {u"登録"}},
        {{u"Determiner"}, {u"登録"}},
        {{u"Function"}, {u"登録", u"修飾"}}};
    return ListFor(lists, pos);
}

NameList SourceAttrValues(std::u16string_view pos, std::u16string_view name) {
    return ValuesIn(SourceRows(), pos, name);
}

std::u16string SourceAttrDefaultValue(std::u16string_view pos, std::u16string_view name) {
    return DefaultIn(SourceRows(), pos, name);
}

NameList TranslationPOSNamesFor(std::u16string_view pos) {
    static const KeyedLists lists = {{{u"Noun", u"ProperNoun"}, {u"noun"}},
                                     {{u"Verb"}, {u"verb"}},
                                     {{u"SahenNoun"}, {u"noun", u"verb"}},
                                     {{u"Adjective", u"Nominal Adjective"}, {u"adjective", u"adverb"}},
                                     {{u"Adverb"}, {u"adverb"}},
                                     {{u"Counting Suffix"}, {u"quant"}},
                                     {{u"Determiner"}, {u"adjective", u"det"}},
                                     {{u"Function"}, {u"function"}}};
    return ListFor(lists, pos);
}

NameList TranslationAttrNames(std::u16string_view pos) {
    static const KeyedLists lists = {
        {{u"noun"}, {u"発音", u"活用語", u"複数形", u"所有格", u"冠詞"}},
        {{u"verb"}, {u"発音", u"活用語", u"三単現", u"現在分", u"過過分", u"副詞辞", u"副詞補"}},
        {{u"adjective", u"adverb"}, {u"発音", u"活用語", u"比較", u"修飾"}},
        {{u"quant"}, {u"複数形"}}};
    return ListFor(lists, pos);
}

NameList TranslationAttrValues(std::u16string_view pos, std::u16string_view name) {
    return ValuesIn(TranslationRows(), pos, name);
}

std::u16string TranslationAttrDefaultValue(std::u16string_view pos, std::u16string_view name) {
    return DefaultIn(TranslationRows(), pos, name);
}

std::u16string SourceAttributeForUI(std::u16string_view pos, std::u16string_view name, std::u16string_view value) {
    if (!value.empty()) return std::u16string(value);
    if (name == u"種類" && pos == u"Nominal Adjective") return u"ダ型";
    if (name == u"種類" && pos == u"Adverb") return u"程度を表さない";
    return u"自動推定";
}

std::u16string TranslationAttributeForUI(std::u16string_view text, std::u16string_view pos, std::u16string_view name,
                                         std::u16string_view value) {
    const std::u16string shown(value);
    if (name == u"発音") return value.empty() ? u"自動推定" : value == u"V" ? u"母音" : u"子音";
    if (name == u"活用語") return InflectingWord(text, value);
    if (name == u"複数形") {
        if (IsOneOf(value, {u"", u"S", u"ES", u"IES", u"VES"})) return u"規則変化";
        if (value == u"U") return u"単複同形";
        if (value == u"O") return u"常に単数形";
        if (value == u"P") return u"常に複数形";
        return AfterSlash(value, u"");
    }
    if (name == u"所有格") return value == u"'s" || value == u"'" ? shown : u"自動推定";
    if (name == u"冠詞") return value == u"THE" ? u"常に the" : value == u"無" ? u"冠詞なし" : u"自動推定";
    if (name == u"三単現")
        return IsOneOf(value, {u"", u"S", u"ES", u"IES"}) ? u"規則変化" : AfterSlash(value, u"規則変化");
    if (name == u"現在分")
        return IsOneOf(value, {u"", u"ING", u"D", u"YING", u"Z", u"KING"}) ? u"規則変化" : AfterSlash(value, u"規則変化");
    if (name == u"過過分")
        return IsOneOf(value, {u"", u"ED", u"D", u"IED", u"KED", u"Z"}) ? u"規則変化" : TwoForms(value, u"規則変化");
    if (name == u"比較") {
        if (IsOneOf(value, {u"", u"ER", u"R", u"I", u"F"})) return u"規則変化";
        if (value == u"M") return u"more / most";
        if (value == u"N") return u"変化しない";
        return TwoForms(value, u"規則変化");
    }
    if (name == u"副詞辞" || name == u"副詞補") return value.empty() ? u"なし" : shown;
    if (name == u"修飾" && pos == u"adverb") return value.empty() ? u"前置" : shown;
    return value.empty() ? u"自動推定" : shown;
}

}  // namespace pennaro::je::browse
