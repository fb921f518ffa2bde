// The engine's side services over the bundled data: the undefined-word
// scan, the part-of-speech settings and names, the token information and
// the browsing finder's placeholder; failures leave the core's lock free.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/StringProducer.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/TokenDetector.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"
#include "engine/ej/server/POSSettingRegistry.h"
#include "engine/ej/server/TokenInfo.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/tests/EngineOverDataTest.h"
#include "engine/ej/service/LocalPreferences.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

namespace pennaro::testing {
namespace {

// A loader that fails the way a core step fails, after checking that it
// runs under the lock.
std::shared_ptr<const CoreTables> FailingCoreStep() {
    EXPECT_FALSE(LockIsFree());
    throw HRESULT{E_ACCESSDENIED};
}

std::vector<LONG> Numbers(const VARIANT& v) {
    std::vector<LONG> out;
    const ULONGLONG count = SafeArrayElementCount(v.parray);
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        LONG value = 0;
        EXPECT_EQ(SafeArrayGetElement(v.parray, &i, &value), S_OK);
        out.push_back(value);
    }
    return out;
}

std::vector<std::u16string> Texts(const VARIANT& v) {
    std::vector<std::u16string> out;
    const ULONGLONG count = SafeArrayElementCount(v.parray);
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        if ((v.vt & ~VT_ARRAY) == VT_BSTR) {
            BSTR text = nullptr;
            EXPECT_EQ(SafeArrayGetElement(v.parray, &i, &text), S_OK);
            out.emplace_back(text ? BstrView(text) : std::u16string_view());
            SysFreeString(text);
        } else {
            Variant element;
            EXPECT_EQ(SafeArrayGetElement(v.parray, &i, static_cast<VARIANT*>(&element)), S_OK);
            EXPECT_EQ(element.vt, VT_BSTR);
            out.emplace_back(element.bstrVal ? BstrView(element.bstrVal) : std::u16string_view());
        }
    }
    return out;
}

// Settings as the three arrays a client passes.
struct Settings {
    Variant starts, lengths, names;
    Settings(const std::vector<UINT>& s, const std::vector<UINT>& l,
             const std::vector<std::u16string>& n, VARTYPE numberType = VT_UI4) {
        Fill(starts, numberType, s);
        Fill(lengths, numberType, l);
        names.vt = VT_ARRAY | VT_BSTR;
        names.parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(n.size()));
        for (LONG i = 0; i < static_cast<LONG>(n.size()); ++i) {
            Bstr text(n[static_cast<std::size_t>(i)].c_str());
            EXPECT_EQ(SafeArrayPutElement(names.parray, &i, text.Get()), S_OK);
        }
    }
    static void Fill(Variant& v, VARTYPE type, const std::vector<UINT>& values) {
        v.Clear();
        v.vt = static_cast<VARTYPE>(VT_ARRAY | type);
        v.parray = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
        for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
            UINT value = values[static_cast<std::size_t>(i)];
            EXPECT_EQ(SafeArrayPutElement(v.parray, &i, &value), S_OK);
        }
    }
};

struct Setting {
    LONG start;
    LONG length;
    std::u16string name;
    friend bool operator==(const Setting&, const Setting&) = default;
};

class SideServicesTest : public EngineOverDataTest {
protected:
    void SetUp() override {
        EngineOverDataTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(engine_->QueryInterface(IID_IScanForUndefinedWords, scan_.AsOutVoid()), S_OK);
        ASSERT_EQ(engine_->QueryInterface(IID_IPOSSettingRegistry, registry_.AsOutVoid()), S_OK);
        ASSERT_EQ(engine_->QueryInterface(IID_IFinePOSInfo, fine_.AsOutVoid()), S_OK);
        ASSERT_EQ(engine_->QueryInterface(IID_ITokenInfo, tokens_.AsOutVoid()), S_OK);
        ASSERT_EQ(engine_->get_Preferences(&preferences_), S_OK);
    }
    void TearDown() override {
        preferences_.Reset();
        scan_.Reset();
        registry_.Reset();
        fine_.Reset();
        tokens_.Reset();
        EngineOverDataTest::TearDown();
    }

    std::vector<Setting> Adjust(const std::u16string& sentence, Settings& settings) {
        Bstr text(sentence.c_str());
        EXPECT_EQ(registry_->AdjustPOSes(text.Get(), &settings.starts, &settings.lengths,
                                         &settings.names),
                  S_OK);
        EXPECT_EQ(settings.starts.vt, VT_ARRAY | VT_UI4);
        EXPECT_EQ(settings.lengths.vt, VT_ARRAY | VT_UI4);
        EXPECT_EQ(settings.names.vt, VT_ARRAY | VT_BSTR);
        const auto starts = Numbers(settings.starts);
        const auto lengths = Numbers(settings.lengths);
        const auto names = Texts(settings.names);
        EXPECT_EQ(starts.size(), names.size());
        EXPECT_EQ(lengths.size(), names.size());
        std::vector<Setting> out;
        for (std::size_t i = 0; i < names.size() && i < starts.size() && i < lengths.size(); ++i)
            out.push_back({starts[i], lengths[i], names[i]});
        return out;
    }

