#include "engine/ej/browse/ManagerImporter.h"

#include <cmath>
#include <mutex>

#include "engine/ej/browse/BrowsingVocabulary.h"
#include "engine/ej/browse/DictionaryChangeBroadcast.h"
#include "engine/ej/browse/EntryAttributeNames.h"
#include "engine/ej/browse/LearningCounts.h"
#include "engine/ej/browse/ProgramTables.h"
#include "engine/ej/browse/UserEntryValidation.h"
#include "engine/ej/japanese/TranslationAnalysis.h"
#include "engine/ej/morphology/WordTemplates.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"
#include "engine/ej/userdict/UserEntryPhrase.h"
#include "platform/com/Bstr.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/text/TextConversions.h"

namespace pennaro::browse {

namespace {

std::mutex hookLock;
ImportTestHook& TheHook() {
    static ImportTestHook* hook = new ImportTestHook;
    return *hook;
}

bool AtHook(ImportPoint point, std::size_t index) {
    ImportTestHook hook;
    {
        std::lock_guard guard(hookLock);
        hook = TheHook();
    }
    return hook ? hook(point, index) : false;
}

bool HasHook() {
    std::lock_guard guard(hookLock);
    return static_cast<bool>(TheHook());
}

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

// Postpositions an entry of the part of speech and sub-types must have.
int RequiredPostpositions(LONG pos, LONG verbSubtype, LONG adjectiveSubtype) {
    if (pos == UserEntryPOS::Verb) {
        static constexpr int counts[] = {0, 1, 2, 1, 2, 0, 1, 0, 1, 1};
        return verbSubtype >= 0 && verbSubtype <= 9 ? counts[verbSubtype] : 0;
    }
    if (pos == UserEntryPOS::Adjective && adjectiveSubtype == 2) return 1;
    return 0;
}

std::u16string GroupText(IUDEntryGroup* group, HRESULT (IUDEntryGroup::*get)(BSTR*)) {
    Bstr text;
    ThrowIfFailed((group->*get)(&text));
    return std::u16string(text.View());
}

// Exported counts are shown values of y = d + t(1 - d) (t >= 0) or
// y = d + t(d + 1) (t < 0), and the text gives back y = x|x| (the new entry
// holds y): the learned value t that reproduces y over this entry's default
// d is stored, to the nearest step of the file's fixed point, so that a
// value comes back unchanged however often it travels.
void StoreLearnedValuesOverDefaults(UDEntryInOSS_EX& record, IDispatch* entry) {
    ComPtr<IDictionaryLookupResultEntry_LearningData> learning;
    if (FAILED(entry->QueryInterface(IID_IDictionaryLookupResultEntry_LearningData, learning.AsOutVoid())) || !learning)
        return;
    const NameList names = SourceInflectionNamesForPOS(UserEntryPOSName(record.GrossPOS()));
    for (int form = 0; form < record.FormCount() && form < static_cast<int>(names.size()); ++form) {
        if ((record.LearningFlags(form) & kUDEntryLearningStored) == 0) continue;
        FLOAT y = 0.0f;
        ThrowIfFailed(learning->get_LearningCount(Bstr(names[form]).Get(), &y));
        const float t = std::fmax(-1.0f, std::fmin(1.0f, LearnedValueFor(DefaultLinearOfUserForm(record, form), y)));
        record.SetLearningCount(form, static_cast<std::int16_t>(std::lround(t * kUDEntryLearningCountScale)));
    }
}

}  // namespace

void SetImportTestHook(ImportTestHook hook) {
    std::lock_guard guard(hookLock);
    TheHook() = std::move(hook);
}

float DefaultLinearOfUserForm(const UDEntryInOSS_EX& entry, int form) {
    const std::optional<int> row = FindUserEntryCodeRow(entry, form);
    if (!row) return 0.0f;
    const char* label = UserEntryCodeTable()[static_cast<std::size_t>(*row)].codeName;
    int weight = 0;
    try {
        const auto tables = ProgramMorphologyTables();
        if (!tables || !FindWordTemplate(*tables, label, nullptr, nullptr, nullptr, &weight)) return 0.0f;
    } catch (...) {
        return 0.0f;  // without the templates nothing weighs
    }
    const float finePOSWeight = static_cast<float>(weight / 2) / 32768.0f;
    return std::fmax(-1.0f, std::fmin(1.0f, finePOSWeight / 2.0f));
}

void FillDefaultPostpositions(IUDEntryGroup* group, IDispatch* entry, IDispatch* errorObject) {
    LONG pos = 0, verb = 0, preposition = 0, adjective = 0;
    ThrowIfFailed(group->GetPartOfSpeech(&pos));
    ThrowIfFailed(group->GetVerbSubtype(&verb));
    ThrowIfFailed(group->GetPrepositionSubtype(&preposition));
    ThrowIfFailed(group->GetAdjectiveSubtype(&adjective));
    if (pos == 1 || pos == 4 || pos == 6 || pos == 7) {
        const int translationClass = TranslationClassOfCategory(pos, verb, preposition, adjective);
        const std::u16string translation = GroupText(group, &IUDEntryGroup::GetTranslation);
        int kind = -1;
        CandidateForms forms;
        if (GetTranslationFormCandidates(kind, forms, translationClass,
                                         ConvertWideToCp932String(translation.c_str())) == 0 &&
            kind == 0) {
            ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
            if (entry != nullptr &&
                SUCCEEDED(entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid())))
                user->put_TranslationInflectionPattern(Bstr(u"").Get());
            ThrowIfFailed(group->SetTranslationPattern(Bstr(u"").Get()));
        }
    }
    UserEntryCategory category;
    category.partOfSpeech = pos;
    category.verbSubtype = verb;
    category.prepositionType = preposition;
    category.adjectiveType = adjective;
    for (int i = 0; i < RequiredPostpositions(pos, verb, adjective); ++i) {
        Bstr current;
        ThrowIfFailed(group->GetPostposition(i, &current));
        if (!current.View().empty()) continue;
        const std::vector<std::string>& menu = GetKanaPostpositionMenu(category);
        if (menu.empty()) continue;
        ThrowIfFailed(group->SetPostposition(i, Bstr(ConvertCp932ToWideString(menu.front().c_str())).Get()));
        if (errorObject != nullptr) UDEntryErrorReporter(errorObject, entry).Report(0, 24, i, nullptr);
    }
}

