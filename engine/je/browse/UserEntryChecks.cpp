#include "engine/je/browse/UserEntryChecks.h"

#include <vector>

#include "engine/common/AutomationCall.h"
#include "engine/je/wrapper/EntryWordLength.h"
#include "platform/com/Bstr.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je::browse {

namespace {

constexpr unsigned kCodePage932 = 932;
constexpr std::size_t kMaxHeadwordLength = 39;
constexpr std::size_t kMaxTranslationLength = 131;
constexpr std::u16string_view kGodanEndings = u"うくぐすつぬぶむる";
constexpr std::u16string_view kIchidanStemEndings = u"いきしちにひみりぎじぢびえけせてねへめれげぜでべ";
constexpr std::u16string_view kForbidden = u"{}()/\\;";

bool Fail(CheckOutcome& outcome, LONG errorCode, LONG fieldCode, UILanguageMessages messages = {}) {
    outcome.severity = 3;
    outcome.errorCode = errorCode;
    outcome.fieldCode = fieldCode;
    outcome.messages = std::move(messages);
    return false;
}

// Code 199 with a message in each language.
bool FailWith(CheckOutcome& outcome, LONG fieldCode, std::u16string_view english, std::u16string_view japanese,
              std::u16string_view spanish) {
    return Fail(outcome, 199, fieldCode,
                {{u"English", std::u16string(english)},
                 {u"Japanese", std::u16string(japanese)},
                 {u"Spanish", std::u16string(spanish)}});
}

bool FailHeadword(CheckOutcome& outcome, std::u16string_view japanese) {
    return FailWith(outcome, 21, u"The Japanese field is invalid.", japanese, u"The Japanese field is invalid.");
}

bool FailAttribute(CheckOutcome& outcome) {
    constexpr std::u16string_view message = u"日本語見出しにふさわしい属性が設定されていません。";
    return FailWith(outcome, 21, message, message, message);
}

std::u16string Fill(std::u16string_view pattern, std::u16string_view field) {
    std::u16string text(pattern);
    const std::size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, field);
    return text;
}

