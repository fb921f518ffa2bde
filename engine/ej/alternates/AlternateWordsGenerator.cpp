#include "engine/ej/alternates/AlternateWordsGenerator.h"

#include <algorithm>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/japanese/TranslationForms.h"
#include "engine/ej/japanese/WidthMode.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/strings/NarrowStringHelpers.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

constexpr int kSuppressPOSCode = 2;

int WidthModeOfDigitSetting(int digitTranslation) {
    switch (digitTranslation) {
        case 0:
            return kWidthModeFull;
        case 1:
            return kWidthModeHalf;
        default:
            return kWidthModeKeep;
    }
}

// The Japanese part-of-speech class of a target POS (its low byte is the
// code), -1 when the code names no part of speech.
int ClassOfTargetPOS(std::uint16_t targetPOS) {
    const int index = JapanesePOSIndexOfCode(targetPOS & 0xFF);
    return index == 0 ? -1 : JapanesePOSClass(index);
}

bool IsKnownSourceForm(const std::vector<std::string>& forms, std::string_view word) {
    return std::any_of(forms.begin(), forms.end(), [word](const std::string& form) {
        return EqualsIgnoringAsciiCase(form, word);
    });
}

// Fails only when one is an ASCII capital and the other an ASCII small letter.
bool SameInitialCase(char a, char b) {
    auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto small = [](char c) { return c >= 'a' && c <= 'z'; };
    return !((capital(a) && small(b)) || (small(a) && capital(b)));
}

// The headword with the particles of the second and third feature strings
// (each that begins with an ASCII small letter), underscores as spaces; empty
// without particles. `offset` receives where the particles begin.
std::string SourceTextOf(const std::string& headword, const FeatureStrings& features,
                         std::uint16_t& offset) {
    std::string text;
    offset = 0;
    for (int field = 1; field <= 2; ++field) {
        std::string particle = features.Field(field);
        if (particle.empty() || particle[0] < 'a' || particle[0] > 'z') continue;
        std::replace(particle.begin(), particle.end(), '_', ' ');
        if (text.empty()) {
            text = headword;
            offset = static_cast<std::uint16_t>(std::min<std::size_t>(headword.size() + 1, 0xFFFF));
        }
        text += ' ';
        text += particle;
    }
    return text;
}

// Appends the translations of one fine POS that share the word's high-level
// part of speech.
void AddCandidatesOfFinePOS(AlternateWordsGenerator& generator, const FinePOS_EX& finePOS) {
    if (finePOS.GetMarkB1()) return;
    const int category = finePOS.GetPOS();
    if (generator.sourceCategory == kCoarseNone ||
        generator.sourceCategory != CoarseCategoryOfPOS(category))
        return;

    const Entry_EX& entry = finePOS.GetEntry();
    const std::string headword = entry.GetHeadword();
    AlternateCandidate base;
    base.sourcePOS = category;
    base.sourceText = SourceTextOf(headword, finePOS.GetFeatureStrings(), base.particleOffset);
    base.descriptor = BuildSourcePOSDescriptor(finePOS, *generator.tables.morphology);
    const Dictionary_EX dictionary = entry.GetDictionary();
    base.dictionaryBody = dictionary.Body();
    base.dictionaryId = dictionary.GetDictionaryId();
    base.headword = headword;
    base.finePOSWeight = finePOS.GetFinePOSWeight();

    for (auto paraphrases = finePOS.GetParaphrases(); !paraphrases.AtEnd(); paraphrases.Advance()) {
        const Paraphrase_EX paraphrase = paraphrases.Current();
        if (CleanTargetText(paraphrase.GetTargetText()).empty()) continue;
        const int targetPOS = paraphrase.GetTargetPOS();
        const char* japaneseName = GetJapaneseCategoryName(targetPOS);
        const std::string listed = paraphrase.GetListedTargetText();
        if (listed.empty()) continue;

        AlternateCandidate candidate = base;
        candidate.choice = {finePOS, paraphrase};
        candidate.targetPOSNumber = JapanesePOSNumber(japaneseName ? japaneseName : "");
        candidate.posClass = JapanesePOSClass(targetPOS);
        candidate.marked = paraphrase.GetParaphraseMark() || finePOS.GetMarkB0();
        candidate.paraphraseWeight = paraphrase.GetParaphraseWeight();
        // A choice that resolves to no paraphrase has no learned value to
        // read, so it is offered as enabled.
        if (const auto home = ResolveChoice(candidate.choice, generator.dictionary)) {
            ChoiceLearningInterface* learning = LearningInterfaceOf(*home);
            candidate.enabled = learning && IsChoiceDisabled(*learning, *home) ? 0 : 1;
        }
        candidate.targetText = ApplyWidthMode(listed, generator.analyses.widthMode);
        generator.candidates.push_back(std::move(candidate));
    }
}

