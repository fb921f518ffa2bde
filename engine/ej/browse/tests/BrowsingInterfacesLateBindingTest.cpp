// Every face of the dictionary browsing family called by name through
// IDispatch, as late-bound clients call it: each name has its dispatch id,
// each call reaches the stub's method with the arguments converted to the
// types the interfaces list, and answers a value of the listed type.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/com/CoClass.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TypeLibrary.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {
namespace {

// One call as the stub received it: its method and its in arguments.
struct ReceivedCall {
    std::u16string method;
    std::vector<Variant> arguments;
};

// Records calls; fills out arguments with fixed values of their types.
class CallRecorder {
  public:
    template <typename... Args>
    HRESULT Record(const char16_t* method, Args... args) {
        ReceivedCall call{method, {}};
        (Take(call, args), ...);
        calls.push_back(std::move(call));
        return S_OK;
    }

    std::vector<ReceivedCall> calls;
    IDispatch* self = nullptr;  // answered for IDispatch** results

  private:
    void Take(ReceivedCall& call, BSTR value) { call.arguments.emplace_back(BstrView(value)); }
    void Take(ReceivedCall& call, LONG value) { call.arguments.emplace_back(value); }
    void Take(ReceivedCall& call, UINT value) {
        Variant v;
        v.vt = VT_UINT;
        v.uintVal = value;
        call.arguments.push_back(v);
    }
    void Take(ReceivedCall& call, FLOAT value) {
        Variant v;
        v.vt = VT_R4;
        v.fltVal = value;
        call.arguments.push_back(v);
    }
    void Take(ReceivedCall& call, IDispatch* value) {
        Variant v;
        v.vt = VT_DISPATCH;
        v.pdispVal = value;
        if (value) value->AddRef();
        call.arguments.push_back(v);
    }
    void Take(ReceivedCall& call, VARIANT value) { call.arguments.emplace_back(value); }
    void Take(ReceivedCall&, BSTR* out) { *out = SysAllocString(u"answer"); }
    void Take(ReceivedCall&, LONG* out) { *out = 41; }
    void Take(ReceivedCall&, UINT* out) { *out = 42; }
    void Take(ReceivedCall&, FLOAT* out) { *out = 0.25f; }
    void Take(ReceivedCall&, VARIANT* out) {
        const std::u16string answer = u"answer";
        VariantInit(out);
        out->vt = VT_ARRAY | VT_BSTR;
        out->parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
        LONG index = 0;
        Bstr text(answer);
        SafeArrayPutElement(out->parray, &index, text.Get());
    }
    void Take(ReceivedCall&, IDispatch** out) {
        *out = self;
        if (self) self->AddRef();
    }
};

#define RECORD(method, ...) return recorder.Record(u## #method __VA_OPT__(, ) __VA_ARGS__)

class PENNARO_MODULE_LOCAL ManagerStub
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_Lookup>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_EntryDetailsView>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_DictionaryInfo>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_UDEditing>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_ExportImport>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_ExportEntry>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_Learning>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_InflectionHelper>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_DictionaryWatcher>,
      public IDispatchImpl<ManagerStub, IDictionaryBrowsing_EJUDEditorHelper> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = ManagerStub;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<S, IDictionaryBrowsing_Lookup>(),
            InterfaceEntryOf<S, IDispatch, IDictionaryBrowsing_Lookup>(),
            InterfaceEntryOf<S, IDictionaryBrowsing, IDictionaryBrowsing_Lookup>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_EntryDetailsView>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_DictionaryInfo>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_UDEditing>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_ExportImport>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_ExportEntry>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_Learning>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_InflectionHelper>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_DictionaryWatcher>(),
            InterfaceEntryOf<S, IDictionaryBrowsing_EJUDEditorHelper>(),
            InterfaceMapEnd()};
        return map;
    }
    HRESULT get_TranslationPreferencesObject(IDispatch** p) override {
        RECORD(get_TranslationPreferencesObject, p);
    }
    HRESULT get_DictionaryBrowsingSchema(IDispatch** s) override {
        RECORD(get_DictionaryBrowsingSchema, s);
    }
    HRESULT get_SupportedLookupOns(VARIANT* v) override { RECORD(get_SupportedLookupOns, v); }
    HRESULT get_SupportedLookupModes(VARIANT* v) override { RECORD(get_SupportedLookupModes, v); }
    HRESULT get_SupportedLookupPOSes(VARIANT* v) override { RECORD(get_SupportedLookupPOSes, v); }
    HRESULT Lookup(BSTR a, BSTR b, BSTR c, BSTR d, IDispatch* e) override {
        RECORD(Lookup, a, b, c, d, e);
    }
    HRESULT get_EditorProgID(BSTR* p) override { RECORD(get_EditorProgID, p); }
    HRESULT get_NumberOfEntries(BSTR n, UINT* v) override { RECORD(get_NumberOfEntries, n, v); }
    HRESULT get_FileSize(BSTR n, UINT* v) override { RECORD(get_FileSize, n, v); }
    HRESULT get_Modifiable(BSTR n, LONG* v) override { RECORD(get_Modifiable, n, v); }
    HRESULT CreateNewUserDictionary(BSTR n) override { RECORD(CreateNewUserDictionary, n); }
    HRESULT NewEntry(IDispatch** e) override { RECORD(NewEntry, e); }
    HRESULT ValidateEntry(IDispatch* e, IDispatch* s) override { RECORD(ValidateEntry, e, s); }
    HRESULT UpdateEntry(BSTR n, IDispatch* o, IDispatch* e, IDispatch* s) override {
        RECORD(UpdateEntry, n, o, e, s);
    }
    HRESULT Export(VARIANT a, IDispatch* p, BSTR* t) override { RECORD(Export, a, p, t); }
    HRESULT Import(BSTR n, BSTR t, IDispatch* p, IDispatch* e) override {
        RECORD(Import, n, t, p, e);
    }
    HRESULT get_FileSuffix(BSTR* s) override { RECORD(get_FileSuffix, s); }
    HRESULT ExportOneEntry(IDispatch* e, BSTR* t) override { RECORD(ExportOneEntry, e, t); }
    HRESULT GetExportHeader(BSTR* t) override { RECORD(GetExportHeader, t); }
    HRESULT GetExportFooter(BSTR* t) override { RECORD(GetExportFooter, t); }
    HRESULT get_ResetAllWeightsAvailable(BSTR n, LONG* v) override {
        RECORD(get_ResetAllWeightsAvailable, n, v);
    }
    HRESULT ResetAllWeights(BSTR n) override { RECORD(ResetAllWeights, n); }
    HRESULT CreateInflection(BSTR w, BSTR i, BSTR* r) override {
        RECORD(CreateInflection, w, i, r);
    }
    HRESULT POSGuess(BSTR w, BSTR* p, BSTR* b) override { RECORD(POSGuess, w, p, b); }
    HRESULT AddDictionaryWatcher(IDispatch* w) override { RECORD(AddDictionaryWatcher, w); }
    HRESULT RemoveDictionaryWatcher(IDispatch* w) override { RECORD(RemoveDictionaryWatcher, w); }
    HRESULT GetKanaPostpositionMenuForPOS(BSTR p, BSTR v, BSTR r, BSTR a, VARIANT* m) override {
        RECORD(GetKanaPostpositionMenuForPOS, p, v, r, a, m);
    }
    HRESULT GetJPOSMenu(BSTR p, BSTR v, BSTR r, BSTR a, BSTR j, LONG* c, VARIANT* b) override {
        RECORD(GetJPOSMenu, p, v, r, a, j, c, b);
    }

    CallRecorder recorder;
};

