// User-dictionary entries and files through the translation library: adding
// and deleting entries, the entry-count entry each dictionary keeps of its
// number of entries, the enumeration of all entries through a dump file, and
// making and removing dictionaries.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/VendorTextForms.h"
#include "platform/files/PathHelpers.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je {
namespace {

constexpr char16_t kEntryCountHeadword[] = u"＊＊エントリ数管理＊＊";
constexpr char16_t kEntryCountPartOfSpeech[] = u"名詞";

std::u16string Wide(std::string_view text) { return ConvertNarrowToWideAnsi(std::string(text)); }
std::string Narrow(std::u16string_view text) { return ConvertWideToNarrowAnsi(std::u16string(text)); }
std::string BaseNameOf(const std::u16string& location) { return Narrow(DictionaryStem(location)); }

// The file system's form of a code page 932 path, and back.
std::string NativeOfCp932(std::string_view cp932) {
    return ConvertWideToNarrow(ConvertNarrowToWide(std::string(cp932), kCodePageShiftJis), kCodePageUtf8);
}
std::string Cp932OfNative(std::string_view native) {
    return ConvertWideToNarrow(ConvertNarrowToWide(std::string(native), kCodePageUtf8), kCodePageShiftJis);
}

void RemoveQuietly(const std::string& nativePath) { std::remove(nativePath.c_str()); }

// The decimal number at the start of the entry's first translation; -1 when
// there is none.
int StoredCount(const DictionaryLookupResult& entry) {
    if (entry.translations.empty()) return -1;
    const std::u16string& text = entry.translations.front().text;
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == u'-';
    if (negative) ++i;
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return -1;
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 1'000'000'000; ++i)
        value = value * 10 + (text[i] - u'0');
    return static_cast<int>(negative ? -value : value);
}

DictionaryLookupResult EntryCountEntry(const std::u16string& location, int count) {
    DictionaryLookupResult entry;
    entry.dictionary = location;
    entry.headword = kEntryCountHeadword;
    entry.partOfSpeech = kEntryCountPartOfSpeech;
    TranslationInfo number;
    number.text = Wide(std::to_string(count));
    number.attributes.emplace_back(u"英品詞", u"noun");
    entry.translations.push_back(std::move(number));
    return entry;
}

}  // namespace

// The library adds to and deletes from the first dictionary DICT_USER names,
// which a translation may have left at the learning dictionary: it is
// pointed at the entry's own dictionary first.
void DivedezEngineWrapper::AddEntry(DictionaryLookupResult entry) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    std::u16string line;
    if (!entry.Write(line)) return;
    if (!entry.dictionary.empty()) SetOption("DICT_USER", BaseNameOf(entry.dictionary));
    Check(library_->Calls().mt_dic2_add(VMT_CONTEXT, Narrow(line).c_str()));
}

void DivedezEngineWrapper::DeleteVendorEntry(const DictionaryLookupResult& entry) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    std::u16string line;
    if (!entry.Write(line)) return;
    if (!entry.dictionary.empty()) SetOption("DICT_USER", BaseNameOf(entry.dictionary));
    Check(library_->Calls().mt_dic2_del(VMT_CONTEXT, Narrow(line).c_str()));
}

std::vector<DictionaryLookupResult> DivedezEngineWrapper::EntryCountEntries(const std::u16string& location) {
    return LookUpUserDictionary(kEntryCountHeadword, true, location);
}

int DivedezEngineWrapper::GetEntryCount(const std::u16string& location, bool* counted) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    if (counted != nullptr) *counted = false;
    const std::vector<DictionaryLookupResult> found = EntryCountEntries(location);
    if (!found.empty()) return std::max(StoredCount(found.front()), 0);
    const std::string baseName = BaseNameOf(location);
    const std::string dump = MakeTemporaryFileName(baseName);
    const int count = DumpDictionary(baseName, dump);
    RemoveQuietly(NativeOfCp932(dump));
    WriteEntryCount(location, count);
    if (counted != nullptr) *counted = true;
    return count;
}

bool DivedezEngineWrapper::SetEntryCount(const std::u16string& location, int count) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    try {
        const std::vector<DictionaryLookupResult> found = EntryCountEntries(location);
        const int stored = found.empty() ? -1 : StoredCount(found.front());
        if (!found.empty() && stored == count) return true;
        if (!found.empty()) DeleteVendorEntry(found.front());
        return WriteEntryCount(location, count);
    } catch (const std::exception&) {
        return false;
    }
}

bool DivedezEngineWrapper::WriteEntryCount(const std::u16string& location, int count) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    try {
        AddEntry(EntryCountEntry(location, count));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string DivedezEngineWrapper::MakeTemporaryFileName(std::string_view baseName) const {
    return Cp932OfNative(temporaryFolder_) + "/" + std::string(baseName) + ".TMP";
}

int DivedezEngineWrapper::DumpDictionary(std::string_view baseName, const std::string& outputPath) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const std::string name(baseName);
    int count = 0;
    Check(library_->Calls().mt_dump_transdic_ex(VMT_CONTEXT, name.c_str(), "*", outputPath.c_str(), &count));
    return count;
}

bool DivedezEngineWrapper::BeginEntryEnumeration(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    // The count entry is out of the dictionary while it is dumped, so the
    // dump never lists it; it goes back in whatever happens to the dump.
    const std::vector<DictionaryLookupResult> found = EntryCountEntries(location);
    if (!found.empty()) DeleteVendorEntry(found.front());
    const std::string baseName = BaseNameOf(location);
    const std::string dump = MakeTemporaryFileName(baseName);
    int count = 0;
    try {
        count = DumpDictionary(baseName, dump);
    } catch (...) {
        if (!found.empty()) WriteEntryCount(location, std::max(StoredCount(found.front()), 0));
        throw;
    }
    SetEntryCount(location, count);
    if (count == 0) return false;
    std::ifstream in(NativeOfCp932(dump), std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The dump is read as a text file: a CR before a line feed drops out.
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    entryReader_.Point(location, std::move(lines));
    return true;
}

DictionaryLookupResult DivedezEngineWrapper::NextEntry() {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    return LookupResultOf(entryReader_.ReadEntry());
}

void DivedezEngineWrapper::EndEntryEnumeration(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    entryReader_.Point(u"", "");
    RemoveQuietly(NativeOfCp932(MakeTemporaryFileName(BaseNameOf(location))));
}

void DivedezEngineWrapper::CreateUserDictionary(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    Check(library_->Calls().mt_dic_create_new_transdic(VMT_CONTEXT, BaseNameOf(location).c_str()));
}

void DivedezEngineWrapper::DeleteUserDictionary(const std::u16string& location) {
    std::lock_guard<std::recursive_mutex> hold(objectLock_);
    const std::string stem = JoinPath(userFolder_, NativeOfCp932(BaseNameOf(location)));
    for (const char* extension : {".jud", ".pri", ".tem"}) RemoveQuietly(stem + extension);
}

}  // namespace pennaro::je