// The text a group stands for: its candidate's source text, or the headword.
const std::string& GroupText(const AlternateCandidate& candidate) {
    return candidate.sourceText.empty() ? candidate.headword : candidate.sourceText;
}

// Adds the headwords of the inflection families of the readings that the
// groups stand for.
void CollectSourceWordForms(AlternateWordsGenerator& generator) {
    for (const ParticleGroup& group : generator.groups) {
        const std::string text = GroupText(generator.candidates[group.candidate]);
        for (const AlternateCandidate& candidate : generator.candidates) {
            if (GroupText(candidate) != text) continue;
            const FinePOS_EX leader = candidate.choice.finePOS.GetCFLeader();
            for (auto members = leader.GetCFGroup(); !members.AtEnd(); members.Advance()) {
                std::string headword = members.Current().GetEntry().GetHeadword();
                if (!IsKnownSourceForm(generator.sourceWordForms, headword))
                    generator.sourceWordForms.push_back(std::move(headword));
            }
        }
    }
}

void Offer(const AlternateCandidate& candidate, AlternateSink& sink) {
    Alternate alternate;
    alternate.dictionaryId = candidate.dictionaryId;
    alternate.targetText = candidate.targetText;
    alternate.sourceText = candidate.sourceText;
    alternate.targetPOSNumber = candidate.targetPOSNumber;
    alternate.descriptor = candidate.descriptor;
    alternate.enabled = candidate.enabled;
    sink.AddAlternate(alternate, std::make_unique<TranslationChoice>(candidate.choice));
}

bool SameChoice(const TranslationChoice& a, const TranslationChoice& b) {
    return a.finePOS.GetEntry().IsSameEntry(b.finePOS.GetEntry()) &&
           a.finePOS.GetId() == b.finePOS.GetId() && a.paraphrase.GetId() == b.paraphrase.GetId();
}

}  // namespace

std::unique_ptr<AlternateWordsGenerator> CreateAlternateWordsGenerator(
    std::string_view sourceWord, std::string_view targetWord, const AltWordInfo& info,
    const AlternateWordsContext& context, AlternateSink& sink) {
    auto generator = std::make_unique<AlternateWordsGenerator>();
    AlternateWordsGenerator& g = *generator;
    g.dictionary = MakeRewritingComposite(context.dictionaries, context.tables);
    g.tables = context.tables;
    g.analyses.widthMode = WidthModeOfDigitSetting(context.digitTranslation);

    const std::string word = CollapseSpaces(std::string(sourceWord));
    g.sourceWordForms.push_back(word);

    const int posClass = ClassOfTargetPOS(info.targetPOS);
    g.targetPOSClassOrNone = static_cast<std::int16_t>(posClass);
    g.targetPOSClass = posClass < 0 ? 0 : posClass;
    const int sourceIndex = POSCodeToListIndex(static_cast<int>(info.sourcePOS));
    g.sourceCategory =
        sourceIndex == 0 ? std::int16_t{kCoarseNone} : CoarseCategoryOfPOS(sourceIndex);

    TargetWordAnalysis analysis =
        MakeTargetWordAnalysis(g.dictionaryForm, targetWord, info, g.targetPOSClass);
    g.formIndex = analysis.formIndex;
    g.trailingText = analysis.trailing;
    g.analyses.analyses.push_back(std::move(analysis));

    if ((info.targetPOS & 0xFF) != kSuppressPOSCode && g.sourceCategory != kCoarseNone) {
        SetRememberingRewrites(g.dictionary, true);
        for (auto entries = g.dictionary.Lookup(word); !entries.AtEnd(); entries.Advance()) {
            for (auto finePOSes = entries.Current().GetFinePOSes(); !finePOSes.AtEnd();
                 finePOSes.Advance())
                AddCandidatesOfFinePOS(g, finePOSes.Current());
        }
    }

    MergeDuplicateCandidates(g.candidates);
    const std::optional<std::size_t> current =
        FindCurrentCandidate(g.candidates, g.dictionaryForm, info.sourcePOS);
    g.groups = BuildParticleGroups(g.candidates, current);
    CollectSourceWordForms(g);
    DropUnmatchedParticleCandidates(g.candidates, g.groups);
    ResolveSameTargetText(g.candidates, g.groups, current, word);

    if (current) {
        Offer(g.candidates[*current], sink);
        g.candidates[*current].targetText.clear();
    }
    SortCandidates(g.candidates, g.groups);
    for (const AlternateCandidate& candidate : g.candidates)
        if (!candidate.targetText.empty()) Offer(candidate, sink);
    return generator;
}