class PENNARO_MODULE_LOCAL SchemaStub
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<SchemaStub, IDictionaryBrowsingSchema> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<SchemaStub, IDictionaryBrowsingSchema>(),
            InterfaceEntryOf<SchemaStub, IDispatch, IDictionaryBrowsingSchema>(),
            InterfaceMapEnd()};
        return map;
    }
    HRESULT get_SourceLanguage(BSTR* l) override { RECORD(get_SourceLanguage, l); }
    HRESULT get_TranslationLanguage(BSTR* l) override { RECORD(get_TranslationLanguage, l); }
    HRESULT get_SourcePOSVector(VARIANT* v) override { RECORD(get_SourcePOSVector, v); }
    HRESULT get_SourceInflectionNames(BSTR p, VARIANT* v) override {
        RECORD(get_SourceInflectionNames, p, v);
    }
    HRESULT get_SourceInflectionNamePreferredShown(BSTR n, LONG* s) override {
        RECORD(get_SourceInflectionNamePreferredShown, n, s);
    }
    HRESULT get_TranslationPOSVector(VARIANT* v) override { RECORD(get_TranslationPOSVector, v); }
    HRESULT get_TranslationInflectionNames(BSTR p, VARIANT* v) override {
        RECORD(get_TranslationInflectionNames, p, v);
    }
    HRESULT get_TranslationInflectionNamePreferredShown(BSTR n, LONG* s) override {
        RECORD(get_TranslationInflectionNamePreferredShown, n, s);
    }
    HRESULT get_SemanticSlotNames(BSTR p, VARIANT* v) override {
        RECORD(get_SemanticSlotNames, p, v);
    }
    HRESULT get_SemanticAtomNames(VARIANT* v) override { RECORD(get_SemanticAtomNames, v); }

    CallRecorder recorder;
};