    ComPtr<IScanForUndefinedWords> scan_;
    ComPtr<IPOSSettingRegistry> registry_;
    ComPtr<IFinePOSInfo> fine_;
    ComPtr<ITokenInfo> tokens_;
    ComPtr<IDispatch> preferences_;
};

TEST_F(SideServicesTest, UndefinedWords) {
    const struct {
        std::vector<std::u16string> chunks;
        UINT offset;
        UINT length;
    } rows[] = {
        {{}, 0, 0},
        {{u""}, 0, 0},
        {{u"I read a book."}, 0, 0},
        {{u"I read a zorbliquax."}, 9, 10},
        // A CR LF counts two units.
        {{u"I read.\r\nA zorbliquax ran."}, 11, 10},
        {{u"I read.\r", u"\nA zorbliquax ran."}, 11, 10},
        {{u"I read.\nA zorbliquax ran."}, 10, 10},
    };
    for (const auto& row : rows) {
        auto source = Source(row.chunks);
        UINT offset = 99, length = 99;
        EXPECT_EQ(scan_->GetNextUndefinedWord(static_cast<ITranslationSource*>(source.Get()), &offset,
                                              &length, nullptr),
                  S_OK);
        EXPECT_EQ(offset, row.offset);
        EXPECT_EQ(length, row.length);
    }
    UINT offset = 0, length = 0;
    EXPECT_EQ(scan_->GetNextUndefinedWord(nullptr, &offset, &length, nullptr), E_INVALIDARG);
}

TEST_F(SideServicesTest, AFailingReadLeavesTheLockFree) {
    auto source = Source({});
    source->failure = E_ACCESSDENIED;
    UINT offset = 5, length = 6;
    EXPECT_EQ(scan_->GetNextUndefinedWord(static_cast<ITranslationSource*>(source.Get()), &offset,
                                          &length, nullptr),
              E_ACCESSDENIED);
    EXPECT_TRUE(LockIsFree());
    EXPECT_EQ(offset, 5u);
    EXPECT_EQ(length, 6u);
}

TEST_F(SideServicesTest, AThrowingCoreStepLeavesTheLockFree) {
    Variant ids, texts;
    Bstr text(u"I read a book.");
    EXPECT_EQ(EngineTokens(preferences_.Get(), text.Get(), &ids, &texts, FailingCoreStep),
              E_ACCESSDENIED);
    EXPECT_TRUE(LockIsFree());
    EXPECT_EQ(ids.vt, VT_EMPTY);

    Settings settings({9}, {4}, {u"Noun"});
    SAFEARRAY* before = settings.starts.parray;
    EXPECT_EQ(AdjustPOSSettings([this] { return preferences_; }, text.Get(), &settings.starts,
                                &settings.lengths, &settings.names, FailingCoreStep),
              E_ACCESSDENIED);
    EXPECT_TRUE(LockIsFree());
    EXPECT_EQ(settings.starts.parray, before);
}

TEST_F(SideServicesTest, NoSpellingSuggestions) {
    Bstr word(u"wrod");
    Bstr empty(u"");
    for (BSTR asked : {word.Get(), empty.Get(), static_cast<BSTR>(nullptr)}) {
        Variant suggestions;
        EXPECT_EQ(scan_->GuessPossibleMisspellings(asked, &suggestions), S_OK);
        EXPECT_EQ(suggestions.vt, VT_ARRAY | VT_BSTR);
        EXPECT_EQ(SafeArrayGetDim(suggestions.parray), 1u);
        EXPECT_EQ(SafeArrayElementCount(suggestions.parray), 0u);
    }
}