// The code page 932 code of one character (a single byte's own value).
unsigned Cp932Code(char16_t c) {
    const std::string bytes = ConvertWideToNarrow(std::u16string(1, c), kCodePage932);
    if (bytes.size() >= 2) return (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    return bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
}

bool IsHiragana(unsigned code) { return code >= 0x829F && code <= 0x82F1; }
bool IsKatakana(unsigned code) { return code >= 0x8340 && code <= 0x8396 && code != 0x837F; }
bool IsLatinOrDigit(unsigned code) {
    return (code >= 0x824F && code <= 0x8258) || (code >= 0x8260 && code <= 0x8279) ||
           (code >= 0x8281 && code <= 0x829A);
}

bool EndsWith(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsIn(const std::vector<std::u16string>& list, std::u16string_view value) {
    for (const std::u16string& v : list)
        if (v == value) return true;
    return false;
}

// What the entry and the helper answer.
class EntryReader {
  public:
    EntryReader(IDispatch* entry, IDictionaryBrowsing_JEUDEditorHelper* helper) : helper_(helper) {
        if (entry == nullptr) throw static_cast<long>(E_POINTER);
        ThrowIfFailed(entry->QueryInterface(IidOf<IDictionaryLookupResultEntry_UDEntry>(),
                                            user_.AsOutVoid()));
        ThrowIfFailed(entry->QueryInterface(IidOf<IDivedezDictionaryLookupResultEntry>(),
                                            vendor_.AsOutVoid()));
        if (helper_ == nullptr) throw static_cast<long>(E_NOINTERFACE);
    }
    std::u16string Headword() {
        return ReadText(
            [&](BSTR* o) { return user_->get_SourceInflection(Bstr(u"Base Form").Get(), o); });
    }
    void SetHeadword(std::u16string_view text) {
        ThrowIfFailed(user_->put_SourceInflection(Bstr(u"Base Form").Get(), Bstr(text).Get()));
    }
    std::u16string PartOfSpeech() {
        return ReadText([&](BSTR* o) { return user_->get_SourcePartOfSpeech(o); });
    }
    std::u16string Attribute(std::u16string_view name) {
        return ReadText([&](BSTR* o) { return vendor_->get_SourceAttribute(Bstr(name).Get(), o); });
    }
    std::u16string Translation(LONG index) {
        return ReadText([&](BSTR* o) { return vendor_->get_TranslationTranslation(index, o); });
    }
    std::vector<std::u16string> ValidPOS(const std::u16string& headword) {
        return ReadNames(
            [&](VARIANT* o) { return helper_->get_ValidSourcePOS(Bstr(headword).Get(), o); });
    }
    std::vector<std::u16string> ValidSubPOS(const std::u16string& headword, std::u16string_view pos) {
        return ReadNames([&](VARIANT* o) {
            return helper_->get_ValidSourceSubPOS(Bstr(headword).Get(), Bstr(pos).Get(), o);
        });
    }

  private:
    IDictionaryBrowsing_JEUDEditorHelper* helper_;
    ComPtr<IDictionaryLookupResultEntry_UDEntry> user_;
    ComPtr<IDivedezDictionaryLookupResultEntry> vendor_;
};

bool CheckAttribute(EntryReader& reader, const std::u16string& headword, std::u16string_view pos,
                    std::u16string_view attribute, CheckOutcome& outcome) {
    if (IsIn(reader.ValidSubPOS(headword, pos), reader.Attribute(attribute))) return true;
    return FailAttribute(outcome);
}

bool CheckVerb(EntryReader& reader, const std::u16string& headword, CheckOutcome& outcome) {
    const std::u16string kind = reader.Attribute(u"種類");
    const std::size_t length = headword.size();
    if (kind == u"五段") {
        if (length < 2)
            return FailHeadword(outcome, u"日本語が不正です。五段活用動詞は、語幹＋語尾「う・く・ぐ・す・つ・ぬ・ぶ・む・る」を取ります。");
        if (kGodanEndings.find(headword.back()) == std::u16string_view::npos)
            return FailHeadword(outcome,
                                u"日本語の語尾が不正です。五段活用動詞は、語幹＋語尾「う・く・ぐ・す・つ・ぬ・ぶ・む・る」を取ります。");
    } else if (kind == u"一段") {
        if (length < 2)
            return FailHeadword(outcome, u"日本語が不正です。一段活用動詞は「い」段または「え」段で終わる語幹＋語尾「る」を取ります。");
        if (headword.back() != u'る')
            return FailHeadword(outcome,
                                u"日本語の語尾が不正です。一段活用動詞は「い」段または「え」段で終わる語幹＋語尾「る」を取ります。");
        const char16_t stemEnd = headword[length - 2];
        const unsigned code = Cp932Code(stemEnd);
        if (IsHiragana(code) && kIchidanStemEndings.find(stemEnd) == std::u16string_view::npos)
            return FailHeadword(outcome,
                                u"日本語の語幹が不正です。一段活用動詞は「い」段または「え」段で終わる語幹＋語尾「る」を取ります。");
        if (IsKatakana(code))
            return FailHeadword(outcome, u"日本語の語幹が不正です。一段活用動詞の語幹の最後にカタカナは許されません。");
        if (IsLatinOrDigit(code))
            return FailHeadword(outcome, u"日本語の語幹が不正です。一段活用動詞の語幹の最後にアルファベット、数字は許されません。");
    } else if (kind == u"サ変") {
        if (length < 3) return FailHeadword(outcome, u"日本語が不正です。サ行変格活用動詞は、語幹＋語尾「する」を取ります。");
        if (!EndsWith(headword, u"する"))
            return FailHeadword(outcome, u"日本語の語尾が不正です。サ行変格活用動詞は、語幹＋語尾「する」を取ります。");
    } else if (kind == u"カ変") {
        if (length < 3 && headword != u"来る")
            return FailHeadword(outcome, u"日本語が不正です。カ行変格活用動詞は、語幹＋語尾「くる・来る」を取ります。");
        if (length >= 3 && !EndsWith(headword, u"くる") && !EndsWith(headword, u"来る"))
            return FailHeadword(outcome, u"日本語の語尾が不正です。カ行変格活用動詞は、語幹＋語尾「くる・来る」を取ります。");
    }
    return CheckAttribute(reader, headword, u"Verb", u"種類", outcome);
}

bool CheckAdjective(const std::u16string& headword, CheckOutcome& outcome) {
    if (headword.size() < 2) return FailHeadword(outcome, u"日本語が不正です。形容詞は、語幹＋語尾「い」を取ります。");
    if (headword.back() != u'い')
        return FailHeadword(outcome, u"日本語の語尾が不正です。形容詞は、語幹＋語尾「い」を取ります。");
    return true;
}

bool CheckNominalAdjective(EntryReader& reader, std::u16string& headword, CheckOutcome& outcome) {
    if (headword.size() < 2) return FailHeadword(outcome, u"日本語が不正です。形容動詞は、語幹＋語尾「だ」を取ります。");
    if (headword.back() == u'な') {
        headword.back() = u'だ';
        reader.SetHeadword(headword);
        return true;
    }
    if (headword.back() != u'だ')
        return FailHeadword(outcome, u"日本語の語尾が不正です。形容動詞は、語幹＋語尾「だ」を取ります。");
    return true;
}

bool CheckTranslation(EntryReader& reader, LONG index, const FieldNames& field, CheckOutcome& outcome) {
    return CheckTranslationText(reader.Translation(index), field, outcome);
}

// Translation 0, then translation 1 as adverbial when it is there.
bool CheckAdjectiveTranslations(EntryReader& reader, CheckOutcome& outcome) {
    if (!CheckTranslation(reader, 0, kPlainField, outcome)) return false;
    const std::u16string adverbial = reader.Translation(1);
    return adverbial.empty() || CheckTranslationText(adverbial, kAdverbialTranslationField, outcome);
}

}  // namespace

bool ContainsSingleByteCharacter(std::u16string_view text) {
    const std::string bytes = ConvertWideToNarrow(std::u16string(text), kCodePage932);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!IsDBCSLeadByte(static_cast<unsigned char>(bytes[i])) || i + 1 == bytes.size()) return true;
        ++i;
    }
    return false;
}