void DestroyAlternateWordsGenerator(AlternateWordsGenerator* generator) {
    delete generator;
}

bool MatchWord(std::string_view sourceWord, std::string_view targetWord, const AltWordInfo& info,
               bool matchAnyTranslation, bool matchCaseExactly,
               AlternateWordsGenerator& generator) {
    const std::string word = CollapseSpaces(std::string(sourceWord));
    if (matchCaseExactly) {
        const std::string& lookedUp = generator.sourceWordForms.front();
        const char first = word.empty() ? '\0' : word.front();
        const char lookedUpFirst = lookedUp.empty() ? '\0' : lookedUp.front();
        if (!SameInitialCase(first, lookedUpFirst)) return false;
    }
    if (!IsKnownSourceForm(generator.sourceWordForms, word)) return false;

    const TargetWordAnalysis* known = FindAnalysis(generator.analyses.analyses, targetWord, info);
    if (known && known->word == targetWord && known->targetPOS == info.targetPOS &&
        known->dictionaryWordLength == info.dictionaryWordLength)
        return true;

    const int posClass = std::max(ClassOfTargetPOS(info.targetPOS), 0);
    std::string dictionaryForm;
    TargetWordAnalysis analysis =
        MakeTargetWordAnalysis(dictionaryForm, targetWord, info, posClass);
    if (!matchAnyTranslation && dictionaryForm != generator.dictionaryForm) return false;
    generator.analyses.analyses.push_back(std::move(analysis));
    return true;
}

bool QuickMatch(const AltWordInfo& info, bool matchAnyTranslation, const AlternateWordsGenerator& generator) {
    return matchAnyTranslation || ClassOfTargetPOS(info.targetPOS) == generator.targetPOSClassOrNone;
}

ChoiceStoring LearnChoiceStep(AlternateWordsGenerator& generator, const TranslationChoice& choice) {
    if (!choice) return ChoiceStoring::NotKept;
    const auto home = ResolveChoice(choice, generator.dictionary);
    if (!home) return ChoiceStoring::NotKept;
    ChoiceLearningInterface* learning = LearningInterfaceOf(*home);
    if (!learning) return ChoiceStoring::NotKept;
    if (!ReinforceChoice(*learning, *home)) return ChoiceStoring::Locked;
    generator.changedStores.Add(*home, learning);
    return ChoiceStoring::Stored;
}

bool LearnChoiceOnce(AlternateWordsGenerator& generator, const TranslationChoice& choice) {
    return LearnChoiceStep(generator, choice) == ChoiceStoring::Stored;
}

void FlushLearning(AlternateWordsGenerator& generator) {
    generator.changedStores.Flush();
}

bool LearnChoice(AlternateWordsGenerator& generator, const TranslationChoice& choice, int times) {
    bool stored = true;
    for (int i = 0; i < times; ++i) stored = LearnChoiceOnce(generator, choice) && stored;
    FlushLearning(generator);
    return stored;
}

namespace {

// The outcome of several changes: the worst of them, a lock before all.
ChoiceStoring Worse(ChoiceStoring a, ChoiceStoring b) {
    if (a == ChoiceStoring::Locked || b == ChoiceStoring::Locked) return ChoiceStoring::Locked;
    if (a == ChoiceStoring::NotKept || b == ChoiceStoring::NotKept) return ChoiceStoring::NotKept;
    return ChoiceStoring::Stored;
}

}  // namespace

ChoiceStoring EnableChoiceStep(AlternateWordsGenerator& generator, const TranslationChoice& choice,
                               bool enabled) {
    auto enable = [&](const TranslationChoice& one) {
        if (!one) return ChoiceStoring::NotKept;
        const auto home = ResolveChoice(one, generator.dictionary);
        if (!home) return ChoiceStoring::NotKept;
        ChoiceLearningInterface* learning = LearningInterfaceOf(*home);
        if (!learning) return ChoiceStoring::NotKept;
        if (!SetChoiceEnabled(*learning, *home, enabled)) return ChoiceStoring::Locked;
        generator.changedStores.Add(*home, learning);
        return ChoiceStoring::Stored;
    };
    ChoiceStoring outcome = enable(choice);
    for (const AlternateCandidate& candidate : generator.candidates) {
        if (!candidate.choice || !SameChoice(candidate.choice, choice)) continue;
        for (const TranslationChoice& merged : candidate.mergedChoices) outcome = Worse(outcome, enable(merged));
    }
    return outcome;
}

bool EnableChoice(AlternateWordsGenerator& generator, const TranslationChoice& choice,
                  bool enabled) {
    const ChoiceStoring outcome = EnableChoiceStep(generator, choice, enabled);
    FlushLearning(generator);
    return outcome == ChoiceStoring::Stored;
}

}  // namespace pennaro
