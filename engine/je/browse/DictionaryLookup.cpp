#include "engine/je/browse/DictionaryLookup.h"

#include <exception>

#include "engine/common/PreferencesAccessor.h"
#include "engine/je/browse/BrowsingNames.h"
#include "engine/je/browse/LookupResultEntries.h"
#include "engine/je/wrapper/VendorEngineLock.h"

namespace pennaro::je::browse {

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The first `text.size()` characters of `headword` equal `text`, letters
// without case.
bool StartsWithNoCase(std::u16string_view headword, std::u16string_view text) {
    if (headword.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (FoldAscii(headword[i]) != FoldAscii(text[i])) return false;
    return true;
}

HRESULT FailureOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace

const std::vector<std::u16string>& SupportedLookupOnNames() {
    static const std::vector<std::u16string> names = {u"SourceText"};
    return names;
}

const std::vector<std::u16string>& SupportedLookupModeNames() {
    static const std::vector<std::u16string> names = {u"StartsWith", u"ExactMatch", u"RoughMatch", u"AllEntries"};
    return names;
}

const std::vector<std::u16string>& SupportedLookupPOSNames() {
    static const std::vector<std::u16string> names = {
        u"AnyPOS",  u"Noun",   u"ProperNoun", u"Verb",       u"SahenNoun",       u"Adjective",
        u"Nominal Adjective", u"Adverb", u"Suffix", u"Determiner", u"Counting Suffix", u"Function"};
    return names;
}

bool LookupMatches(const LookupArguments& a, std::u16string_view headword, std::u16string_view partOfSpeech) {
    if (a.lookupPOS != u"AnyPOS" && partOfSpeech != a.lookupPOS) return false;
    if (a.lookupMode == u"AllEntries") return true;
    if (a.lookupOn != u"SourceText") return false;
    const std::u16string_view text = a.text;
    if (a.lookupMode == u"StartsWith") return StartsWithNoCase(headword, text);
    if (a.lookupMode == u"EndsWith") {
        if (headword.size() < text.size()) return false;
        const std::size_t last = headword.rfind(text);
        return last != std::u16string_view::npos && last + text.size() == headword.size();
    }
    if (a.lookupMode == u"ExactMatch")
        return headword.size() == text.size() && StartsWithNoCase(headword, text);
    return a.lookupMode == u"RoughMatch";
}

LookupSource VendorLookupSource(IDispatch* preferences) {
    ComPtr<IDispatch> held(preferences);
    LookupSource source;
    source.lookUp = [held](const std::u16string& text, std::u16string_view mode) {
        VendorEngineLock lock(held.Get());
        return lock.LookUp(text, mode);
    };
    // The dump is read whole under the lock (the library has one entry
    // reader, which another lookup would end) and delivered after it.
    source.enumerate = [held](const std::u16string& location) {
        std::vector<DictionaryLookupResult> records;
        VendorEngineLock lock(held.Get());
        struct Ender {
            VendorEngineLock& lock;
            const std::u16string& location;
            ~Ender() {
                try {
                    lock.EndEntryEnumeration(location);
                } catch (...) {
                    // The dump is the library's temporary file; nothing to keep.
                }
            }
        } ender{lock, location};
        if (lock.BeginEntryEnumeration(location)) {
            for (;;) {
                DictionaryLookupResult record = lock.NextEntry(location);
                if (record.dictionary.empty()) break;
                records.push_back(std::move(record));
            }
        }
        return records;
    };
    return source;
}

LookupJob::LookupJob(IDispatch* preferences, IDispatch* callback, LookupArguments arguments)
    : LookupJob(preferences, callback, std::move(arguments), VendorLookupSource(preferences)) {}

LookupJob::LookupJob(IDispatch* preferences, IDispatch* callback, LookupArguments arguments, LookupSource source)
    : preferences_(preferences), callback_(callback), arguments_(std::move(arguments)), source_(std::move(source)) {}

LookupJob::~LookupJob() { ReleasePending(); }

void LookupJob::ReleasePending() {
    std::vector<IDispatch*> pending;
    pending.swap(pending_);
    for (IDispatch* entry : pending) entry->Release();
}

bool LookupJob::AddResult(const DictionaryLookupResult& record) {
    if (!LookupMatches(arguments_, record.headword, JapanesePOSToEnglish(record.partOfSpeech))) return true;
    ComPtr<IDispatch> entry;
    try {
        const bool user = PreferencesAccessor(preferences_.Get()).IsUserDictionaryName(record.dictionary);
        const HRESULT made = user ? CreateUDEntry(record, &entry) : CreateSingleEntry(record, &entry);
        if (FAILED(made) || !entry) return true;  // an entry that cannot be made is passed over
    } catch (...) {
        return true;
    }
    pending_.push_back(entry.Detach());
    if (pending_.size() >= kLookupBatch) return DeliverPending();
    return true;
}

bool LookupJob::DeliverPending() {
    bool going = true;
    std::vector<IDispatch*> pending;
    pending.swap(pending_);
    if (batches_ && !pending.empty()) batches_(pending.size());
    for (IDispatch* entry : pending) {
        if (going) going = results_->LookupResult(entry) == S_OK;
        entry->Release();
    }
    return going;
}

void LookupJob::WordLookup() {
    const std::vector<DictionaryLookupResult> records = source_.lookUp(arguments_.text, arguments_.lookupMode);
    bool going = true;
    for (const DictionaryLookupResult& record : records) {
        going = AddResult(record);
        if (!going) break;
    }
    if (going) DeliverPending();
    ReleasePending();
}

void LookupJob::Enumerate() {
    const PreferencesAccessor preferences(preferences_.Get());
    for (const std::u16string& location : preferences.GetDictionaryList()) {
        if (!preferences.IsUserDictionaryName(location)) continue;
        const std::vector<DictionaryLookupResult> records = source_.enumerate(location);
        for (const DictionaryLookupResult& record : records) {
            // The enumeration's own prefix test is case-sensitive.
            if (arguments_.lookupMode == u"StartsWith" &&
                std::u16string_view(record.headword).substr(0, arguments_.text.size()) != arguments_.text)
                continue;
            if (!AddResult(record) || !DeliverPending()) return;
        }
    }
}

HRESULT LookupJob::Run() {
    if (!callback_ ||
        FAILED(callback_->QueryInterface(IidOf<IDictionaryBrowsingLookupResultCallback>(), results_.AsOutVoid())) ||
        !results_)
        return E_INVALIDARG;
    HRESULT failure = S_OK;
    try {
        if (arguments_.lookupMode == u"AllEntries" || arguments_.lookupMode == u"StartsWith")
            Enumerate();
        else
            WordLookup();
    } catch (...) {
        failure = FailureOf(std::current_exception());
    }
    ReleasePending();
    results_->LookupResult(nullptr);
    return failure;
}

}  // namespace pennaro::je::browse
