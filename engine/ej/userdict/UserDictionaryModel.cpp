/*
 * Presents a user dictionary file object as an engine dictionary. The dictionary body answers
 * lookups through file-side iterators and makes its named interfaces on demand, except learning,
 * which is switched on separately. Entry bodies come from MakeUserEntry, one for a form of a
 * group: the form selects a code row, the row's word template gives the grammar, and the record
 * gives translation, semantics and postpositions. The constructor works all of this out, so an
 * entry keeps those values even if its group changes later. Separate locks guard the lookup
 * shortcut and the set of interfaces.
 */
#include "engine/ej/userdict/UserDictionaryModel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/TranslationAnalysis.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/lexicon/GenericIteratorReps.h"
#include "engine/ej/morphology/WordTemplates.h"
#include "engine/ej/strings/NarrowStringHelpers.h"
#include "engine/ej/userdict/SemanticCategories.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "engine/ej/userdict/UserDictionaryIterators.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"
#include "engine/ej/userdict/UserEntryPhrase.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

// Compared with the pos of the word template, not with the record's GrossPOS. It selects the noun
// slots and the noun way of parsing them.
constexpr int kNounRecordCategory = 22;

void Check(HRESULT hr) {
    if (FAILED(hr)) throw HResultError{hr};
}

std::string Narrow(const std::u16string& text) { return ConvertWideToNarrowAnsi(text); }

// The lead bytes of Shift_JIS double-byte characters. Bytes from 0xA0 to 0xDF lie between the two
// ranges and count as single characters.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The number of words KeyForm drops from the end of a form. Subtypes not listed drop none, so
// VI_part keeps its last word in the key while VT_part loses one.
int TrailingWordsOfKey(int partOfSpeech, int verbSubtype, int adjectiveType) {
    if (partOfSpeech == UserEntryPOS::Adjective)
        return adjectiveType == AdjectiveType::Adj_prep ? 1 : 0;
    if (partOfSpeech != UserEntryPOS::Verb) return 0;
    switch (verbSubtype) {
        case AdvancedVerbSubtype::VT_prep:
        case AdvancedVerbSubtype::VT_part:
        case AdvancedVerbSubtype::VI_prep:
            return 1;
        case AdvancedVerbSubtype::VT_part_prep:
        case AdvancedVerbSubtype::VI_part_prep:
            return 2;
        default:
            return 0;
    }
}

// How many semantic slots the user can set for the kind of word.
int SettableSlotCount(const UDEntryInOSS_EX& record) {
    using namespace AdvancedVerbSubtype;
    // Only an upper bound: the entry constructor also limits it by the slots of the record and of
    // the body. Kinds not listed get 0, so their semantics texts are not read.
    switch (record.GrossPOS()) {
        case UserEntryPOS::Adjective:
            return record.AdjectiveSubtype() == AdjectiveType::Adj_plain  ? 1
                   : record.AdjectiveSubtype() == AdjectiveType::Adj_prep ? 2
                                                                          : 0;
        case UserEntryPOS::Noun:
        case UserEntryPOS::Preposition:
            return 1;
        case UserEntryPOS::Verb:
            switch (record.VerbSubtype()) {
                case VT: return 2;
                case VT_prep: case VT_part: case VT_part_prep: return 3;
                case VI: case VI_part: case VReporting: return 1;
                case VI_prep: case VI_part_prep: return 2;
                default: return 0;
            }
        default:
            return 0;
    }
}

// Fills the body's grammar from the code row's word template.
struct TemplateValues {
    int pos = 0;
    int weight = 0;
    FeatureStrings features;
};

// codeRow indexes the code table unchecked, so it has to be a row that FindUserEntryCodeRow
// returned.
TemplateValues TemplateOfRow(const MorphologyTables& tables, int codeRow) {
    TemplateValues values;
    const char* name = UserEntryCodeTable()[codeRow].codeName;
    int targetPOS = 0;
    // A missing template means the code table and the morphology tables do not fit together,
    // whatever the user entered. The template's target part of speech is dropped, as the entry
    // derives its own from the translation.
    if (!FindWordTemplate(tables, name, &values.pos, &values.features, &targetPOS, &values.weight))
        throw std::logic_error(std::string("no word template for the user entry code ") + name);
    return values;
}

}  // namespace