bool ContainsDoubleByteCharacter(std::u16string_view text) {
    const std::string bytes = ConvertWideToNarrow(std::u16string(text), kCodePage932);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (IsDBCSLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) return true;
    return false;
}

bool ContainsHalfWidthKatakana(std::u16string_view text) {
    const std::string bytes = ConvertWideToNarrow(std::u16string(text), kCodePage932);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (IsDBCSLeadByte(b)) {
            ++i;
            continue;
        }
        if (b >= 0xA1 && b <= 0xDF) return true;
    }
    return false;
}

bool ContainsForbiddenCharacter(std::u16string_view text) {
    return text.find_first_of(kForbidden) != std::u16string_view::npos;
}

bool CheckTranslationText(std::u16string_view text, const FieldNames& f, CheckOutcome& outcome) {
    auto fail = [&](std::u16string_view english, std::u16string_view japanese, std::u16string_view spanish) {
        return FailWith(outcome, 10, Fill(english, f.english), Fill(japanese, f.japanese), Fill(spanish, f.spanish));
    };
    if (text.empty())
        return fail(u"The %s field cannot be empty.", u"%sフィールドには、必ず入力が必要です。",
                    u"The %s field cannot be empty.");
    if (text.size() > kMaxTranslationLength) {
        constexpr std::u16string_view english = u"The %s field is too long. (Limit number of characters is 131.)";
        return fail(english, u"%sが長すぎます。半角131文字までです。", english);
    }
    if (ContainsHalfWidthKatakana(text)) {
        constexpr std::u16string_view english = u"The entry cannot be saved when the %s contains 1-byte KATAKANA.";
        return fail(english, u"%sに半角カタカナ文字が含まれています。", english);
    }
    if (ContainsDoubleByteCharacter(text))
        return fail(u"Double byte characters cannot be used in %s", u"%sには全角文字は使用できません。",
                    u"No se pueden utilizar caracteres de doble byte en %s");
    if (ContainsForbiddenCharacter(text)) {
        constexpr std::u16string_view english = u"The %s field contained invalid characters. ({}()/\\;)";
        return fail(english, u"%sに不正な文字が含まれています。「{}()/\\;」は使用できません。", english);
    }
    if (HasOverlongWord(text)) {
        constexpr std::u16string_view english = u"The %s field is too long. (Limit number of characters is 39 par word.)";
        return fail(english, u"%sに長すぎる単語が含まれています。各単語は半角39文字までです。", english);
    }
    return true;
}