TEST_F(SideServicesTest, SettableNamesInTableOrder) {
    Variant names;
    ASSERT_EQ(registry_->GetSettablePOSNames(&names), S_OK);
    ASSERT_EQ(names.vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(Texts(names),
              (std::vector<std::u16string>{u"Noun", u"Verb", u"Adjective", u"Adverb", u"Auxiliary",
                                           u"Conjunction", u"Group", u"Noun Phrase", u"Verb Phrase",
                                           u"Adjective Phrase", u"Adverb Phrase",
                                           u"Prepositional Phrase", u"Untranslated"}));
}

TEST_F(SideServicesTest, AdjustedSettings) {
    {
        Settings none({}, {}, {});
        EXPECT_TRUE(Adjust(u"I read a book.", none).empty());
    }
    {
        // "noun" is no name of the table (case counts): dropped.
        Settings settings({10, 2}, {2, 4}, {u"Noun", u"noun"});
        EXPECT_EQ(Adjust(u"I read a book.", settings), (std::vector<Setting>{{9, 4, u"Noun"}}));
    }
    {
        // Starts and lengths as VT_I4; the second setting overlaps the first
        // by part and is refused by the core.
        Settings settings({7, 3}, {6, 5}, {u"Noun Phrase", u"Verb Phrase"}, VT_I4);
        EXPECT_EQ(Adjust(u"I read a book.", settings),
                  (std::vector<Setting>{{7, 6, u"Noun Phrase"}}));
    }
    {
        // A phrase widened to whole words; a word setting inside it is kept.
        Settings settings({2, 4}, {4, 6}, {u"Verb", u"Noun Phrase"});
        EXPECT_EQ(Adjust(u"I read a book.", settings),
                  (std::vector<Setting>{{2, 4, u"Verb"}, {2, 11, u"Noun Phrase"}}));
    }
    {
        // Names as VARIANTs holding BSTRs.
        Settings settings({9}, {4}, {});
        settings.names.Clear();
        settings.names.vt = VT_ARRAY | VT_VARIANT;
        settings.names.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        LONG at = 0;
        Variant name(std::u16string_view(u"Noun"));
        ASSERT_EQ(SafeArrayPutElement(settings.names.parray, &at, &name), S_OK);
        EXPECT_EQ(Adjust(u"I read a book.", settings), (std::vector<Setting>{{9, 4, u"Noun"}}));
    }
}

TEST_F(SideServicesTest, BadSettingArraysAreRefusedAndKept) {
    Bstr text(u"I read a book.");
    auto refused = [&](Settings& settings) {
        const VARIANT starts = settings.starts, lengths = settings.lengths, names = settings.names;
        EXPECT_EQ(registry_->AdjustPOSes(text.Get(), &settings.starts, &settings.lengths,
                                         &settings.names),
                  E_INVALIDARG);
        EXPECT_EQ(settings.starts.vt, starts.vt);
        EXPECT_EQ(settings.starts.parray, starts.parray);
        EXPECT_EQ(settings.lengths.parray, lengths.parray);
        EXPECT_EQ(settings.names.parray, names.parray);
    };
    Settings unequal({1, 2}, {1, 2}, {u"Noun"});
    refused(unequal);
    Settings shortLengths({1, 2}, {1}, {u"Noun", u"Verb"});
    refused(shortLengths);
    Settings notNumbers({1}, {1}, {u"Noun"});
    notNumbers.starts.Clear();
    notNumbers.starts.vt = VT_ARRAY | VT_R8;
    notNumbers.starts.parray = SafeArrayCreateVector(VT_R8, 0, 1);
    refused(notNumbers);
    Settings notNames({1}, {1}, {u"Noun"});
    Settings::Fill(notNames.names, VT_UI4, {1});
    refused(notNames);
    Settings notArrays({1}, {1}, {u"Noun"});
    notArrays.starts.Clear();
    notArrays.starts.vt = VT_I4;
    refused(notArrays);
    Settings twoDimensions({}, {}, {});
    twoDimensions.starts.Clear();
    SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
    twoDimensions.starts.vt = VT_ARRAY | VT_UI4;
    twoDimensions.starts.parray = SafeArrayCreate(VT_UI4, 2, bounds);
    refused(twoDimensions);
}

TEST_F(SideServicesTest, HighLevelNames) {
    int auxiliary = -1, noun = -1, nameless = -1;
    for (int code = 0; code <= 60001 && (auxiliary < 0 || noun < 0 || nameless < 0); ++code) {
        if (*POSCodeName(code) == '\0') {
            if (nameless < 0) nameless = code;
            continue;
        }
        const int category = CoarseCategoryOfPOS(POSCodeToListIndex(code));
        if (category == kCoarseAuxiliary && auxiliary < 0) auxiliary = code;
        if (category == kCoarseNoun && noun < 0) noun = code;
    }
    ASSERT_GE(auxiliary, 0);
    ASSERT_GE(noun, 0);
    ASSERT_GE(nameless, 0);
    Bstr name;
    ASSERT_EQ(fine_->GetHighLevelPOSName(static_cast<UINT>(auxiliary), &name), S_OK);
    EXPECT_EQ(BstrView(name.Get()), u"MiscOther");
    ASSERT_EQ(fine_->GetHighLevelPOSName(static_cast<UINT>(noun), &name), S_OK);
    EXPECT_EQ(BstrView(name.Get()), u"Noun");
    for (UINT code : {static_cast<UINT>(nameless), 60002u, 0xFFFFFFFFu}) {
        BSTR untouched = nullptr;
        EXPECT_EQ(fine_->GetHighLevelPOSName(code, &untouched), E_INVALIDARG);
        EXPECT_EQ(untouched, nullptr);
    }
}

TEST_F(SideServicesTest, TokensOfNothingAreTwoEmptyArrays) {
    Bstr empty(u"");
    for (int engine = 0; engine < 2; ++engine) {
        for (BSTR text : {empty.Get(), static_cast<BSTR>(nullptr)}) {
            Variant ids, texts;
            EXPECT_EQ(engine ? tokens_->GetEngineTokens(preferences_.Get(), text, &ids, &texts)
                             : tokens_->GetSimpleTokens(text, &ids, &texts),
                      S_OK);
            EXPECT_EQ(ids.vt, VT_ARRAY | VT_I4);
            EXPECT_EQ(texts.vt, VT_ARRAY | VT_VARIANT);
            EXPECT_EQ(SafeArrayElementCount(ids.parray), 0u);
            EXPECT_EQ(SafeArrayElementCount(texts.parray), 0u);
        }
        Variant ids;
        EXPECT_EQ(engine ? tokens_->GetEngineTokens(preferences_.Get(), empty.Get(), &ids, nullptr)
                         : tokens_->GetSimpleTokens(empty.Get(), nullptr, &ids),
                  E_INVALIDARG);
    }
}

TEST_F(SideServicesTest, EngineTokensAreTheChainsTokens) {
    const std::u16string text = u"I read a book.";
    Variant ids, texts;
    Bstr asked(text.c_str());
    ASSERT_EQ(tokens_->GetEngineTokens(preferences_.Get(), asked.Get(), &ids, &texts), S_OK);

    // The chain's own tokens of the sentence, over the text as a string.
    std::vector<std::uint32_t> chainTypes;
    std::vector<std::u16string> chainTexts;
    {
        const DecorePrefs prefs = LocalPreferences(preferences_.Get(), nullptr, false).GetDecorePrefs();
        StringProducer source(nullptr, nullptr, text);
        DetectTokens(source, prefs, *ProgramFolderCoreTables(), chainTypes, chainTexts);
    }
    ASSERT_FALSE(chainTypes.empty());
    const std::vector<LONG> types = Numbers(ids);
    EXPECT_EQ(types, std::vector<LONG>(chainTypes.begin(), chainTypes.end()));
    EXPECT_EQ(Texts(texts), chainTexts);
    std::u16string joined;
    for (const std::u16string& t : chainTexts) joined += t;
    EXPECT_EQ(joined, text);
}

TEST_F(SideServicesTest, SimpleTokensCoverTheText) {
    const std::u16string text = u"\u3002\u300D \u6B21 It's 3.5 km.";
    Variant ids, texts;
    Bstr asked(text.c_str());
    ASSERT_EQ(tokens_->GetSimpleTokens(asked.Get(), &ids, &texts), S_OK);
    const std::vector<LONG> types = Numbers(ids);
    const std::vector<std::u16string> pieces = Texts(texts);
    ASSERT_EQ(types.size(), pieces.size());
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types[0], TokenType::EndOfSentence);
    EXPECT_EQ(pieces[0], u"\u3002\u300D ");
    std::u16string joined;
    for (const std::u16string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, text);
    for (LONG type : types) EXPECT_NE(type, TokenType::Eof);
}