// A refused interface is no error at this point: its pointer stays null, and the lookups and walks
// that need it throw E_NOINTERFACE.
UDFileInterfaces::UDFileInterfaces(IUnknown* fileObject) : objectUnknown(fileObject) {
    if (!fileObject) return;
    fileObject->QueryInterface(IID_IUDFile, reinterpret_cast<void**>(&fileInterface));
    fileObject->QueryInterface(IID_IUDFileTranslation, reinterpret_cast<void**>(&translationInterface));
}

// Cuts the trailing words off at blanks. With two words to drop, "put up with" moves end from 11
// to 6 to 3 and gives "put". A form with too few words comes back whole rather than partly cut:
// "put with" stays "put with".
std::string KeyForm(std::string_view form, int partOfSpeech, int verbSubtype, int adjectiveType) {
    std::size_t end = form.size();
    for (int n = TrailingWordsOfKey(partOfSpeech, verbSubtype, adjectiveType); n > 0; --n) {
        // With end at 0, end - 1 would wrap to the largest value and rfind would search the whole
        // form again.
        const std::size_t blank = end == 0 ? std::string_view::npos : form.rfind(' ', end - 1);
        if (blank == std::string_view::npos) return std::string(form);
        end = blank;
    }
    return std::string(form.substr(0, end));
}

// The text for one open feature field. Verbs and adjectives give a single word, picked by counter
// from the end of the form. Other kinds ignore counter and give the whole form joined into one
// word: "New York" becomes "New_York" and finally "new_York".
std::string FormWordText(std::string_view form, int partOfSpeech, int counter) {
    std::string text;
    if (partOfSpeech == UserEntryPOS::Verb || partOfSpeech == UserEntryPOS::Adjective) {
        text = NthWordFromEnd(std::string(form).c_str(), static_cast<std::size_t>(counter));
    } else {
        text.assign(form);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Passes a double-byte character as a unit, so its second byte is not examined as a
            // character of its own.
            if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
                ++i;
            } else if (text[i] == ' ') {
                text[i] = '_';
            }
        }
    }
    // A text that is not empty has to begin with a to z. Capitals are lowered and anything else is
    // replaced by q, so a noun "3D printer" ends as "qD_printer".
    if (!text.empty()) {
        const char first = text[0];
        if (first >= 'A' && first <= 'Z')
            text[0] = static_cast<char>(first - 'A' + 'a');
        else if (!(first >= 'a' && first <= 'z'))
            text[0] = 'q';
    }
    return text;
}

// ---------------------------------------------------------------- entries

