#include "apps/translate/JapaneseLines.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <vector>

#include "apps/translate/CommandLineObjects.h"
#include "engine/je/service/TranslationPreferences.h"
#include "engine/je/wrapper/EngineErrorReport.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

using je::DivedezEngineWrapper;

std::string Utf8(std::u16string_view text) {
    return EncodeCodePage(text, kCodePageUtf8).value_or(std::string());
}

bool IsAllAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

std::string Quoted(std::u16string_view text, std::size_t start, std::size_t length) {
    if (start > text.size()) return "\"\"";
    return "\"" + Utf8(text.substr(start, length)) + "\"";
}

}  // namespace

ComPtr<IDispatch> MakeJeDefaultPreferences() {
    ComPtr<ITranslationPreferences2> set;
    const HRESULT hr = je::CreateDefaultPreferences(&set);
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<IDispatch> dispatch;
    set->QueryInterface(IID_IDispatch, dispatch.AsOutVoid());
    return dispatch;
}

JapaneseLines::JapaneseLines(std::ostream& err, std::ostream* alignment)
    : err_(err), alignment_(alignment), errors_(MakeCommandLineObject<ErrorLines>()) {
    errors_->SetStream(&err_);
}

JapaneseLines::~JapaneseLines() = default;

bool JapaneseLines::Prepare() {
    if (prepared_) return true;
    const je::JeStartupResult startup = je::EngineStartup();
    if (startup.programFolderIncomplete) throw DivedezEngineWrapper::DivedezDLLsNotFound();
    if (!startup.ok) throw DivedezEngineWrapper::DivedezConfigurationError();
    preferences_ = MakeJeDefaultPreferences();
    prepared_ = true;
    return true;
}

bool JapaneseLines::Translate(std::u16string_view line, std::size_t lineNumber, std::size_t offset,
                              std::u16string& english) {
    english.clear();
    if (IsAllAscii(line)) {
        english.assign(line);
        return true;
    }
    try {
        Prepare();
        je::VendorEngineLock holder(preferences_.Get());
        std::vector<SharedWordEntry> alignment;
        std::size_t done = 0;
        while (done < line.size() && je::LeadingBlankCount(line.substr(done)) < line.size() - done) {
            const std::u16string_view rest = line.substr(done);
            std::u16string sentence = holder.FirstSentence(rest);
            if (sentence.empty() || sentence.size() > rest.size()) sentence.assign(rest);
            std::u16string translation;
            alignment.clear();
            holder.TranslateText(sentence, translation, alignment_ ? &alignment : nullptr);
            const std::size_t lead = je::LeadingBlankCount(translation);
            std::size_t end = translation.size();
            while (end > lead && je::IsLeadingBlank(translation[end - 1])) --end;
            if (end > lead) {
                if (!english.empty()) english += u' ';
                const std::size_t base = english.size();
                english.append(translation, lead, end - lead);
                if (alignment_ != nullptr) {
                    for (const SharedWordEntry& entry : alignment) {
                        if (entry.sourceSpans.empty() || entry.targetSpans.empty()) continue;
                        const TextSpan& to = entry.targetSpans.front();
                        const TextSpan& from = entry.sourceSpans.front();
                        const std::size_t target = base + (to.start >= lead ? to.start - lead : 0);
                        *alignment_ << "align: target " << target << '+' << to.length << ' '
                                    << Quoted(english, target, to.length) << " source "
                                    << offset + done + from.start << '+' << from.length << ' '
                                    << Quoted(line, done + from.start, from.length) << " dictionary "
                                    << static_cast<std::int32_t>(entry.GetDictId()) << " target-pos "
                                    << entry.GetTargetPOS() << " word-length "
                                    << static_cast<std::int32_t>(entry.GetDictWordLen()) << " source-pos "
                                    << entry.GetSourcePOS() << '\n';
                    }
                }
            }
            done += sentence.size();
        }
        return true;
    } catch (...) {
        err_ << "pennaro-translate: line " << lineNumber << " was not translated\n";
        je::HandleEngineFailure(static_cast<ITranslationError*>(errors_.Get()), std::current_exception(),
                                je::EngineMethod::General);
        english.assign(line);
        return false;
    }
}

}  // namespace pennaro