// A lookup result with its learning face.
class PENNARO_MODULE_LOCAL ResultEntryStub
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<ResultEntryStub, IDictionaryLookupResultEntry>,
      public IDispatchImpl<ResultEntryStub, IDictionaryLookupResultEntry_LearningData> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = ResultEntryStub;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<S, IDictionaryLookupResultEntry>(),
            InterfaceEntryOf<S, IDispatch, IDictionaryLookupResultEntry>(),
            InterfaceEntryOf<S, IDictionaryLookupResultEntry_LearningData>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT get_dictionaryName(BSTR* n) override { RECORD(get_dictionaryName, n); }
    HRESULT get_SourcePartOfSpeech(BSTR* v) override { RECORD(get_SourcePartOfSpeech, v); }
    HRESULT get_SourceSubPartOfSpeech(BSTR* v) override { RECORD(get_SourceSubPartOfSpeech, v); }
    HRESULT get_SourceInflection(BSTR n, VARIANT* v) override {
        RECORD(get_SourceInflection, n, v);
    }
    HRESULT get_SourceInflectionPattern(BSTR* v) override {
        RECORD(get_SourceInflectionPattern, v);
    }
    HRESULT get_SourceGender(BSTR* v) override { RECORD(get_SourceGender, v); }
    HRESULT get_SourceDialect(BSTR* v) override { RECORD(get_SourceDialect, v); }
    HRESULT get_TranslationPartOfSpeech(BSTR* v) override {
        RECORD(get_TranslationPartOfSpeech, v);
    }
    HRESULT get_TranslationSubPartOfSpeech(BSTR* v) override {
        RECORD(get_TranslationSubPartOfSpeech, v);
    }
    HRESULT get_TranslationInflection(BSTR n, VARIANT* v) override {
        RECORD(get_TranslationInflection, n, v);
    }
    HRESULT get_TranslationInflectionPattern(BSTR* v) override {
        RECORD(get_TranslationInflectionPattern, v);
    }
    HRESULT get_TranslationGender(BSTR* v) override { RECORD(get_TranslationGender, v); }
    HRESULT get_TranslationDialect(BSTR* v) override { RECORD(get_TranslationDialect, v); }
    HRESULT get_SemanticSlot(BSTR n, VARIANT* v) override { RECORD(get_SemanticSlot, n, v); }
    HRESULT get_MiscelaneousAttribute(BSTR n, BSTR* v) override {
        RECORD(get_MiscelaneousAttribute, n, v);
    }
    HRESULT get_DefaultLearningCount(BSTR n, FLOAT* c) override {
        RECORD(get_DefaultLearningCount, n, c);
    }
    HRESULT get_LearningCount(BSTR n, FLOAT* c) override { RECORD(get_LearningCount, n, c); }
    HRESULT put_LearningCount(BSTR n, FLOAT c) override { RECORD(put_LearningCount, n, c); }
    HRESULT ResetLearningCount(BSTR n) override { RECORD(ResetLearningCount, n); }

    CallRecorder recorder;
};