EntryRep_EX_50UserDict::EntryRep_EX_50UserDict(DictionaryRep_EX_50UserDict* dictionary,
                                               IUDEntryGroup* group, const UDEntryInOSS_EX& record,
                                               int formIndex, int codeRow)
    : dictionary_(dictionary),
      keepDictionary_(dictionary),
      group_(group),
      record_(record),
      formIndex_(formIndex),
      codeRow_(codeRow) {
    const std::string form = Narrow(record.SourceForm(formIndex));
    // The same key form that the matching lookup compares, here with its case kept.
    key_ = KeyForm(form, record.GrossPOS(), record.VerbSubtype(), record.AdjectiveSubtype());

    const TemplateValues values = TemplateOfRow(dictionary->Tables(), codeRow);
    pos_ = values.pos;
    // Half the template's weight, with the remainder dropped: 7 gives 3.
    weight_ = static_cast<std::int16_t>(values.weight / 2);
    FeatureStrings features = values.features;
    int counter = 0;
    // Fields are filled from last to first while counter rises from 0, so the order of the open
    // fields follows the order of the words in the form.
    for (int field = FeatureStrings::kFieldCount - 1; field >= 0; --field) {
        // Only a field that is exactly "#" is open. The others keep the template's text and use up
        // no word.
        if (std::string_view(features.fields[field]) == "#") {
            CopyFeatureString(features.fields[field],
                              FormWordText(form, record.GrossPOS(), counter).c_str());
            ++counter;
        }
    }
    features_ = features;

    const std::string translation = Narrow(record.Translation());
    // Kept as the user wrote it, since target_ may become a stem notation instead.
    listedTarget_ = translation;
    const int translationClass = UserEntryCodeTable()[codeRow].translationClass;
    const std::string pattern = Narrow(record.InflectedTranslation());
    std::string notation;
    // Starts at 0 so that the list index below is computed from a defined value even if no class
    // is found.
    int classCode = 0;
    const int verdict =
        StemNotationOfTranslation(&notation, &classCode, translationClass, translation, pattern);
    // Only the low 16 bits of the verdict decide. Zero takes the stem notation; anything else
    // keeps the translation as written.
    target_ = static_cast<std::int16_t>(verdict) == 0 ? notation : translation;
    targetPOS_ = JapaneseClassCodeToListIndex(classCode);

    switch (record.AlwaysUse()) {
        case 1: variantCode_ = 2; break;
        case 2: variantCode_ = 5; break;
        default: variantCode_ = 0; break;
    }

    const bool noun = pos_ == kNounRecordCategory;
    if (noun) {
        // The leader's first letter decides for all forms of the group, whichever form this entry
        // stands for. "Paris" gets the proper noun slots and "paris" the common ones; only A to Z
        // count as capitals.
        const std::u16string& leader = record.SourceForm(record.HeadFormIndex());
        const bool proper = !leader.empty() && leader[0] >= u'A' && leader[0] <= u'Z';
        slots_ = proper ? ProperNounSemanticSlots() : NounSemanticSlots();
    }
    const int settable = std::min(SettableSlotCount(record), record.SemanticSlotCount());
    for (int slot = 0; slot < settable && slot < static_cast<int>(slots_.size()); ++slot) {
        const std::string text = Narrow(record.Semantics(slot));
        // An entry made without semantics stores an empty text: like
        // "automatic", it keeps the default record.
        if (text.empty() || text == "automatic") continue;
        // Parsed into a copy, so a text refused halfway leaves the default slot untouched.
        SemanticSlot parsed = slots_[slot];
        try {
            ParseSemanticSlot(text, noun, parsed);
            slots_[slot] = parsed;
        } catch (const UserSemantics::InvalidSemanticLabel&) {
            // Validation refuses such entries before they are stored.
        }
    }

    std::vector<std::string> postpositions;
    // Reading stops at the first empty one, so a second postposition after an empty first is not
    // used.
    for (int i = 0; i < 2 && i < record.PostpositionCount(); ++i) {
        const std::string p = Narrow(record.Postposition(i));
        if (p.empty()) break;
        postpositions.push_back(p);
    }
    try {
        // Uses the category of this form, not of the leader, so two forms of a group can have
        // different phrases.
        phrase_ = CompileUserEntryPhrase(record.CategoryOfForm(formIndex), postpositions);
    } catch (const UserEntryPhraseError&) {
        phrase_.clear();  // validation refuses such entries before they are stored
    }
}

Dictionary_EX EntryRep_EX_50UserDict::GetDictionary() { return keepDictionary_; }

// Fills all size bytes, with zeros after the key: "look" in a buffer of 8 gives four letters and
// four zeros.
void EntryRep_EX_50UserDict::CopyHeadword(char* buffer, unsigned size) {
    for (unsigned i = 0; i < size; ++i) buffer[i] = i < key_.size() ? key_[i] : '\0';
}

// The form index is not compared, so entries for two forms of one group are the same entry.
// Different bodies may hold different group objects, so the file side is asked: S_OK means the
// same, another success code means different, and a failure is thrown.
bool EntryRep_EX_50UserDict::IsSameEntry(const EntryRep_LangPair_* other) {
    if (other == this) return true;
    auto* user = dynamic_cast<const EntryRep_EX_50UserDict*>(other);
    if (!user || user->dictionary_ != dictionary_) return false;
    const HRESULT hr = group_->IsSame(user->group_.Get());
    Check(hr);
    return hr == S_OK;
}