TEST_F(SideServicesTest, BrowsingFinderMakesAManagerPerCall) {
    ComPtr<IDictionaryBrowsingFinder> finder;
    ASSERT_EQ(engine_->QueryInterface(IID_IDictionaryBrowsingFinder, finder.AsOutVoid()), S_OK);
    int marker = 0;
    IDispatch* result = reinterpret_cast<IDispatch*>(&marker);
    EXPECT_EQ(finder->GetDictionaryBrowsingInterface(nullptr, &result), E_INVALIDARG);
    EXPECT_EQ(finder->GetDictionaryBrowsingInterface(preferences_.Get(), nullptr), E_INVALIDARG);
    ComPtr<IDispatch> first, second;
    ASSERT_EQ(finder->GetDictionaryBrowsingInterface(preferences_.Get(), &first), S_OK);
    ASSERT_EQ(finder->GetDictionaryBrowsingInterface(preferences_.Get(), &second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    ComPtr<IDictionaryBrowsing_Lookup> lookup;
    ASSERT_EQ(first->QueryInterface(IID_IDictionaryBrowsing_Lookup, lookup.AsOutVoid()), S_OK);
    EXPECT_EQ(static_cast<IDispatch*>(lookup.Get()), first.Get());
    ComPtr<IDispatch> held;
    ASSERT_EQ(lookup->get_TranslationPreferencesObject(&held), S_OK);
    EXPECT_EQ(held.Get(), preferences_.Get());
}

}  // namespace
}  // namespace pennaro::testing