class PENNARO_MODULE_LOCAL UserEntryStub
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<UserEntryStub, IDictionaryLookupResultEntry_UDEntry_EJ> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = UserEntryStub;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry_EJ>(),
            InterfaceEntryOf<S, IDispatch, IDictionaryLookupResultEntry_UDEntry_EJ>(),
            InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry,
                             IDictionaryLookupResultEntry_UDEntry_EJ>(),
            InterfaceMapEnd()};
        return map;
    }
    HRESULT Clone(IDispatch** c) override { RECORD(Clone, c); }
    HRESULT get_SourcePartOfSpeech(BSTR* v) override { RECORD(get_SourcePartOfSpeech, v); }
    HRESULT put_SourcePartOfSpeech(BSTR v) override { RECORD(put_SourcePartOfSpeech, v); }
    HRESULT get_SourceSubPartOfSpeech(BSTR* v) override { RECORD(get_SourceSubPartOfSpeech, v); }
    HRESULT put_SourceSubPartOfSpeech(BSTR v) override { RECORD(put_SourceSubPartOfSpeech, v); }
    HRESULT get_SourceInflection(BSTR n, BSTR* v) override { RECORD(get_SourceInflection, n, v); }
    HRESULT put_SourceInflection(BSTR n, BSTR v) override { RECORD(put_SourceInflection, n, v); }
    HRESULT get_SourceInflectionPattern(BSTR* v) override {
        RECORD(get_SourceInflectionPattern, v);
    }
    HRESULT put_SourceInflectionPattern(BSTR v) override { RECORD(put_SourceInflectionPattern, v); }
    HRESULT get_SourceGender(BSTR* v) override { RECORD(get_SourceGender, v); }
    HRESULT put_SourceGender(BSTR v) override { RECORD(put_SourceGender, v); }
    HRESULT get_SourceDialect(BSTR* v) override { RECORD(get_SourceDialect, v); }
    HRESULT put_SourceDialect(BSTR v) override { RECORD(put_SourceDialect, v); }
    HRESULT get_TranslationPartOfSpeech(BSTR* v) override {
        RECORD(get_TranslationPartOfSpeech, v);
    }
    HRESULT put_TranslationPartOfSpeech(BSTR v) override { RECORD(put_TranslationPartOfSpeech, v); }
    HRESULT get_TranslationSubPartOfSpeech(BSTR* v) override {
        RECORD(get_TranslationSubPartOfSpeech, v);
    }
    HRESULT put_TranslationSubPartOfSpeech(BSTR v) override {
        RECORD(put_TranslationSubPartOfSpeech, v);
    }
    HRESULT get_TranslationInflection(BSTR n, BSTR* v) override {
        RECORD(get_TranslationInflection, n, v);
    }
    HRESULT put_TranslationInflection(BSTR n, BSTR v) override {
        RECORD(put_TranslationInflection, n, v);
    }
    HRESULT get_TranslationInflectionPattern(BSTR* v) override {
        RECORD(get_TranslationInflectionPattern, v);
    }
    HRESULT put_TranslationInflectionPattern(BSTR v) override {
        RECORD(put_TranslationInflectionPattern, v);
    }
    HRESULT get_TranslationGender(BSTR* v) override { RECORD(get_TranslationGender, v); }
    HRESULT put_TranslationGender(BSTR v) override { RECORD(put_TranslationGender, v); }
    HRESULT get_TranslationDialect(BSTR* v) override { RECORD(get_TranslationDialect, v); }
    HRESULT put_TranslationDialect(BSTR v) override { RECORD(put_TranslationDialect, v); }
    HRESULT get_SemanticSlot(BSTR n, VARIANT* v) override { RECORD(get_SemanticSlot, n, v); }
    HRESULT put_SemanticSlot(BSTR n, VARIANT v) override { RECORD(put_SemanticSlot, n, v); }
    HRESULT get_MiscelaneousAttribute(BSTR n, BSTR* v) override {
        RECORD(get_MiscelaneousAttribute, n, v);
    }
    HRESULT put_MiscelaneousAttribute(BSTR n, BSTR v) override {
        RECORD(put_MiscelaneousAttribute, n, v);
    }
    HRESULT get_PreferredPOS(LONG* v) override { RECORD(get_PreferredPOS, v); }
    HRESULT put_PreferredPOS(LONG v) override { RECORD(put_PreferredPOS, v); }
    HRESULT get_Postposition(UINT i, BSTR* v) override { RECORD(get_Postposition, i, v); }
    HRESULT put_Postposition(UINT i, BSTR v) override { RECORD(put_Postposition, i, v); }

    CallRecorder recorder;
};

// The client's side: a lookup callback and a change watcher.
class PENNARO_MODULE_LOCAL ClientStub
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<ClientStub, IDictionaryBrowsingLookupResultCallback>,
      public IDispatchImpl<ClientStub, IDictionaryChangeWatcher> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = ClientStub;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<S, IDictionaryBrowsingLookupResultCallback>(),
            InterfaceEntryOf<S, IDispatch, IDictionaryBrowsingLookupResultCallback>(),
            InterfaceEntryOf<S, IDictionaryChangeWatcher>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT LookupResult(IDispatch* item) override { RECORD(LookupResult, item); }
    HRESULT DictionaryChangeEvent(BSTR n, IDispatch* o, IDispatch* e) override {
        RECORD(DictionaryChangeEvent, n, o, e);
    }

    CallRecorder recorder;
};

#undef RECORD

constexpr WORD kMethod = DISPATCH_METHOD;
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;

// One member as the interface tables give it: its name and id, how it is
// called, the types of its in arguments (for a put, the value last), the
// type of its result (VT_EMPTY for none) and of its other out arguments.
struct Member {
    const char16_t* name;
    DISPID id;
    WORD kind;
    std::vector<VARTYPE> in;
    VARTYPE result = VT_EMPTY;
    std::vector<VARTYPE> out = {};
};

struct Face {
    const char* label;
    const IID* iid;
    std::vector<Member> members;
};

const std::vector<Member> kBrowsingMembers = {
    {u"TranslationPreferencesObject", 0x65, kGet, {}, VT_DISPATCH},
    {u"DictionaryBrowsingSchema", 0x66, kGet, {}, VT_DISPATCH},
};

// A manager face: the two members of IDictionaryBrowsing, then its own.
Face ManagerFace(const char* label, const IID* iid, std::vector<Member> own) {
    std::vector<Member> members = kBrowsingMembers;
    members.insert(members.end(), own.begin(), own.end());
    return {label, iid, std::move(members)};
}