// This body serves its own form; another form needs a new body, read from the group as it is now.
// The index is 0 because a body stands for one form and has a single fine part of speech. A form
// without an entry gives an empty handle.
FinePOS_EX EntryRep_EX_50UserDict::FinePOSOfForm(int form) {
    if (form == formIndex_) return FinePOS_EX(Entry_EX(this), 0);
    std::optional<Entry_EX> entry = MakeUserEntry(dictionary_, group_.Get(), form);
    if (!entry) return FinePOS_EX();
    return FinePOS_EX(*entry, 0);
}

ForwardIterator<FinePOS_EX> EntryRep_EX_50UserDict::GetFinePOSes() {
    return MakeSingleEltForwardIterator(FinePOS_EX(Entry_EX(this), 0));
}

FinePOS_EX EntryRep_EX_50UserDict::GetCFLeader(FP) { return FinePOSOfForm(record_.HeadFormIndex()); }

ForwardIterator<FinePOS_EX> EntryRep_EX_50UserDict::GetCFGroup(FP) {
    std::list<FinePOS_EX> forms;
    for (int form = 0; form < record_.FormCount(); ++form) {
        // Skipping blank forms here saves MakeUserEntry from reading the group again just to
        // refuse them.
        if (record_.SourceForm(form).empty()) continue;
        FinePOS_EX fp = FinePOSOfForm(form);
        if (fp) forms.push_back(std::move(fp));
    }
    return MakeListForwardIterator<FinePOS_EX>(std::move(forms));
}

ForwardIterator<Paraphrase_EX> EntryRep_EX_50UserDict::GetParaphrases(FP) {
    return MakeSingleEltForwardIterator(Paraphrase_EX(Entry_EX(this), 0));
}

FinePOS_EX EntryRep_EX_50UserDict::GetParaphraseFinePOS(PP) { return FinePOS_EX(Entry_EX(this), 0); }

const DomainSet* EntryRep_EX_50UserDict::GetParaphraseDomainsData(PP) {
    // One empty set serves all entries. Being static, it outlives the entry whose caller holds the
    // pointer.
    static const DomainSet kNone{};
    return &kNone;
}

std::optional<Entry_EX> MakeUserEntry(DictionaryRep_EX_50UserDict* dictionary, IUDEntryGroup* group,
                                      int formIndex) {
    // Read anew on each call, so the entry shows the group as it stands now. A caller's own record
    // may be older, which is why index, text and code row are tested again here.
    const UDEntryInOSS_EX record = UDEntryFromGroup(group);
    if (formIndex < 0 || formIndex >= record.FormCount()) return std::nullopt;
    if (record.SourceForm(formIndex).empty()) return std::nullopt;
    const std::optional<int> row = FindUserEntryCodeRow(record, formIndex);
    if (!row) return std::nullopt;
    return Entry_EX(new EntryRep_EX_50UserDict(dictionary, group, record, formIndex, *row));
}

// ------------------------------------------------------------- dictionary

DictionaryRep_EX_50UserDict::DictionaryRep_EX_50UserDict(IUnknown* fileObject, bool modifiable,
                                                         std::shared_ptr<const MorphologyTables> tables)
    : modifiable_(modifiable), files_(fileObject), tables_(std::move(tables)) {}

DictionaryRep_EX_50UserDict::~DictionaryRep_EX_50UserDict() {
    // The interfaces go in the order they were declared, the learning one
    // after its file is written out.
    browsing_.reset();
    miscInfo_.reset();
    lowerCaseWords_.reset();
    canUseUpPeriod_.reset();
    singleWordsWithPeriods_.reset();
    if (learning_) {
        // An exception leaving a destructor would end the program. The save has to happen in this
        // body, while the members it works with still exist.
        try {
            learning_->SaveFile();
        } catch (...) {
            // Every learning change was committed when it was made; the save
            // only writes out what a new file still holds in memory.
        }
        learning_.reset();
    }
    inOrder_.reset();
}