MyImporter::MyImporter(IUnknown* browsingObject, ComPtr<IUDFile> file, std::u16string dictionaryName,
                       IDispatch* errorObject, IDispatch* progress)
    : DictionaryEntriesImporter(browsingObject),
      file_(std::move(file)),
      dictionaryName_(std::move(dictionaryName)),
      errorObject_(errorObject),
      progress_(progress) {}

void MyImporter::Report(int fault, IDispatch* entry) const {
    if (errorObject_) UDEntryErrorReporter(errorObject_.Get(), entry).Report(0, fault, 0, nullptr);
}

void MyImporter::ImportEntry(const XmlNode& node) {
    AtHook(ImportPoint::kBetweenEntries, entriesRead_++);
    DictionaryEntriesImporter::ImportEntry(node);
}

void MyImporter::ImportEntryChild(IDispatch* entry, const XmlNode& node) {
    const std::u16string name = node.NodeName();
    if (name.starts_with(u"Postposition")) {
        ComPtr<IDictionaryLookupResultEntry_UDEntry_EJ> user;
        if (SUCCEEDED(entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, user.AsOutVoid()))) {
            const Bstr text(node.Text());
            for (UINT i = 0; i < 2; ++i)
                if (name == u"Postposition" + std::u16string(1, static_cast<char16_t>(u'1' + i)))
                    ThrowIfFailed(user->put_Postposition(i, text.Get()));
        }
        return;
    }
    if (name.starts_with(u"PreferredPOS")) {
        ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
        if (SUCCEEDED(entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid())))
            ThrowIfFailed(user->put_PreferredPOS(1));
        return;
    }
    DictionaryEntriesImporter::ImportEntryChild(entry, node);
}

void MyImporter::NoteCharactersDone(std::size_t count) {
    if (!progress_.HasProgressObject()) return;
    ThrowIfFailed(progress_.NoteBytesProcessed(static_cast<INT>(count)));
}

void MyImporter::CommitEntry(IDispatch* entry) {
    try {
        UDEntryInOSS_EX record = FillUDEntryFromUserEntry(entry, errorObject_.Get());
        StoreLearnedValuesOverDefaults(record, entry);
        ComPtr<IUDEntryGroup> group;
        group.Attach(NewUDEntryGroup(record));
        if (!group) throw std::bad_alloc();
        FillDefaultPostpositions(group.Get(), entry, errorObject_.Get());
        if (group->Validate(errorObject_.Get(), entry) != S_OK) return;  // its faults are reported
        waitingGroups_.push_back(group);
        waitingEntries_.emplace_back(entry);
    } catch (long hr) {
        if (static_cast<HRESULT>(hr) == UD_E_NONUNIQUEENTRY) {
            Report(25, entry);
        } else {
            std::u16string pos;
            try {
                ComPtr<IDictionaryLookupResultEntry_UDEntry> user;
                Bstr text;
                if (SUCCEEDED(entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry, user.AsOutVoid())) &&
                    SUCCEEDED(user->get_SourcePartOfSpeech(&text)))
                    pos = text.View();
            } catch (...) {
            }
            Report(pos == u"Special" ? 26 : 27, entry);
        }
        return;
    } catch (...) {
        return;  // nothing to report; the import goes on
    }
    if (waitingGroups_.size() >= kImportBatchSize) CommitBatch();
}

void MyImporter::CommitBatch() {
    if (waitingGroups_.empty()) return;
    const std::size_t batch = ++batches_;
    std::vector<ComPtr<IUDEntryGroup>> groups = std::move(waitingGroups_);
    std::vector<ComPtr<IDispatch>> entries = std::move(waitingEntries_);
    waitingGroups_.clear();
    waitingEntries_.clear();
    std::vector<IUDEntryGroup*> raw;
    for (const auto& group : groups) raw.push_back(group.Get());
    std::vector<HRESULT> results;
    HRESULT hr = S_OK;
    if (AtHook(ImportPoint::kBeforeCommit, batch)) {
        hr = E_FAIL;  // the test's failing commit
    } else {
        if (HasHook()) SetAtomicFileRenameTestHook([batch](const std::string&) { AtHook(ImportPoint::kInsideCommit, batch); });
        hr = AddUserDictionaryEntries(file_.Get(), raw, results);
        if (HasHook()) SetAtomicFileRenameTestHook({});
    }
    if (FAILED(hr)) {
        // Nothing of the batch is on disk: each entry is reported, nobody told.
        for (const auto& entry : entries) Report(27, entry.Get());
        return;
    }
    AtHook(ImportPoint::kAfterCommit, batch);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (results[i] == S_OK) {
            ++committed_;
            BroadcastDictionaryChange(dictionaryName_, nullptr, entries[i].Get());
        } else if (results[i] == UD_E_NONUNIQUEENTRY) {
            Report(25, entries[i].Get());
        } else {
            Report(27, entries[i].Get());
        }
    }
}

}  // namespace pennaro::browse