const VARTYPE B = VT_BSTR, I4 = VT_I4, U = VT_UINT, R4 = VT_R4, D = VT_DISPATCH, V = VT_VARIANT,
              A = VT_ARRAY | VT_BSTR;

std::vector<Face> ManagerFaces() {
    return {
        ManagerFace("IDictionaryBrowsing", &IID_IDictionaryBrowsing, {}),
        ManagerFace("_Lookup", &IID_IDictionaryBrowsing_Lookup,
                    {{u"SupportedLookupOns", 0xc9, kGet, {}, A},
                     {u"SupportedLookupModes", 0xca, kGet, {}, A},
                     {u"SupportedLookupPOSes", 0xcb, kGet, {}, A},
                     {u"Lookup", 0xd3, kMethod, {B, B, B, B, D}}}),
        ManagerFace("_EntryDetailsView", &IID_IDictionaryBrowsing_EntryDetailsView,
                    {{u"EditorProgID", 0x259, kGet, {}, B}}),
        ManagerFace("_DictionaryInfo", &IID_IDictionaryBrowsing_DictionaryInfo,
                    {{u"NumberOfEntries", 0x2bd, kGet, {B}, U},
                     {u"FileSize", 0x2be, kGet, {B}, U},
                     {u"Modifiable", 0x2bf, kGet, {B}, I4}}),
        ManagerFace("_UDEditing", &IID_IDictionaryBrowsing_UDEditing,
                    {{u"CreateNewUserDictionary", 0x19b, kMethod, {B}},
                     {u"NewEntry", 0x19c, kMethod, {}, D},
                     {u"ValidateEntry", 0x19d, kMethod, {D, D}},
                     {u"UpdateEntry", 0x19e, kMethod, {B, D, D, D}}}),
        ManagerFace("_ExportImport", &IID_IDictionaryBrowsing_ExportImport,
                    {{u"Export", 0x321, kMethod, {V, D}, B},
                     {u"Import", 0x322, kMethod, {B, B, D, D}},
                     {u"FileSuffix", 0x323, kGet, {}, B}}),
        ManagerFace("_ExportEntry", &IID_IDictionaryBrowsing_ExportEntry,
                    {{u"ExportOneEntry", 0x385, kMethod, {D}, B},
                     {u"GetExportHeader", 0x386, kMethod, {}, B},
                     {u"GetExportFooter", 0x387, kMethod, {}, B}}),
        ManagerFace("_Learning", &IID_IDictionaryBrowsing_Learning,
                    {{u"ResetAllWeightsAvailable", 0x1f5, kGet, {B}, I4},
                     {u"ResetAllWeights", 0x1f6, kMethod, {B}}}),
        ManagerFace("_InflectionHelper", &IID_IDictionaryBrowsing_InflectionHelper,
                    {{u"CreateInflection", 0x321, kMethod, {B, B}, B},
                     {u"POSGuess", 0x322, kMethod, {B}, VT_EMPTY, {B, B}}}),
        ManagerFace("_DictionaryWatcher", &IID_IDictionaryBrowsing_DictionaryWatcher,
                    {{u"AddDictionaryWatcher", 0x1f5, kMethod, {D}},
                     {u"RemoveDictionaryWatcher", 0x1f6, kMethod, {D}}}),
        ManagerFace("_EJUDEditorHelper", &IID_IDictionaryBrowsing_EJUDEditorHelper,
                    {{u"GetKanaPostpositionMenuForPOS", 0x385, kMethod, {B, B, B, B}, A},
                     {u"GetJPOSMenu", 0x386, kMethod, {B, B, B, B, B}, VT_EMPTY, {I4, A}}}),
    };
}

const Face kSchemaFace = {
    "IDictionaryBrowsingSchema",
    &IID_IDictionaryBrowsingSchema,
    {{u"SourceLanguage", 0xc9, kGet, {}, B},
     {u"TranslationLanguage", 0xca, kGet, {}, B},
     {u"SourcePOSVector", 0xcb, kGet, {}, A},
     {u"SourceInflectionNames", 0xcc, kGet, {B}, A},
     {u"SourceInflectionNamePreferredShown", 0xcd, kGet, {B}, I4},
     {u"TranslationPOSVector", 0xce, kGet, {}, A},
     {u"TranslationInflectionNames", 0xcf, kGet, {B}, A},
     {u"TranslationInflectionNamePreferredShown", 0xd0, kGet, {B}, I4},
     {u"SemanticSlotNames", 0xd1, kGet, {B}, A},
     {u"SemanticAtomNames", 0xd2, kGet, {}, A}},
};