// Switching on a second time keeps the learning object that is already there.
void DictionaryRep_EX_50UserDict::EnableLearning(bool on) {
    std::unique_ptr<UDStatisticsInterface> gone;
    {
        std::lock_guard lock(interfaceLock_);
        if (on) {
            if (!learning_) learning_ = std::make_unique<UDStatisticsInterface>(this, files_);
            return;
        }
        // Taken out under the lock but saved after its release, so a slow save does not hold up
        // GetInterface. Learning is off from here on even if the save throws. The object is
        // deleted on return, and a pointer GetInterface gave out for it must not be used after
        // that.
        gone = std::move(learning_);
    }
    if (gone) gone->SaveFile();
}

// Always throws, so the members below that return a value need no return after calling it.
void DictionaryRep_EX_50UserDict::ThrowNotSupported() {
    throw NotSupportedOnDictionary<Dictionary_EX>(Dictionary_EX(this));
}

void DictionaryRep_EX_50UserDict::SetDomains(const DomainSet&) { ThrowNotSupported(); }

std::uint64_t DictionaryRep_EX_50UserDict::FileChangeCount() {
    return UserDictionaryChangeCount(files_.objectUnknown.Get());
}

std::uint64_t DictionaryRep_EX_50UserDict::GetChangeCount() { return FileChangeCount(); }

// Remembers one dead end, a text for which the file reported nothing longer. If "looked" is one, a
// later "looked a" is answered as empty without a file call, until the file's change count moves
// on.
ForwardIterator<Entry_EX> DictionaryRep_EX_50UserDict::Lookup(const char* key, unsigned length,
                                                              MaybeAnyLongerCallback* callback) {
    std::lock_guard lock(lookupLock_);
    const std::string text(key, length);
    // Read before the file is asked. If the file changes during the lookup, the stored count is
    // already out of date and the dead end is not used.
    const std::uint64_t changes = FileChangeCount();
    // The text must be strictly longer, because the dead end itself can still be an entry. The
    // comparison heeds case; a text in another case only misses the shortcut and goes to the file.
    if (!deadEndPrefixUnset_ && changes == deadEndChangeCount_ &&
        text.size() > deadEndPrefix_.size() && text.starts_with(deadEndPrefix_)) {
        return MakeEmptyForwardIterator<Entry_EX>();
    }
    if (!files_.translationInterface) throw HResultError{E_NOINTERFACE};
    ++fileLookups_;
    const Bstr word(std::u16string_view(ConvertNarrowToWideAnsi(text)));
    ComPtr<IUDEntryIterator> groups;
    LONG longer = 0;
    Check(files_.translationInterface->LookupInitialSubstrings(word.Get(), &groups, &longer));
    if (longer != 0) {
        // Only one dead end is kept, and an answer that longer keys may exist drops it.
        deadEndPrefixUnset_ = true;
        if (callback) callback->MaybeAnyLonger();
    } else {
        deadEndPrefixUnset_ = false;
        deadEndPrefix_ = text;
        deadEndChangeCount_ = changes;
    }
    LONG atEnd = 1;
    Check(groups->AtEnd(&atEnd));
    if (atEnd) return MakeEmptyForwardIterator<Entry_EX>();
    // Having candidates is no match yet: the iterator compares their forms with the text and may
    // turn out to be at its end at once.
    return MakeMatchingInflectionIterator(this, std::move(groups), text);
}

// Neither uses nor updates the dead end, so it takes no lookup lock and asks the file each time.
ForwardIterator<Entry_EX> DictionaryRep_EX_50UserDict::LookupPrefix(const std::string& prefix) {
    if (!files_.translationInterface) throw HResultError{E_NOINTERFACE};
    const Bstr word(std::u16string_view(ConvertNarrowToWideAnsi(prefix)));
    ComPtr<IUDEntryBidirectionalIterator> groups;
    LONG longer = 0;
    Check(files_.translationInterface->LookupPrefix(word.Get(), &groups, &longer));
    LONG atEnd = 1;
    Check(groups->AtEnd(&atEnd));
    if (atEnd) return MakeEmptyForwardIterator<Entry_EX>();
    return MakePrefixInflectionIterator(this, std::move(groups), prefix);
}

