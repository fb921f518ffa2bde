// The checks of J-to-E user entries, the details of their reports and the
// entry editor's tables, with the library's answers for the word scripted.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "engine/common/StringListFromVariant.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/je/browse/EntryAttributeTables.h"
#include "engine/je/browse/LookupResultEntries.h"
#include "engine/je/browse/UserEntryChecks.h"
#include "engine/je/browse/ValidationErrorDetails.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/Variant.h"

namespace pennaro::je::browse {
namespace {

using ::pennaro::testing::MakeObject;
using Names = std::vector<std::u16string>;

// The editor helper with the library's two answers scripted: every part of
// speech, and the subtypes of the editor's tables.
class ScriptedHelper : public CComObjectRootEx<CComMultiThreadModel>,
                       public IDispatchImpl<ScriptedHelper, IDictionaryBrowsing_JEUDEditorHelper> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<ScriptedHelper, IDictionaryBrowsing_JEUDEditorHelper>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    // The checks are expected to manage with get_ValidSourcePOS and get_ValidSourceSubPOS alone.
    // The rest answer E_NOTIMPL, so a check that started to depend on one of them would get a
    // failure and not a made-up value.
    HRESULT get_TranslationPreferencesObject(IDispatch**) override { return E_NOTIMPL; }
    HRESULT get_DictionaryBrowsingSchema(IDispatch**) override { return E_NOTIMPL; }
    HRESULT get_SourceAttrNames(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_SourceAttrValues(BSTR, BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_SourceAttrDefaultValue(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT get_TranslationPOSNames(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_TranslationAttrNames(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_TranslationAttrValues(BSTR, BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_TranslationAttrDefaultValue(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT get_SourceAttributeForUI(BSTR, BSTR, BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT get_TranslationAttributeForUI(BSTR, BSTR, BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
    // The word is ignored: each headword gets the same list, whatever pos holds at the time of the
    // call. That lets a test change the library's opinion between two validations by assigning to
    // pos.
    HRESULT get_ValidSourcePOS(BSTR, VARIANT* names) override {
        MakeBstrArrayVariant(pos.data(), pos.size(), names);
        return S_OK;
    }
    // Only the part of speech decides the answer. SahenNoun shares the 意味 values of Noun, and a
    // part of speech without a branch, such as Adjective, leaves the list empty, so the call still
    // succeeds with an array of no elements.
    HRESULT get_ValidSourceSubPOS(BSTR, BSTR srcPOS, VARIANT* names) override {
        // The text is copied into a string of its own so that it can be compared with the literals
        // below by value.
        const std::u16string p(BstrView(srcPOS));
        Names list;
        if (p == u"Verb") list = verbClasses;
        else if (p == u"Noun" || p == u"SahenNoun") list = SourceAttrValues(u"Noun", u"意味");
        else if (p == u"ProperNoun") list = SourceAttrValues(u"ProperNoun", u"種類");
        else if (p == u"Function") list = SourceAttrValues(u"Function", u"修飾");
        MakeBstrArrayVariant(list.data(), list.size(), names);
        return S_OK;
    }
    // These are the names the table rows may use and still pass. The spelling is exact: "noun" and
    // "Prefix" are absent, and the rows using them expect a failure.
    Names pos = {u"Noun",      u"ProperNoun",        u"Verb",   u"SahenNoun",       u"Adjective",
                 u"Nominal Adjective", u"Adverb", u"Determiner", u"Counting Suffix", u"Function"};
    // These four are the same classes the editor's table gives for the 種類 of Verb, though in
    // another order. An empty class is not among them, which is why the 書く row without attributes
    // fails.
    Names verbClasses = {u"五段", u"一段", u"サ変", u"カ変"};
};

// One user entry in plain values, written as a braced row in the tables. The order of the fields
// matters, because the rows initialise them by position.
struct EntrySpec {
    std::u16string headword;
    std::u16string pos;  // English
    // Attribute name to value. Being a map, it hands the attributes to the entry sorted by name,
    // not in the order written, and holds a name once.
    std::map<std::u16string, std::u16string> attributes;
    Names translations;
};

// Builds the entry the way a client would fill it in: the headword goes in with the record, and
// the rest is set through the entry's two interfaces. The interface pointers are used unchecked,
// so this suits only entries made by CreateUDEntry.
ComPtr<IDispatch> MakeEntry(const EntrySpec& spec) {
    DictionaryLookupResult record;
    record.dictionary = u"file:///U.MQUJE";
    record.headword = spec.headword;
    ComPtr<IDispatch> entry;
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns the entry.
    EXPECT_EQ(CreateUDEntry(record, &entry), S_OK);
    ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
    entry->QueryInterface(IidOf<IDictionaryLookupResultEntry_UDEntry>(), user.AsOutVoid());
    user->put_SourcePartOfSpeech(Bstr(spec.pos).Get());
    ComPtr<IDivedezDictionaryLookupResultEntry> vendor;
    entry->QueryInterface(IidOf<IDivedezDictionaryLookupResultEntry>(), vendor.AsOutVoid());
    for (const auto& [name, value] : spec.attributes) vendor->put_SourceAttribute(Bstr(name).Get(), Bstr(value).Get());
    // Translations are numbered from zero in the order of the row. With an empty list nothing is
    // put, which is how the "cannot be empty" case for English is made.
    for (std::size_t i = 0; i < spec.translations.size(); ++i)
        vendor->put_TranslationTranslation(static_cast<LONG>(i), Bstr(spec.translations[i]).Get());
    return entry;
}

std::u16string MessageIn(const CheckOutcome& outcome, std::u16string_view language) {
    for (const auto& [name, message] : outcome.messages)
        if (name == language) return message;
    return u"<none>";
}

// The two 五段 texts differ only in their opening. 書, which has no ending at all, gets this one,
// while 書け, which has a stem but a wrong ending, gets the next.
const std::u16string kGodanForm = u"日本語が不正です。五段活用動詞は、語幹＋語尾「う・く・ぐ・す・つ・ぬ・ぶ・む・る」を取ります。";
const std::u16string kGodanEnding =
    u"日本語の語尾が不正です。五段活用動詞は、語幹＋語尾「う・く・ぐ・す・つ・ぬ・ぶ・む・る」を取ります。";
// 食ぱる gets this because ぱ lies in neither the い nor the え row. 食べる passes, and so does 見る, where a
// kanji stands before る.
const std::u16string kIchidanStem =
    u"日本語の語幹が不正です。一段活用動詞は「い」段または「え」段で終わる語幹＋語尾「る」を取ります。";
// タベる gets this although ベ has the right vowel, so the kind of character is reported and not the
// row of the syllable.
const std::u16string kIchidanKatakana = u"日本語の語幹が不正です。一段活用動詞の語幹の最後にカタカナは許されません。";
// The row for this one uses a full-width Ａ. A half-width letter in the headword is already refused
// with code 126, as in 机a.
const std::u16string kIchidanLetter =
    u"日本語の語幹が不正です。一段活用動詞の語幹の最後にアルファベット、数字は許されません。";
// A stem is needed before くる, so くる alone gets this and やってくる passes. Written with the kanji, 来る
// passes as it stands.
const std::u16string kKahenForm = u"日本語が不正です。カ行変格活用動詞は、語幹＋語尾「くる・来る」を取ります。";
// する alone gets this for want of a stem, while 勉強する passes.
const std::u16string kSahenForm = u"日本語が不正です。サ行変格活用動詞は、語幹＋語尾「する」を取ります。";
// Covers both a value outside the library's list, such as 机 for the 意味 of a noun, and a missing
// value where the list requires one, such as a proper noun without 種類.
const std::u16string kAttribute = u"日本語見出しにふさわしい属性が設定されていません。";
const std::u16string kNotForPOS = u"品詞にふさわしい日本語見出しではありません。";

// Makes texts of an exact length for the limits. "ab " 43 times plus "ab" is 43 * 3 + 2 = 131
// characters and passes, while 44 times is 132 and fails.
std::u16string Repeat(std::u16string_view unit, std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// Each row is validated on its own against one helper. Rows on either side of a limit are paired,
// such as 39 and 40 characters, so that a limit moved by one breaks a row. The 131 letters in one
// word are within the total length and fail only for the length of the word.
TEST(JeUserEntryChecks, EveryRuleInItsOrder) {
    const Names desk = {u"desk"};
    const struct {
        EntrySpec entry;
        // In these rows 162 goes with an empty headword, 126 with half-width characters in it and
        // 154 with a part of speech outside the list. Failures that carry a text of their own
        // share 199.
        LONG code;  // 0: passes
        // The field blamed: 21 in the rows that fault the headword or its attributes, 1 for the
        // part of speech and 10 for the translations.
        LONG field;
        std::u16string japanese;  // the Japanese message ("" for none)
    } rows[] = {
        {{u"", u"Noun", {}, desk}, 162, 21, u"<none>"},
        {{u"机a", u"Noun", {}, desk}, 126, 21, u"<none>"},
        {{u"机ｱ", u"Noun", {}, desk}, 126, 21, u"<none>"},
        {{Repeat(u"机", 39), u"Noun", {}, desk}, 0, 0, u""},
        {{Repeat(u"机", 40), u"Noun", {}, desk}, 199, 21, u"日本語が長すぎます。全角39文字までです。"},
        {{u"机", u"noun", {}, desk}, 154, 1, u"<none>"},
        {{u"机", u"Prefix", {}, desk}, 154, 1, u"<none>"},
        {{u"机", u"Noun", {{u"意味", u"物"}}, desk}, 0, 0, u""},
        {{u"机", u"Noun", {{u"意味", u"机"}}, desk}, 199, 21, kAttribute},
        {{u"太郎", u"ProperNoun", {{u"種類", u"名"}}, {u"Taro"}}, 0, 0, u""},
        {{u"太郎", u"ProperNoun", {}, {u"Taro"}}, 199, 21, kAttribute},
        {{u"書く", u"Verb", {{u"種類", u"五段"}}, {u"write"}}, 0, 0, u""},
        {{u"書", u"Verb", {{u"種類", u"五段"}}, {u"write"}}, 199, 21, kGodanForm},
        {{u"書け", u"Verb", {{u"種類", u"五段"}}, {u"write"}}, 199, 21, kGodanEnding},
        {{u"食べる", u"Verb", {{u"種類", u"一段"}}, {u"eat"}}, 0, 0, u""},
        {{u"食ぱる", u"Verb", {{u"種類", u"一段"}}, {u"eat"}}, 199, 21, kIchidanStem},
        {{u"タベる", u"Verb", {{u"種類", u"一段"}}, {u"eat"}}, 199, 21, kIchidanKatakana},
        {{u"Ａる", u"Verb", {{u"種類", u"一段"}}, {u"eat"}}, 199, 21, kIchidanLetter},
        {{u"見る", u"Verb", {{u"種類", u"一段"}}, {u"see"}}, 0, 0, u""},
        {{u"来る", u"Verb", {{u"種類", u"カ変"}}, {u"come"}}, 0, 0, u""},
        {{u"くる", u"Verb", {{u"種類", u"カ変"}}, {u"come"}}, 199, 21, kKahenForm},
        {{u"やってくる", u"Verb", {{u"種類", u"カ変"}}, {u"come along"}}, 0, 0, u""},
        {{u"する", u"Verb", {{u"種類", u"サ変"}}, {u"do"}}, 199, 21, kSahenForm},
        {{u"勉強する", u"Verb", {{u"種類", u"サ変"}}, {u"study"}}, 0, 0, u""},
        // An empty class passes the form rules, then needs the library's word.
        {{u"書く", u"Verb", {}, {u"write"}}, 199, 21, kAttribute},
        {{u"高い", u"Adjective", {}, {u"high"}}, 0, 0, u""},
        {{u"高", u"Adjective", {}, {u"high"}}, 199, 21, u"日本語が不正です。形容詞は、語幹＋語尾「い」を取ります。"},
        {{u"高う", u"Adjective", {}, {u"high"}}, 199, 21, u"日本語の語尾が不正です。形容詞は、語幹＋語尾「い」を取ります。"},
        {{u"高い", u"Adjective", {}, {u"high", u"highly"}}, 0, 0, u""},
        {{u"静かだ", u"Nominal Adjective", {}, {u"quiet"}}, 0, 0, u""},
        {{u"静かに", u"Nominal Adjective", {}, {u"quiet"}}, 199, 21,
         u"日本語の語尾が不正です。形容動詞は、語幹＋語尾「だ」を取ります。"},
        {{u"勉強", u"SahenNoun", {}, {u"study", u"study"}}, 0, 0, u""},
        {{u"勉強", u"SahenNoun", {}, {u"study"}}, 199, 10, u"動詞の英語フィールドには、必ず入力が必要です。"},
        {{u"とても", u"Adverb", {}, {u"very"}}, 0, 0, u""},
        {{u"の", u"Function", {{u"修飾", u"名詞名詞"}}, {u"of"}}, 0, 0, u""},
        {{u"の", u"Function", {}, {u"of"}}, 199, 21, kAttribute},
        // Translations.
        {{u"机", u"Noun", {}, {}}, 199, 10, u"英語フィールドには、必ず入力が必要です。"},
        {{u"机", u"Noun", {}, {Repeat(u"a", 131)}}, 199, 10, u"英語に長すぎる単語が含まれています。各単語は半角39文字までです。"},
        {{u"机", u"Noun", {}, {Repeat(u"ab ", 43) + u"ab"}}, 0, 0, u""},
        {{u"机", u"Noun", {}, {Repeat(u"ab ", 44)}}, 199, 10, u"英語が長すぎます。半角131文字までです。"},
        {{u"机", u"Noun", {}, {u"desk ﾃﾞｽｸ"}}, 199, 10, u"英語に半角カタカナ文字が含まれています。"},
        {{u"机", u"Noun", {}, {u"desk 机"}}, 199, 10, u"英語には全角文字は使用できません。"},
        {{u"机", u"Noun", {}, {u"a(b)"}}, 199, 10, u"英語に不正な文字が含まれています。「{}()/\\;」は使用できません。"},
        {{u"机", u"Noun", {}, {Repeat(u"a", 39)}}, 0, 0, u""},
        {{u"机", u"Noun", {}, {Repeat(u"a", 40)}}, 199, 10, u"英語に長すぎる単語が含まれています。各単語は半角39文字までです。"},
    };
    // One helper serves all the rows, which works because this test never changes its lists.
    auto helper = MakeObject<ScriptedHelper>();
    for (const auto& row : rows) {
        const ComPtr<IDispatch> entry = MakeEntry(row.entry);
        CheckOutcome outcome;
        const bool passed = ValidateJEUserEntry(entry.Get(), helper.Get(), outcome);
        // The row's index from zero, worked out from its address, so a failure names its row.
        // Inserting a row shifts the numbers after it.
        const auto at = "row " + std::to_string(&row - rows);
        EXPECT_EQ(passed, row.code == 0) << at;
        // For a passing row the contents of the outcome are left unchecked; only the returned
        // value counts.
        if (row.code == 0) continue;
        EXPECT_EQ(outcome.severity, 3) << at;
        EXPECT_EQ(outcome.errorCode, row.code) << at;
        EXPECT_EQ(outcome.fieldCode, row.field) << at;
        EXPECT_EQ(MessageIn(outcome, u"Japanese"), row.japanese) << at;
        // Code 199 comes with a message in each of three languages, the other codes with none.
        EXPECT_EQ(outcome.messages.size(), row.code == 199 ? 3u : 0u) << at;
    }
}

// The table above looks at the Japanese text only. Here the other languages are read, along with
// the cases that need the entry afterwards or a changed helper.
TEST(JeUserEntryChecks, MessagesInEachLanguageAndTheRewrittenNominalAdjective) {
    auto helper = MakeObject<ScriptedHelper>();
    CheckOutcome outcome;
    ASSERT_FALSE(ValidateJEUserEntry(MakeEntry({u"机", u"Noun", {}, {}}).Get(), helper.Get(), outcome));
    // Compares the whole list, so the order of the languages counts as well. The Spanish slot
    // holds the English sentence for this failure, whereas the next one has a Spanish text of its
    // own.
    EXPECT_EQ(outcome.messages, (UILanguageMessages{{u"English", u"The English field cannot be empty."},
                                                    {u"Japanese", u"英語フィールドには、必ず入力が必要です。"},
                                                    {u"Spanish", u"The English field cannot be empty."}}));
    // The same outcome is used again. MessageIn takes the first match, so this passes only if the
    // earlier messages have been replaced and not added to.
    ASSERT_FALSE(ValidateJEUserEntry(MakeEntry({u"机", u"Noun", {}, {u"desk 机"}}).Get(), helper.Get(), outcome));
    EXPECT_EQ(MessageIn(outcome, u"Spanish"), u"No se pueden utilizar caracteres de doble byte en English");
    ASSERT_FALSE(ValidateJEUserEntry(MakeEntry({u"書", u"Verb", {{u"種類", u"五段"}}, {u"x"}}).Get(), helper.Get(),
                                     outcome));
    // The English text is general where the Japanese one for the same failure explains the form of
    // the verb.
    EXPECT_EQ(MessageIn(outcome, u"English"), u"The Japanese field is invalid.");

    // The entry is kept in a variable because its record is read after the validation, which may
    // change it.
    const ComPtr<IDispatch> quiet = MakeEntry({u"静かな", u"Nominal Adjective", {}, {u"quiet"}});
    ASSERT_TRUE(ValidateJEUserEntry(quiet.Get(), helper.Get(), outcome));
    // A headword ending in な is accepted and rewritten to the form in だ. The table's 静かに is
    // refused instead.
    EXPECT_EQ(GetEntryVendorRecord(quiet.Get()).headword, u"静かだ");

    // The library does not take the word for this part of speech.
    helper->pos = {u"Verb"};
    // Noun is now missing from the scripted list and gives 199, unlike "noun" and "Prefix", which
    // give 154 in the table.
    ASSERT_FALSE(ValidateJEUserEntry(MakeEntry({u"机", u"Noun", {}, {u"desk"}}).Get(), helper.Get(), outcome));
    EXPECT_EQ(outcome.errorCode, 199);
    // The English slot carries the Japanese sentence for this failure, so the comparison with a
    // Japanese text is intended.
    EXPECT_EQ(MessageIn(outcome, u"English"), kNotForPOS);
    // An entry without the user faces is an interface failure.
    DictionaryLookupResult record;
    ComPtr<IDispatch> single;
    ASSERT_EQ(CreateSingleEntry(record, &single), S_OK);
    // The failure leaves as a thrown long and not as a false return, so callers have to be ready
    // for both.
    EXPECT_THROW(ValidateJEUserEntry(single.Get(), helper.Get(), outcome), long);
}

// Follows one report from the helper to the sink, then reads back the details object that travels
// as its first argument.
TEST(JeUserEntryChecks, ValidationDetailsFallBackToEnglish) {
    auto sink = MakeObject<::pennaro::testing::RecordingErrorSink>();
    DictionaryLookupResult record;
    ComPtr<IDispatch> entry;
    ASSERT_EQ(CreateUDEntry(record, &entry), S_OK);
    UDErrorHelper helper(static_cast<ITranslationError*>(sink.Get()));
    // English is given twice on purpose: the checks below expect the later text to win.
    ASSERT_EQ(helper.LogUDError(3, 199, 21, u"", u"", entry.Get(), nullptr,
                                {{u"English", u"first"}, {u"Japanese", u"日本"}, {u"English", u"later"}}),
              S_OK);
    // ASSERT, because the lines below index the first report and would read past the end of an
    // empty list.
    ASSERT_EQ(sink->logged.size(), 1u);
    EXPECT_EQ(sink->logged[0].summary, u"日本") << "code 199 reads the Japanese message";
    ASSERT_EQ(sink->logged[0].args[0].vt, VT_DISPATCH);
    ComPtr<IUDValidationErrorDetails2> details;
    ASSERT_EQ(sink->logged[0].args[0].pdispVal->QueryInterface(IID_IUDValidationErrorDetails2, details.AsOutVoid()),
              S_OK);
    // Returns a copy of the text, since the Bstr that owns it ends with the call.
    auto message = [&](std::u16string_view language) {
        Bstr text;
        EXPECT_EQ(details->get_UILanguageMessage(Bstr(language).Get(), &text), S_OK);
        return std::u16string(text.View());
    };
    // Spanish was never given and falls back to English, as does an empty language name. Japanese
    // was given and is answered as it is.
    EXPECT_EQ(message(u"Spanish"), u"later");
    EXPECT_EQ(message(u""), u"later");
    EXPECT_EQ(message(u"Japanese"), u"日本");
    LONG field = 0;
    ASSERT_EQ(details->get_FieldCode(&field), S_OK);
    EXPECT_EQ(field, 21);
    ComPtr<IDispatch> which;
    ASSERT_EQ(details->get_WhichEntry(&which), S_OK);
    EXPECT_EQ(which.Get(), entry.Get());
    // The entry can be cleared: a null is accepted, and the getter then succeeds with a null. The
    // pointer still held the entry from the read before, so the last check shows that the getter
    // overwrote it.
    ASSERT_EQ(details->put_WhichEntry(nullptr), S_OK);
    ASSERT_EQ(details->get_WhichEntry(&which), S_OK);
    EXPECT_FALSE(which);

    // With no messages at all there is no English to fall back to, and the answer is an empty text
    // with S_OK, not an error.
    auto empty = MakeObject<MySimpleUDValidationErrorDetails>();
    Bstr none;
    ASSERT_EQ(empty->get_UILanguageMessage(Bstr(u"English").Get(), &none), S_OK);
    EXPECT_EQ(none.View(), u"");
    // A client without ITranslationError hears nothing.
    UDErrorHelper nobody(entry.Get());
    // The entry stands in as a client that is no error sink. Reporting to it counts as success, so
    // callers need not check for a listener first.
    EXPECT_EQ(nobody.LogUDError(3, 199, 21, u"", u"", entry.Get()), S_OK);
}

TEST(JeEntryEditorTables, AttributesValuesAndDefaults) {
    // An unknown name gives a list of one empty string, not an empty list. Names are matched by
    // case, so "noun" is unknown among the source parts of speech, though it is a known one on the
    // translation side.
    EXPECT_EQ(SourceAttrNames(u"noun"), Names{u""});
    EXPECT_EQ(SourceAttrNames(u"Function"), (Names{u"登録", u"修飾"}));
    EXPECT_EQ(SourceAttrValues(u"Noun", u"種類"), Names{u""});
    EXPECT_EQ(SourceAttrValues(u"Verb", u"種類"), (Names{u"五段", u"一段", u"カ変", u"サ変"}));
    // A verb has classes to choose from but no default, while a proper noun starts as 姓.
    EXPECT_EQ(SourceAttrDefaultValue(u"Verb", u"種類"), u"");
    EXPECT_EQ(SourceAttrDefaultValue(u"ProperNoun", u"種類"), u"姓");
    EXPECT_EQ(SourceAttrDefaultValue(u"Noun", u"可能"), u"不可");
    EXPECT_EQ(TranslationPOSNamesFor(u"Determiner"), (Names{u"adjective", u"det"}));
    EXPECT_EQ(TranslationPOSNamesFor(u"Prefix"), Names{u""});
    EXPECT_EQ(TranslationAttrNames(u"det"), Names{u""});
    // The leading empty string is one of the values, so leaving the attribute unset is a choice of
    // its own.
    EXPECT_EQ(TranslationAttrValues(u"adverb", u"修飾"), (Names{u"", u"文頭", u"主語後", u"文末"}));
    EXPECT_EQ(TranslationAttrDefaultValue(u"adjective", u"修飾"), u"前置");
    EXPECT_EQ(TranslationAttrDefaultValue(u"noun", u"修飾"), u"");
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit, so "4 5" gives 4. No digits give 0, a full-width ３ does not count as a digit, and numbers
// too large for an int stop at its limits.
TEST(JeEntryEditorTables, TheNumberAValueBeginsWith) {
    const struct {
        std::u16string_view text;
        int number;
    } rows[] = {
        {u"", 0},
        {u"abc", 0},
        {u"12", 12},
        {u" \t3", 3},
        {u"+7", 7},
        {u"-2x", -2},
        {u"4 5", 4},
        {u"３", 0},
        {u"99999999999", INT_MAX},
        {u"-99999999999", INT_MIN},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LeadingNumber(row.text), row.number) << "row " << (&row - rows);
}

// What is shown may depend on the part of speech, the attribute, the stored value and, for 活用語,
// the translation's own text.
TEST(JeEntryEditorTables, StoredValuesAsTheUserSeesThem) {
    EXPECT_EQ(SourceAttributeForUI(u"Nominal Adjective", u"種類", u""), u"ダ型");
    EXPECT_EQ(SourceAttributeForUI(u"Adverb", u"種類", u""), u"程度を表さない");
    EXPECT_EQ(SourceAttributeForUI(u"Noun", u"意味", u""), u"自動推定");
    EXPECT_EQ(SourceAttributeForUI(u"Noun", u"意味", u"物"), u"物");
    // The doubled blank matters. The leading blanks are not counted, but the two in the middle
    // enclose an empty word, so 1 is "look", 2 is empty and 3 is "after".
    const std::u16string look = u"  look  after  ";
    // For 活用語, a value of 9 lies past the last word and an empty value names none; both show the
    // last word, "after". Values with a slash spell out the forms: "/went/gone" shows both, but
    // "/went" alone lacks the second and shows as 規則変化.
    const struct {
        std::u16string text, pos, name, value, shown;
    } rows[] = {
        {look, u"verb", u"活用語", u"", u"after"},      {look, u"verb", u"活用語", u"1", u"look"},
        {look, u"verb", u"活用語", u"2", u""},          {look, u"verb", u"活用語", u"3", u"after"},
        {look, u"verb", u"活用語", u"9", u"after"},     {u"  ", u"verb", u"活用語", u"1", u"自動推定"},
        {u"", u"noun", u"複数形", u"/", u""},           {u"", u"noun", u"複数形", u"/children", u"children"},
        {u"", u"noun", u"複数形", u"IES", u"規則変化"},  {u"", u"noun", u"複数形", u"U", u"単複同形"},
        {u"", u"adjective", u"修飾", u"", u"自動推定"},  {u"", u"adverb", u"修飾", u"", u"前置"},
        {u"", u"noun", u"発音", u"X", u"子音"},         {u"", u"noun", u"発音", u"V", u"母音"},
        {u"", u"noun", u"発音", u"", u"自動推定"},       {u"", u"verb", u"過過分", u"/went/gone", u"went, gone"},
        {u"", u"verb", u"過過分", u"/went", u"規則変化"}, {u"", u"adjective", u"比較", u"/better/best", u"better, best"},
        {u"", u"adjective", u"比較", u"M", u"more / most"}, {u"", u"verb", u"三単現", u"/has", u"has"},
        {u"", u"verb", u"現在分", u"KING", u"規則変化"}, {u"", u"noun", u"冠詞", u"THE", u"常に the"},
        {u"", u"noun", u"所有格", u"", u"自動推定"},     {u"", u"verb", u"副詞辞", u"", u"なし"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TranslationAttributeForUI(row.text, row.pos, row.name, row.value), row.shown)
            << "row " << (&row - rows);
}

}  // namespace
}  // namespace pennaro::je::browse