bool ReportDuplicateEntry(CheckOutcome& outcome) {
    return FailWith(outcome, 21, u"Duplicate Entry.", u"辞書の中にすでに同じエントリが登録されています。",
                    u"Duplicate Entry.");
}

bool ReportDuplicateCheckFailure(CheckOutcome& outcome) {
    return FailWith(outcome, 21, u"Unknown Error in Duplicate Check.", u"重複エントリチェック中に異常が発生しました。",
                    u"Unknown Error in Duplicate Check.");
}

bool ValidateJEUserEntry(IDispatch* entry, IDictionaryBrowsing_JEUDEditorHelper* helper, CheckOutcome& outcome) {
    outcome.whichInflection.clear();
    outcome.miscData.clear();
    outcome.messages.clear();
    EntryReader reader(entry, helper);
    std::u16string headword = reader.Headword();
    if (headword.empty()) return Fail(outcome, 162, 21);
    if (ContainsSingleByteCharacter(headword)) return Fail(outcome, 126, 21);
    if (headword.size() > kMaxHeadwordLength) {
        constexpr std::u16string_view english =
            u"The Japanese field is too long. (Limit number of Japanese characters is 39.)";
        return FailWith(outcome, 21, english, u"日本語が長すぎます。全角39文字までです。", english);
    }
    const std::u16string pos = reader.PartOfSpeech();
    bool passed = false;
    if (pos == u"Noun" || pos == u"ProperNoun") {
        passed = CheckAttribute(reader, headword, pos, pos == u"Noun" ? u"意味" : u"種類", outcome) &&
                 CheckTranslation(reader, 0, kPlainField, outcome);
    } else if (pos == u"SahenNoun") {
        passed = CheckAttribute(reader, headword, pos, u"意味", outcome) &&
                 CheckTranslation(reader, 0, kNounTranslationField, outcome) &&
                 CheckTranslation(reader, 1, kVerbTranslationField, outcome);
    } else if (pos == u"Verb") {
        passed = CheckVerb(reader, headword, outcome) && CheckTranslation(reader, 0, kPlainField, outcome);
    } else if (pos == u"Adjective") {
        passed = CheckAdjective(headword, outcome) && CheckAdjectiveTranslations(reader, outcome);
    } else if (pos == u"Nominal Adjective") {
        passed = CheckNominalAdjective(reader, headword, outcome) && CheckAdjectiveTranslations(reader, outcome);
    } else if (pos == u"Adverb" || pos == u"Determiner" || pos == u"Counting Suffix") {
        passed = CheckTranslation(reader, 0, kPlainField, outcome);
    } else if (pos == u"Function") {
        passed = CheckAttribute(reader, headword, pos, u"修飾", outcome) &&
                 CheckTranslation(reader, 0, kPlainField, outcome);
    } else {
        return Fail(outcome, 154, 1);
    }
    if (!passed) return false;
    if (IsIn(reader.ValidPOS(headword), pos)) return true;
    constexpr std::u16string_view message = u"品詞にふさわしい日本語見出しではありません。";
    return FailWith(outcome, 21, message, message, message);
}

}  // namespace pennaro::je::browse