const Face kResultEntryFace = {
    "IDictionaryLookupResultEntry",
    &IID_IDictionaryLookupResultEntry,
    {{u"dictionaryName", 0x65, kGet, {}, B},
     {u"SourcePartOfSpeech", 0x6f, kGet, {}, B},
     {u"SourceSubPartOfSpeech", 0x70, kGet, {}, B},
     {u"SourceInflection", 0x71, kGet, {B}, A},
     {u"SourceInflectionPattern", 0x72, kGet, {}, B},
     {u"SourceGender", 0x73, kGet, {}, B},
     {u"SourceDialect", 0x74, kGet, {}, B},
     {u"TranslationPartOfSpeech", 0x79, kGet, {}, B},
     {u"TranslationSubPartOfSpeech", 0x7a, kGet, {}, B},
     {u"TranslationInflection", 0x7b, kGet, {B}, A},
     {u"TranslationInflectionPattern", 0x7c, kGet, {}, B},
     {u"TranslationGender", 0x7d, kGet, {}, B},
     {u"TranslationDialect", 0x7e, kGet, {}, B},
     {u"SemanticSlot", 0x83, kGet, {B}, A},
     {u"MiscelaneousAttribute", 0x8d, kGet, {B}, B}},
};

const Face kLearningFace = {
    "IDictionaryLookupResultEntry_LearningData",
    &IID_IDictionaryLookupResultEntry_LearningData,
    {{u"DefaultLearningCount", 0xb, kGet, {B}, R4},
     {u"LearningCount", 0xc, kGet, {B}, R4},
     {u"LearningCount", 0xc, kPut, {B, R4}},
     {u"ResetLearningCount", 0xd, kMethod, {B}}},
};

// The user entry's properties, each a get and a put; the EJ face adds the
// postpositions.
std::vector<Member> UserEntryMembers(bool withPostpositions) {
    struct Property {
        const char16_t* name;
        DISPID id;
        std::vector<VARTYPE> arguments;
        VARTYPE value;
    };
    const Property properties[] = {
        {u"SourcePartOfSpeech", 0x457, {}, B},
        {u"SourceSubPartOfSpeech", 0x458, {}, B},
        {u"SourceInflection", 0x3f5, {B}, B},
        {u"SourceInflectionPattern", 0x3f6, {}, B},
        {u"SourceGender", 0x3f7, {}, B},
        {u"SourceDialect", 0x3f8, {}, B},
        {u"TranslationPartOfSpeech", 0x3fd, {}, B},
        {u"TranslationSubPartOfSpeech", 0x3fe, {}, B},
        {u"TranslationInflection", 0x3ff, {B}, B},
        {u"TranslationInflectionPattern", 0x400, {}, B},
        {u"TranslationGender", 0x401, {}, B},
        {u"TranslationDialect", 0x402, {}, B},
        {u"SemanticSlot", 0x407, {B}, A},
        {u"MiscelaneousAttribute", 0x411, {B}, B},
        {u"PreferredPOS", 0x412, {}, I4},
    };
    std::vector<Member> members = {{u"Clone", 0x3e9, kMethod, {}, D}};
    for (const Property& p : properties) {
        members.push_back({p.name, p.id, kGet, p.arguments, p.value});
        std::vector<VARTYPE> put = p.arguments;
        put.push_back(p.value == A ? V : p.value);
        members.push_back({p.name, p.id, kPut, put});
    }
    if (withPostpositions) {
        members.push_back({u"Postposition", 0x385, kGet, {U}, B});
        members.push_back({u"Postposition", 0x385, kPut, {U, B}});
    }
    return members;
}

const Face kClientFaces[] = {
    {"IDictionaryBrowsingLookupResultCallback",
     &IID_IDictionaryBrowsingLookupResultCallback,
     {{u"LookupResult", 0x65, kMethod, {D}}}},
    {"IDictionaryChangeWatcher",
     &IID_IDictionaryChangeWatcher,
     {{u"DictionaryChangeEvent", 0x65, kMethod, {B, D, D}}}},
};

// The stub method a member reaches.
std::u16string MethodOf(const Member& m) {
    const std::u16string name = m.name;
    if (m.kind == kGet) return u"get_" + name;
    if (m.kind == kPut) return u"put_" + name;
    return name;
}