// The lock makes two threads asking for the same name get the same object. The dictionary keeps
// ownership and the caller gets a plain pointer; an unknown name gives null.
DictionaryInterface_* DictionaryRep_EX_50UserDict::GetInterface(const std::string& name) {
    std::lock_guard lock(interfaceLock_);
    auto made = [&](std::unique_ptr<DictionaryInterface_>& field, auto make) {
        if (!field) field = make();
        return field.get();
    };
    if (name == kLowerCaseWordsInterfaceName)
        return made(lowerCaseWords_, [&] { return std::make_unique<LowerCaseWordsInterface_Lookup>(this); });
    if (name == kCanUseUpPeriodInterfaceName)
        return made(canUseUpPeriod_, [&] { return std::make_unique<CanUseUpPeriodInterface_Lookup>(this); });
    if (name == kSingleWordsWithPeriodsInterfaceName)
        return made(singleWordsWithPeriods_,
                    [&] { return std::make_unique<SingleWordsWithPeriodsInterface_Lookup>(this); });
    // Not made on demand, unlike the others: null tells the caller that learning is off.
    if (name == kDictionaryLearningInterfaceName) return learning_.get();
    if (name == kInOrderDictionaryIteratorInterfaceName)
        return made(inOrder_,
                    [&] { return std::make_unique<Dict_UD50_InOrderDictionaryIteratorInterface>(this, files_); });
    if (name == kUDBrowsingAndEditingInterfaceName) {
        return made(browsing_, [&] {
            // Stays null if the file object has no IDispatch; the interface is made all the same.
            ComPtr<IDispatch> dispatch;
            if (files_.objectUnknown)
                files_.objectUnknown->QueryInterface(IID_IDispatch, dispatch.AsOutVoid());
            return std::make_unique<Dict_EX50_UDBrowsingAndEditingInterface>(this, std::move(dispatch));
        });
    }
    if (name == kMiscelaneousDictionaryInfoInterfaceName)
        return made(miscInfo_, [&] { return std::make_unique<Dictionary_EX_UD_MiscDictInfoIface>(files_); });
    return nullptr;
}

BidirectionalIterator<Entry_EX> DictionaryRep_EX_50UserDict::Begin() { return MakeEntryIterator(this); }

BidirectionalIterator<Entry_EX> DictionaryRep_EX_50UserDict::End() {
    if (!files_.fileInterface) throw HResultError{E_NOINTERFACE};
    ComPtr<IUDEntryBidirectionalIterator> groups;
    Check(files_.fileInterface->GetInOrderIterator(&groups));
    LONG count = 0;
    Check(groups->Count(&count));
    // Groups are numbered from 0, so the count is the place just past the last one: position 3 for
    // 3 groups. The iterator made there finds no group and equals one that was advanced off the
    // end.
    Check(groups->MoveTo(count));
    return MakeEntryIterator(this, std::move(groups));
}

// Not offered on the dictionary itself; the in-order interface has FindGroup for finding an
// entry's group.
BidirectionalIterator<Entry_EX> DictionaryRep_EX_50UserDict::FindEntry(const Entry_EX&) {
    ThrowNotSupported();
}

// Adding and deleting are refused even when the dictionary is modifiable. The objects for editing
// are reached through the browsing interface.
Entry_EX DictionaryRep_EX_50UserDict::AddEntry(const std::string&) { ThrowNotSupported(); }

void DictionaryRep_EX_50UserDict::DeleteEntry(const Entry_EX&) { ThrowNotSupported(); }

Dictionary_EX MakeUserDictionary(IUnknown* fileObject, bool modifiable,
                                 std::shared_ptr<const MorphologyTables> tables) {
    return Dictionary_EX(new DictionaryRep_EX_50UserDict(fileObject, modifiable, std::move(tables)));
}

}  // namespace pennaro
