#include "engine/ej/pipeline/EOSDetector.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/ej/service/UserDataLocations.h"

namespace pennaro {
namespace {

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x3000;
}

// Reads `start` characters from the stream (as `details` counts them, when
// given). False when it ends first. With lineStart, tells whether the next
// character starts a line: a line feed starts one, any other character but
// white space ends it.
bool SkipCharacters(Producer& stream, std::uint32_t start, bool* lineStart, FindDetails* count) {
    // The stream reads with these until the detector gives it its own.
    struct SkipTables {
        Producer& stream;
        TokenIdAllocator allocator;
        TokenTextTable texts;
        explicit SkipTables(Producer& s) : stream(s) {
            stream.SetTokenIdAllocator(&allocator);
            stream.SetTokenTextTable(&texts);
        }
        ~SkipTables() {
            stream.SetTokenIdAllocator(nullptr);
            stream.SetTokenTextTable(nullptr);
        }
    } tables(stream);
    const TokenTextTable& texts = tables.texts;
    const std::uint64_t lineFeedUnits = count ? count->lineFeedUnits : 1;
    std::uint64_t units = 0;
    std::uint64_t characters = 0;
    bool reached = true;
    while (units < start) {
        TokenId token = kNoTokenId;
        stream.Produce(token);
        if (TokenTypeOf(token) == TokenType::Eof) {
            reached = false;
            break;
        }
        const std::u16string_view text = texts.TextOf(token);
        characters += text.size();
        for (char16_t c : text) {
            units += c == u'\n' ? lineFeedUnits : 1;
            if (lineStart == nullptr) continue;
            if (c == u'\n') {
                *lineStart = true;
            } else if (!IsWhiteSpace(c)) {
                *lineStart = false;
            }
        }
    }
    if (count) {
        count->unitsSkipped = units;
        count->charactersSkipped = characters;
    }
    return reached;
}

std::u16string FindMarkupSentenceText(Producer& stream, const DecorePrefs& prefs,
                                      const std::string& schemeLocation, std::uint32_t start,
                                      IDispatch* errorInterface, const CoreTables& tables,
                                      FindDetails* details) {
    if (!SkipCharacters(stream, start, nullptr, details)) return {};
    EOSDetectorSGML detector(&stream, prefs, tables, schemeLocation, errorInterface);
    std::u16string text;
    detector.RunAndGrab(text);
    if (details) details->sentenceEnded = detector.SentenceEnded();
    return text;
}

}  // namespace

EOSDetector::EOSDetector(Producer* stream, const DecorePrefs& prefs, const CoreTables& tables,
                         bool lineStart)
    : BasicTranslator(stream, &grabber_, prefs, tables) {
    grabber_.SetTokenTextTable(&TextTable());
    Translator()->SetPassThrough(true);
    SentenceEndStage().SetLineStart(lineStart);
}

void EOSDetector::RunAndGrab(std::u16string& out) {
    grabber_.Collected().clear();
    RunWithOptions();
    out = grabber_.Collected();
}

Producer* EOSDetector::BeforeTranslator(Producer* producer) {
    Link(passThrough_, producer);
    return nullptr;  // the translator is never pulled
}

Producer* EOSDetector::BeforeEndStage(Producer*) { return &passThrough_; }

EOSDetectorSGML::EOSDetectorSGML(Producer* stream, const DecorePrefs& prefs,
                                 const CoreTables& tables, std::string schemeLocation,
                                 IDispatch* errorInterface)
    : EOSDetector(stream, prefs, tables, false),
      errors_(errorInterface),
      sgmlTokenizer_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      referenceSubstituter_(nullptr, &markupTags_, &Allocator(), &TextTable(), &referenceTokens_),
      htmlNoTranslate_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      noTranslate_(nullptr, &Allocator(), &noTranslateTokens_),
      htmlSentenceEnder_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      schemeLocation_(std::move(schemeLocation)) {
    sgmlTokenizer_.SetMessages(&errors_);
    EnglishSentenceEnder& sentenceEnd = SentenceEndStage();
    sentenceEnd.SetNewlinesSignificant(false);
    sentenceEnd.SetMarkupTags(&markupTags_);
    Grabber().SetReferenceTokens(&referenceTokens_);
    Grabber().SetNoTranslateTokens(&noTranslateTokens_);
}

void EOSDetectorSGML::Prepare() {
    EOSDetector::Prepare();
    if (schemeLoaded_) return;
    schemeLoaded_ = true;
    if (!schemeLocation_.empty())
        MarkupSchemeReader().Load(markupTags_, schemeLocation_, &TextTable(), &errors_);
    markupTags_.SetTokenTexts(&TextTable());
}

Producer* EOSDetectorSGML::BuildChain() {
    Producer* last = EOSDetector::BuildChain();
    WordTokenizer().SetCompoundDatabase(&referenceTokens_);
    return last;
}

Producer* EOSDetectorSGML::AfterSource(Producer* producer) {
    Link(sgmlTokenizer_, producer);
    Link(referenceSubstituter_, &sgmlTokenizer_);
    return &referenceSubstituter_;
}

Producer* EOSDetectorSGML::BeforeEndStage(Producer* producer) {
    Link(finalSentenceEnd_, EOSDetector::BeforeEndStage(producer));
    return &finalSentenceEnd_;
}

Producer* EOSDetectorSGML::BeforeSentenceEnd(Producer* producer) {
    Link(htmlNoTranslate_, producer);
    Link(noTranslate_, &htmlNoTranslate_);
    Link(htmlSentenceEnder_, &noTranslate_);
    return &htmlSentenceEnder_;
}

std::u16string FindSentenceText(Producer& stream, std::uint32_t start, const DecorePrefs& prefs,
                                const CoreTables& tables, FindDetails* details) {
    bool lineStart = true;
    if (!SkipCharacters(stream, start, &lineStart, details)) return {};
    EOSDetector detector(&stream, prefs, tables, lineStart);
    std::u16string text;
    detector.RunAndGrab(text);
    if (details) details->sentenceEnded = detector.SentenceEnded();
    return text;
}

std::u16string FindSentenceTextHTML(Producer& stream, const DecorePrefs& prefs,
                                    const std::string& /*docTypeLocation*/, std::uint32_t start,
                                    IDispatch* errorInterface, const CoreTables& tables,
                                    FindDetails* details) {
    return FindMarkupSentenceText(stream, prefs, MakeBuiltinLocation("HTMLMarkup"), start,
                                  errorInterface, tables, details);
}

std::u16string FindSentenceTextSGML(Producer& stream, const DecorePrefs& prefs,
                                    const std::string& docTypeLocation, std::uint32_t start,
                                    IDispatch* errorInterface, const CoreTables& tables,
                                    FindDetails* details) {
    return FindMarkupSentenceText(stream, prefs, docTypeLocation, start, errorInterface, tables,
                                  details);
}

}  // namespace pennaro