std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// A value of type `vt` distinct for position `i`.
Variant ArgumentOf(VARTYPE vt, std::size_t i, IDispatch* object) {
    Variant v;
    switch (vt) {
        case VT_BSTR:
            return Variant(u"argument " + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        case VT_I4:
            return Variant(static_cast<LONG>(100 + i));
        case VT_UINT:
            v.vt = VT_UINT;
            v.uintVal = static_cast<UINT>(200 + i);
            return v;
        case VT_R4:
            v.vt = VT_R4;
            v.fltVal = 0.5f;
            return v;
        case VT_DISPATCH:
            v.vt = VT_DISPATCH;
            v.pdispVal = object;
            object->AddRef();
            return v;
        default:
            return Variant(static_cast<LONG>(300 + i));  // a VARIANT argument
    }
}

bool SameValue(const VARIANT& sent, const VARIANT& received, VARTYPE expected) {
    if (expected == VT_VARIANT) return received.vt == sent.vt && received.lVal == sent.lVal;
    if (received.vt != expected) return false;
    switch (expected) {
        case VT_BSTR:
            return BstrView(received.bstrVal) == BstrView(sent.bstrVal);
        case VT_I4:
            return received.lVal == sent.lVal;
        case VT_UINT:
            return received.uintVal == sent.uintVal;
        case VT_R4:
            return received.fltVal == sent.fltVal;
        case VT_DISPATCH:
            return received.pdispVal == sent.pdispVal;
        default:
            return false;
    }
}

class BrowsingInterfacesLateBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
        ASSERT_GT(n, 0);
        const std::u16string path(exe, exe + n);
        // The engine's library and the one of the interfaces both engines share.
        for (const TypeLibraryDescription* description :
             {&TypeLibrary_SorelEJTranslationEngineLib(), &TypeLibrary_TranslationEngineInterfacesLib()}) {
            ComPtr<ITypeLib> library;
            ASSERT_EQ(TypeLibraryOf(*description, &library), S_OK);
            ASSERT_EQ(RegisterTypeLib(library.Get(), path.c_str(), nullptr), S_OK);
        }
        argumentObject_ = MakeStub<ClientStub>().object;
        ASSERT_EQ(argumentObject_->QueryInterface(IID_IDispatch, argument_.AsOutVoid()), S_OK);
    }

    // A stub object, held through its IUnknown, and the stub itself.
    template <typename T>
    struct Stub {
        ComPtr<IUnknown> object;
        T* stub = nullptr;
    };

    template <typename T>
    static Stub<T> MakeStub() {
        CComObject<T>* made = nullptr;
        EXPECT_EQ(CComObject<T>::CreateInstance(&made), S_OK);
        Stub<T> made_stub;
        if (made == nullptr) return made_stub;
        EXPECT_EQ(made->QueryInterface(IID_IUnknown, made_stub.object.AsOutVoid()), S_OK);
        made_stub.stub = made;
        // The stub's own IDispatch, not counted: it answers IDispatch** results.
        IDispatch* self = nullptr;
        EXPECT_EQ(made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&self)), S_OK);
        if (self) self->Release();
        made->recorder.self = self;
        return made_stub;
    }

    // Calls every member of `face` on `object` by name and checks what the
    // recorder received.
    void CallEveryMember(IUnknown* object, CallRecorder& recorder, const Face& face) {
        SCOPED_TRACE(face.label);
        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(object->QueryInterface(*face.iid, dispatch.AsOutVoid()), S_OK);
        for (const Member& m : face.members) {
            SCOPED_TRACE(Narrow(MethodOf(m)));
            LPOLESTR names[] = {const_cast<LPOLESTR>(m.name)};
            DISPID id = 0;
            ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
            EXPECT_EQ(id, m.id);

            std::vector<Variant> sent;
            for (std::size_t i = 0; i < m.in.size(); ++i) {
                sent.push_back(ArgumentOf(m.in[i], i, argument_.Get()));
            }
            std::vector<Variant> outs(m.out.size());
            std::vector<VARIANT> outSlots(m.out.size());
            for (auto& slot : outSlots) VariantInit(&slot);
            // Arguments go last first; out arguments by reference to a VARIANT.
            std::vector<VARIANTARG> args;
            for (std::size_t i = m.out.size(); i-- > 0;) {
                VARIANTARG ref;
                VariantInit(&ref);
                ref.vt = VT_BYREF | VT_VARIANT;
                ref.pvarVal = &outSlots[i];
                args.push_back(ref);
            }
            for (std::size_t i = sent.size(); i-- > 0;) args.push_back(sent[i]);
            // A put's value, its last argument, is first in the array and named.
            DISPID putName = DISPID_PROPERTYPUT;
            DISPPARAMS params;
            params.rgvarg = args.empty() ? nullptr : args.data();
            params.cArgs = static_cast<UINT>(args.size());
            if (m.kind == kPut) {
                params.rgdispidNamedArgs = &putName;
                params.cNamedArgs = 1;
            }
            const std::size_t before = recorder.calls.size();
            Variant result;
            EXPECT_EQ(dispatch->Invoke(id, IID_NULL, 0, m.kind, &params,
                                       m.kind == kPut ? nullptr : &result, nullptr, nullptr),
                      S_OK);
            ASSERT_EQ(recorder.calls.size(), before + 1);
            const ReceivedCall& call = recorder.calls.back();
            EXPECT_EQ(Narrow(call.method), Narrow(MethodOf(m)));
            ASSERT_EQ(call.arguments.size(), m.in.size());
            for (std::size_t i = 0; i < m.in.size(); ++i) {
                EXPECT_TRUE(SameValue(sent[i], call.arguments[i], m.in[i])) << "argument " << i;
            }
            EXPECT_EQ(result.vt, m.result);
            for (std::size_t i = 0; i < m.out.size(); ++i) {
                EXPECT_EQ(outSlots[i].vt, m.out[i]) << "out argument " << i;
                VariantClear(&outSlots[i]);
            }
        }
    }

    ComPtr<IUnknown> argumentObject_;
    ComPtr<IDispatch> argument_;
};

TEST_F(BrowsingInterfacesLateBindingTest, TheManagersElevenFaces) {
    const auto manager = MakeStub<ManagerStub>();
    const std::vector<Face> faces = ManagerFaces();
    ASSERT_EQ(faces.size(), 11u);
    for (const Face& face : faces)
        CallEveryMember(manager.object.Get(), manager.stub->recorder, face);
}

TEST_F(BrowsingInterfacesLateBindingTest, TheSchema) {
    const auto schema = MakeStub<SchemaStub>();
    CallEveryMember(schema.object.Get(), schema.stub->recorder, kSchemaFace);
}

TEST_F(BrowsingInterfacesLateBindingTest, TheEntries) {
    const auto result = MakeStub<ResultEntryStub>();
    CallEveryMember(result.object.Get(), result.stub->recorder, kResultEntryFace);
    CallEveryMember(result.object.Get(), result.stub->recorder, kLearningFace);

    const auto user = MakeStub<UserEntryStub>();
    CallEveryMember(user.object.Get(), user.stub->recorder,
                    {"IDictionaryLookupResultEntry_UDEntry",
                     &IID_IDictionaryLookupResultEntry_UDEntry, UserEntryMembers(false)});
    CallEveryMember(user.object.Get(), user.stub->recorder,
                    {"IDictionaryLookupResultEntry_UDEntry_EJ",
                     &IID_IDictionaryLookupResultEntry_UDEntry_EJ, UserEntryMembers(true)});
    // The postpositions belong to the EJ face alone.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Postposition")};
    DISPID id = 0;
    EXPECT_EQ(
        DescriptionGetIDsOfNames(
            InterfaceTraits<IDictionaryLookupResultEntry_UDEntry>::Description(), names, 1, &id),
        DISP_E_UNKNOWNNAME);
    EXPECT_EQ(
        DescriptionGetIDsOfNames(
            InterfaceTraits<IDictionaryLookupResultEntry_UDEntry_EJ>::Description(), names, 1, &id),
        S_OK);
    EXPECT_EQ(id, 0x385);
}

TEST_F(BrowsingInterfacesLateBindingTest, TheClientsCallbacks) {
    for (const Face& face : kClientFaces) {
        const auto client = MakeStub<ClientStub>();
        CallEveryMember(client.object.Get(), client.stub->recorder, face);
    }
}

TEST_F(BrowsingInterfacesLateBindingTest, TheEngineLibrariesDescribeEveryFace) {
    // The family is shared by both engines; the E-to-J faces are the engine's own.
    ComPtr<ITypeLib> engine;
    ASSERT_EQ(TypeLibraryOf(TypeLibrary_SorelEJTranslationEngineLib(), &engine), S_OK);
    ComPtr<ITypeLib> shared;
    ASSERT_EQ(TypeLibraryOf(TypeLibrary_TranslationEngineInterfacesLib(), &shared), S_OK);
    std::vector<const IID*> iids;
    for (const Face& face : ManagerFaces()) iids.push_back(face.iid);
    for (const IID* iid :
         {&IID_IDictionaryBrowsingSchema, &IID_IDictionaryLookupResultEntry,
          &IID_IDictionaryLookupResultEntry_LearningData, &IID_IDictionaryLookupResultEntry_UDEntry,
          &IID_IDictionaryLookupResultEntry_UDEntry_EJ,
          &IID_IDictionaryBrowsingLookupResultCallback, &IID_IDictionaryChangeWatcher,
          &IID_ISimpleTranslationProgress}) {
        iids.push_back(iid);
    }
    for (const IID* iid : iids) {
        // The engine's own faces, and the caller's progress interface its classes name.
        const bool own = *iid == IID_IDictionaryLookupResultEntry_UDEntry_EJ ||
                         *iid == IID_IDictionaryBrowsing_EJUDEditorHelper ||
                         *iid == IID_ISimpleTranslationProgress;
        ComPtr<ITypeInfo> info;
        EXPECT_EQ((own ? engine : shared)->GetTypeInfoOfGuid(*iid, &info), S_OK) << GuidToNarrowText(*iid);
        if (own) {
            EXPECT_EQ(shared->GetTypeInfoOfGuid(*iid, &info), TYPE_E_ELEMENTNOTFOUND);
        }
    }
}

}  // namespace
}  // namespace pennaro
