#include "engine/ej/userdict/UDFileObject.h"

#include <atomic>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/ej/userdict/UDDispatchStubs.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileGate.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/UserDictExceptions.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/files/PathHelpers.h"
#include "platform/sync/CriticalSection.h"

namespace pennaro {

namespace {

class UDFile;

// The process's table of open files. Never destroyed: objects released
// while the program ends still find it.
struct FileTable {
    CriticalSection lock;
    std::multimap<std::string, UDFile*> files;
};

FileTable& Table() {
    static FileTable* table = new FileTable;
    return *table;
}

// Iterators name themselves to IsSamePosition by a number of this process
// (never by an address a peer could hand back); the registry finds the
// object of a number while it lives.
class IteratorRegistry {
public:
    int Enter(const void* kind, void* object) {
        std::lock_guard hold(lock_);
        int id = ++last_;
        if (id <= 0) id = last_ = 1;  // wrapped after 2^31 iterators
        objects_[id] = {kind, object};
        return id;
    }
    void Leave(int id) {
        std::lock_guard hold(lock_);
        objects_.erase(id);
    }
    // Runs `use` on the object of `id` when it is of `kind`; false otherwise.
    template <class Use>
    bool With(int id, const void* kind, Use use) {
        std::lock_guard hold(lock_);
        const auto found = objects_.find(id);
        if (found == objects_.end() || found->second.kind != kind) return false;
        use(found->second.object);
        return true;
    }

private:
    struct Entry {
        const void* kind;
        void* object;
    };
    std::mutex lock_;
    int last_ = 0;
    std::unordered_map<int, Entry> objects_;
};

IteratorRegistry& Iterators() {
    static IteratorRegistry* registry = new IteratorRegistry;
    return *registry;
}

HRESULT HResultOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const InvalidEntry&) {
        return E_INVALIDARG;
    } catch (const EntryNotInFile&) {
        return E_INVALIDARG;
    } catch (const NonUniqueEntry&) {
        return UD_E_NONUNIQUEENTRY;
    } catch (const FileNoSpaceError&) {
        return STG_E_MEDIUMFULL;
    } catch (const MultiStreamFile::NotEnoughSpaceException&) {
        return STG_E_MEDIUMFULL;
    } catch (const FileAccessDenied&) {
        return E_ACCESSDENIED;
    } catch (const HResultError& e) {
        return e.hr;
    } catch (...) {
        return E_FAIL;
    }
}

// Identification shared by the three iterators.
template <class Self>
class IdentifiedIterator : public UDDispatchStubs<IInternalObjectIdentification> {
public:
    IdentifiedIterator() = default;
    ~IdentifiedIterator() { Forget(); }
    // Called once the whole object is made (from FinalConstruct).
    void Remember(Self* self) { id_ = Iterators().Enter(Kind(), self); }
    // Called before the object's members go, so no comparison reaches them.
    void Forget() {
        if (id_ != 0) Iterators().Leave(id_);
        id_ = 0;
    }
    HRESULT GetInternalObjectID(INT* pid, INT* objectId) override {
        if (pid == nullptr || objectId == nullptr) return E_POINTER;
        *pid = static_cast<INT>(::getpid());
        *objectId = id_;
        return S_OK;
    }
    static const void* Kind() {
        static const char kind = 0;
        return &kind;
    }

protected:
    // The number of the other iterator when it is one of this process.
    static bool OtherOfThisProcess(IUnknown* other, REFIID own, int* id) {
        if (other == nullptr) return false;
        ComPtr<IUnknown> same;
        ComPtr<IInternalObjectIdentification> identified;
        if (FAILED(other->QueryInterface(own, same.AsOutVoid())) || !same) return false;
        if (FAILED(other->QueryInterface(IID_IInternalObjectIdentification, identified.AsOutVoid())) ||
            !identified) {
            return false;
        }
        INT pid = 0, objectId = 0;
        if (FAILED(identified->GetInternalObjectID(&pid, &objectId)) || objectId == 0) return false;
        if (pid != static_cast<INT>(::getpid())) return false;
        *id = objectId;
        return true;
    }
    int Id() const { return id_; }

private:
    int id_ = 0;
};

// What an iterator of a file needs of it: its gate, and a reference.
struct FileHold {
    ComPtr<IUnknown> file;
    UDFileGate* gate = nullptr;
};

template <class Interface, class Handle, class Self>
class HandleIterator : public CComObjectRootEx<CComMultiThreadModel>,
                       public UDDispatchStubs<Interface>,
                       public IdentifiedIterator<Self> {
public:
    FileHold hold;  // released after the handle, which reads the file's indexes
    Handle handle;

    HRESULT FinalConstruct() {
        this->Remember(static_cast<Self*>(this));
        return S_OK;
    }
    void FinalRelease() { this->Forget(); }

    HRESULT Current(IUDEntryGroup** group) override {
        return Step([&] {
            if (handle.AtEnd()) return DISP_E_BADINDEX;
            if (group == nullptr) return S_OK;
            *group = NewUDEntryGroup(handle.Current());
            return *group != nullptr ? S_OK : E_OUTOFMEMORY;
        });
    }
    HRESULT AtEnd(LONG* atEnd) override {
        if (atEnd == nullptr) return E_POINTER;
        return Step([&] {
            *atEnd = handle.AtEnd() ? 1 : 0;
            return S_OK;
        });
    }
    HRESULT Next() override {
        return Step([&] {
            if (handle.AtEnd()) return DISP_E_BADINDEX;
            handle.Advance();
            return S_OK;
        });
    }
    HRESULT IsSamePosition(IUnknown* other) override {
        int id = 0;
        if (!IdentifiedIterator<Self>::OtherOfThisProcess(other, IidOf<Interface>(), &id)) return S_FALSE;
        if (id == this->Id()) return S_OK;
        bool same = false;
        Step([&] {
            Iterators().With(id, IdentifiedIterator<Self>::Kind(), [&](void* object) {
                same = static_cast<Self*>(object)->handle.Equals(handle);
            });
            return S_OK;
        });
        return same ? S_OK : S_FALSE;
    }

protected:
    // Under the file's gate, shared; exceptions become results.
    template <class Body>
    HRESULT Step(Body body) {
        UDFileGate::Shared shared(*hold.gate);
        try {
            return body();
        } catch (...) {
            return HResultOf(std::current_exception());
        }
    }
};

class UDEntryBiDirIteratorFromIterator
    : public HandleIterator<IUDEntryBidirectionalIterator, RandomAccessIterator<UDEntryInOSS_EX>,
                            UDEntryBiDirIteratorFromIterator> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        using Self = UDEntryBiDirIteratorFromIterator;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<Self, IUDEntryBidirectionalIterator>(),
            InterfaceEntryOf<Self, IUDEntryIterator, IUDEntryBidirectionalIterator>(),
            InterfaceEntryOf<Self, IDispatch, IUDEntryBidirectionalIterator>(),
            InterfaceEntryOf<Self, IInternalObjectIdentification>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT Count(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        return Step([&] {
            *count = static_cast<LONG>(handle.Count());
            return S_OK;
        });
    }
    HRESULT Position(LONG* index) override {
        if (index == nullptr) return E_POINTER;
        return Step([&] {
            *index = static_cast<LONG>(handle.Index());
            return S_OK;
        });
    }
    HRESULT MoveTo(LONG index) override {
        return Step([&] {
            if (index < 0 || static_cast<std::size_t>(index) > handle.Count()) return DISP_E_BADINDEX;
            handle.MoveTo(static_cast<std::size_t>(index));
            return S_OK;
        });
    }
    HRESULT Previous() override {
        return Step([&] {
            if (handle.AtBegin()) return DISP_E_BADINDEX;
            handle.Retreat();
            return S_OK;
        });
    }
};

class UDEntryForwardIteratorFromIterator
    : public HandleIterator<IUDEntryIterator, ForwardIterator<UDEntryInOSS_EX>,
                            UDEntryForwardIteratorFromIterator> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        using Self = UDEntryForwardIteratorFromIterator;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<Self, IUDEntryIterator>(), InterfaceEntryOf<Self, IDispatch, IUDEntryIterator>(),
            InterfaceEntryOf<Self, IInternalObjectIdentification>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT Count(LONG*) override { return E_NOTIMPL; }
    HRESULT Position(LONG*) override { return E_NOTIMPL; }
    HRESULT MoveTo(LONG) override { return E_NOTIMPL; }
};

class UDEntryIteratorFromArray : public CComObjectRootEx<CComMultiThreadModel>,
                                 public UDDispatchStubs<IUDEntryIterator>,
                                 public IdentifiedIterator<UDEntryIteratorFromArray> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        using Self = UDEntryIteratorFromArray;
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<Self, IUDEntryIterator>(), InterfaceEntryOf<Self, IDispatch, IUDEntryIterator>(),
            InterfaceEntryOf<Self, IInternalObjectIdentification>(), InterfaceMapEnd()};
        return map;
    }
    std::vector<ComPtr<IUDEntryGroup>> groups;

    HRESULT FinalConstruct() {
        Remember(this);
        return S_OK;
    }
    void FinalRelease() { Forget(); }
    HRESULT Current(IUDEntryGroup** group) override {
        if (position_ >= groups.size()) return DISP_E_BADINDEX;
        if (group != nullptr) groups[position_].CopyTo(group);
        return S_OK;
    }
    HRESULT AtEnd(LONG* atEnd) override {
        if (atEnd == nullptr) return E_POINTER;
        *atEnd = position_ >= groups.size() ? 1 : 0;
        return S_OK;
    }
    HRESULT Next() override {
        if (position_ >= groups.size()) return DISP_E_BADINDEX;
        ++position_;
        return S_OK;
    }
    HRESULT Count(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(groups.size());
        return S_OK;
    }
    HRESULT Position(LONG* index) override {
        if (index == nullptr) return E_POINTER;
        if (position_ >= groups.size()) return DISP_E_BADINDEX;
        *index = static_cast<LONG>(position_);
        return S_OK;
    }
    HRESULT MoveTo(LONG index) override {
        if (index < 0 || static_cast<std::size_t>(index) > groups.size()) return DISP_E_BADINDEX;
        position_ = static_cast<std::size_t>(index);
        return S_OK;
    }
    // The same position only as the very same object.
    HRESULT IsSamePosition(IUnknown* other) override {
        int id = 0;
        return OtherOfThisProcess(other, IID_IUDEntryIterator, &id) && id == Id() ? S_OK : S_FALSE;
    }

private:
    std::size_t position_ = 0;
};

template <class Iterator, class Handle>
Iterator* NewHandleIterator(Handle handle, const FileHold& hold) {
    CComObject<Iterator>* made = nullptr;
    if (FAILED(CComObject<Iterator>::CreateInstance(&made))) throw HResultError{E_OUTOFMEMORY};
    made->handle = std::move(handle);
    made->hold = hold;
    made->AddRef();
    return made;
}

class UDFile : public CComObjectRootEx<CComMultiThreadModel>,
               public UDDispatchStubs<IUDFile>,
               public UDDispatchStubs<IUDFileTranslation>,
               public IPersistFile,
               public ISupportErrorInfo,
               public CComCoClass<UDFile, &CLSID_UDFile> {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<UDFile, IUDFile>(), InterfaceEntryOf<UDFile, IDispatch, IUDFile>(),
            InterfaceEntryOf<UDFile, IUDFileTranslation>(), InterfaceEntryOf<UDFile, IPersistFile>(),
            InterfaceEntryOf<UDFile, IPersist, IPersistFile>(), InterfaceEntryOf<UDFile, ISupportErrorInfo>(),
            InterfaceMapEnd()};
        return map;
    }

    // A reference, unless the object is already on its way out.
    bool AddRefIfAlive() {
        auto* count = const_cast<LONG*>(&m_dwRef);
        LONG seen = __atomic_load_n(count, __ATOMIC_ACQUIRE);
        while (seen > 0) {
            if (__atomic_compare_exchange_n(count, &seen, seen + 1, false, __ATOMIC_ACQ_REL,
                                            __ATOMIC_ACQUIRE)) {
                return true;
            }
        }
        return false;
    }

    void FinalRelease() {
        Unregister();
        if (store_) {
            try {
                store_->Flush();  // a new file gets its header even without Save
            } catch (...) {
            }
            store_.reset();
        }
    }

    // IUDFile
    HRESULT GetAllEntries(IUDEntryBidirectionalIterator** iterator) override {
        return FindInOrder(nullptr, iterator);
    }
    HRESULT GetInOrderIterator(IUDEntryBidirectionalIterator** iterator) override {
        return FindInOrder(nullptr, iterator);
    }
    HRESULT FindInOrder(BSTR text, IUDEntryBidirectionalIterator** iterator) override {
        return Read(iterator, [&] {
            *iterator = NewHandleIterator<UDEntryBiDirIteratorFromIterator>(
                store_->FindInOrder(std::u16string(BstrView(text))), Hold());
        });
    }
    HRESULT AddEntry(IUnknown* group, IUDEntryBidirectionalIterator** iterator) override {
        return Change([&] {
            auto at = store_->AddEntry(UDEntryFromGroup(GroupOf(group).Get()));
            if (iterator != nullptr) *iterator = NewHandleIterator<UDEntryBiDirIteratorFromIterator>(at, Hold());
        });
    }
    HRESULT RemoveEntry(IUnknown* group, IUDEntryBidirectionalIterator** iterator) override {
        return Change([&] {
            auto at = store_->RemoveEntry(UDEntryFromGroup(GroupOf(group).Get()));
            if (iterator != nullptr) *iterator = NewHandleIterator<UDEntryBiDirIteratorFromIterator>(at, Hold());
        });
    }
    HRESULT ReplaceEntry(IUnknown* oldGroup, IUnknown* newGroup,
                         IUDEntryBidirectionalIterator** iterator) override {
        {
            UDFileGate::Shared shared(gate_);
            if (!store_) return Failed(E_FAIL, u"No user dictionary file is loaded");
            if (!store_->IsWritable()) return Failed(E_ACCESSDENIED, u"The user dictionary file is read-only");
        }
        return Change([&] {
            const UDEntryInOSS_EX oldEntry = UDEntryFromGroup(GroupOf(oldGroup).Get());
            auto at = store_->UpdateEntry(oldEntry, UDEntryFromGroup(GroupOf(newGroup).Get()));
            if (iterator != nullptr) *iterator = NewHandleIterator<UDEntryBiDirIteratorFromIterator>(at, Hold());
        });
    }
    HRESULT IsWritable(LONG* writable) override {
        return Measure(writable, [&] { return store_->IsWritable() ? 1 : 0; });
    }
    HRESULT FileSize(LONG* size) override {
        return Measure(size, [&] { return static_cast<LONG>(store_->FileSize()); });
    }
    HRESULT EntryCount(LONG* count) override {
        return Measure(count, [&] { return static_cast<LONG>(store_->EntryCount()); });
    }

    // IUDFileTranslation
    HRESULT LookupPrefix(BSTR word, IUDEntryBidirectionalIterator** iterator, LONG* longer) override {
        return Read(iterator, [&] {
            bool more = false;
            auto at = store_->LookupInflection(std::u16string(BstrView(word)), &more);
            *iterator = NewHandleIterator<UDEntryBiDirIteratorFromIterator>(std::move(at), Hold());
            if (longer != nullptr) *longer = more ? 1 : 0;
        });
    }
    HRESULT FindWord(BSTR word, IUDEntryIterator** iterator) override {
        return FindWordEx(word, iterator, nullptr);
    }
    HRESULT FindWordEx(BSTR word, IUDEntryIterator** iterator, LONG* longer) override {
        return Read(iterator, [&] {
            bool more = false;
            const auto entries = store_->FindWord(std::u16string(BstrView(word)), &more);
            CComObject<UDEntryIteratorFromArray>* made = nullptr;
            if (FAILED(CComObject<UDEntryIteratorFromArray>::CreateInstance(&made))) {
                throw HResultError{E_OUTOFMEMORY};
            }
            ComPtr<IUDEntryIterator> array(made);
            for (const auto& entry : entries) {
                ComPtr<IUDEntryGroup> group;
                group.Attach(NewUDEntryGroup(entry));
                made->groups.push_back(group);
            }
            *iterator = array.Detach();
            if (longer != nullptr) *longer = more ? 1 : 0;
        });
    }
    HRESULT LookupInitialSubstrings(BSTR word, IUDEntryIterator** iterator, LONG* longer) override {
        return Read(iterator, [&] {
            bool more = false;
            auto at = store_->LookupInitialSubstring(std::u16string(BstrView(word)), &more);
            *iterator = NewHandleIterator<UDEntryForwardIteratorFromIterator>(std::move(at), Hold());
            if (longer != nullptr) *longer = more ? 1 : 0;
        });
    }

    // IPersistFile
    HRESULT GetClassID(GUID* classId) override {
        if (classId == nullptr) return E_POINTER;
        *classId = CLSID_UDFile;
        return S_OK;
    }
    HRESULT IsDirty() override {
        UDFileGate::Shared shared(gate_);
        if (!store_) return E_FAIL;
        return store_->IsDirty() ? S_OK : S_FALSE;
    }
    HRESULT Load(LPOLESTR fileName, DWORD mode) override;
    HRESULT Save(LPOLESTR fileName, BOOL) override {
        UDFileGate::Exclusive exclusive(gate_);
        if (!store_) return E_FAIL;
        if (fileName != nullptr) return E_NOTIMPL;
        try {
            store_->Flush();
            return S_OK;
        } catch (...) {
            return HResultOf(std::current_exception());
        }
    }
    HRESULT SaveCompleted(LPOLESTR) override {
        UDFileGate::Shared shared(gate_);
        return store_ ? S_OK : E_FAIL;
    }
    HRESULT GetCurFile(LPOLESTR* fileName) override {
        UDFileGate::Shared shared(gate_);
        if (fileName_.empty()) return E_FAIL;
        if (fileName == nullptr) return E_POINTER;
        auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc((fileName_.size() + 1) * sizeof(OLECHAR)));
        if (copy == nullptr) return E_OUTOFMEMORY;
        std::memcpy(copy, fileName_.c_str(), (fileName_.size() + 1) * sizeof(OLECHAR));
        *fileName = copy;
        return S_OK;
    }

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IID_IUDFile ? S_OK : S_FALSE;
    }

private:
    FileHold Hold() {
        FileHold hold;
        hold.file = static_cast<IUDFile*>(this);
        hold.gate = &gate_;
        return hold;
    }

    static ComPtr<IUDEntryGroup> GroupOf(IUnknown* object) {
        ComPtr<IUDEntryGroup> group;
        if (object == nullptr || FAILED(object->QueryInterface(IID_IUDEntryGroup, group.AsOutVoid())) ||
            !group) {
            throw HResultError{E_POINTER};
        }
        return group;
    }

    static HRESULT Failed(HRESULT hr, const char16_t* description) {
        return Error(description, IID_IUDFile, hr);
    }

    static const char16_t* Describe(HRESULT hr) {
        if (hr == UD_E_NONUNIQUEENTRY) return u"An equal entry is in the user dictionary";
        if (hr == E_INVALIDARG) return u"The entry is not valid, or not in the user dictionary";
        if (hr == E_ACCESSDENIED) return u"The user dictionary file is read-only";
        if (hr == STG_E_MEDIUMFULL) return u"The disk is full";
        if (hr == E_POINTER) return u"An entry or result argument is missing";
        return u"The user dictionary operation failed";
    }

    template <class Out, class Body>
    HRESULT Read(Out** out, Body body) {
        UDFileGate::Shared shared(gate_);
        if (!store_) return E_FAIL;
        if (out == nullptr) return E_POINTER;
        try {
            body();
            return S_OK;
        } catch (...) {
            return HResultOf(std::current_exception());
        }
    }

    template <class Body>
    HRESULT Change(Body body) {
        UDFileGate::Exclusive exclusive(gate_);
        if (!store_) return Failed(E_FAIL, u"No user dictionary file is loaded");
        // Counted even when the change fails: a failed change may have
        // brought the indexes in line with the file.
        changes_.fetch_add(1, std::memory_order_acq_rel);
        try {
            body();
            return S_OK;
        } catch (...) {
            const HRESULT hr = HResultOf(std::current_exception());
            return Failed(hr, Describe(hr));
        }
    }

    template <class Value>
    HRESULT Measure(LONG* out, Value value) {
        if (out == nullptr) return E_POINTER;
        UDFileGate::Shared shared(gate_);
        *out = store_ ? value() : 0;
        return S_OK;
    }

    void Unregister();

public:
    HRESULT ChangeAll(const std::vector<IUDEntryGroup*>& groups,
                      const std::function<void(UDEntryInOSS_EX&)>& change) {
        {
            UDFileGate::Shared shared(gate_);
            if (!store_) return Failed(E_FAIL, u"No user dictionary file is loaded");
            if (!store_->IsWritable()) return Failed(E_ACCESSDENIED, u"The user dictionary file is read-only");
        }
        return Change([&] {
            store_->BeginChangeBatch();
            try {
                for (IUDEntryGroup* group : groups) {
                    const UDEntryInOSS_EX stored = store_->StoredEntryEqualTo(UDEntryFromGroup(GroupOf(group).Get()));
                    UDEntryInOSS_EX changed = stored;
                    change(changed);
                    store_->UpdateEntry(stored, changed);
                }
                store_->EndChangeBatch();
            } catch (...) {
                store_->AbandonChangeBatch();
                throw;
            }
        });
    }
    HRESULT AddAll(const std::vector<IUDEntryGroup*>& groups, std::vector<HRESULT>& results) {
        {
            UDFileGate::Shared shared(gate_);
            if (!store_) return Failed(E_FAIL, u"No user dictionary file is loaded");
            if (!store_->IsWritable()) return Failed(E_ACCESSDENIED, u"The user dictionary file is read-only");
        }
        std::vector<HRESULT> answers(groups.size(), S_OK);
        const HRESULT hr = Change([&] {
            store_->BeginChangeBatch();
            try {
                for (std::size_t i = 0; i < groups.size(); ++i) {
                    UDEntryInOSS_EX entry = UDEntryFromGroup(GroupOf(groups[i]).Get());
                    entry.Normalize();
                    if (!entry.Validate(nullptr)) {
                        answers[i] = E_INVALIDARG;
                    } else if (store_->ContainsEqualEntry(entry)) {
                        answers[i] = UD_E_NONUNIQUEENTRY;
                    } else {
                        store_->AddEntry(entry);
                    }
                }
                store_->EndChangeBatch();
            } catch (...) {
                store_->AbandonChangeBatch();
                throw;
            }
        });
        if (SUCCEEDED(hr)) results = std::move(answers);
        return hr;
    }
    HRESULT ReadStored(IUDEntryGroup* group, UDEntryInOSS_EX* entry) {
        UDFileGate::Shared shared(gate_);
        if (!store_) return E_FAIL;
        try {
            const UDEntryInOSS_EX wanted = UDEntryFromGroup(group);
            if (!store_->ContainsEqualEntry(wanted)) return S_FALSE;
            *entry = store_->StoredEntryEqualTo(wanted);
            return S_OK;
        } catch (...) {
            return HResultOf(std::current_exception());
        }
    }
    std::uint64_t ChangeCount() const { return changes_.load(std::memory_order_acquire); }
    bool Refresh() {
        UDFileGate::Exclusive exclusive(gate_);
        if (!store_ || !store_->RefreshIfChanged()) return false;
        changes_.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }

private:
    std::atomic<std::uint64_t> changes_{0};
    std::unique_ptr<UDFile_EX_50> store_;
    std::u16string fileName_;
    std::string key_;
    UDFileGate gate_;
};

void UDFile::Unregister() {
    if (key_.empty()) return;
    FileTable& table = Table();
    CriticalSectionHolder hold(table.lock);
    for (auto [at, end] = table.files.equal_range(key_); at != end;) {
        at = at->second == this ? table.files.erase(at) : std::next(at);
    }
    key_.clear();
}

HRESULT UDFile::Load(LPOLESTR fileName, DWORD mode) {
    UDFileGate::Exclusive exclusive(gate_);
    if (store_) return CO_E_ALREADYINITIALIZED;
    if (fileName == nullptr) return E_POINTER;
    try {
        const std::u16string name(fileName);
        const std::string key = CanonicalUserDictionaryPath(name);
        const bool create = (mode & kUDFileCreateMode) != 0;
        FileTable& table = Table();
        CriticalSectionHolder hold(table.lock);
        if (create && table.files.count(key) != 0) return STG_E_FILEALREADYEXISTS;
        store_ = std::make_unique<UDFile_EX_50>(key, create);
        fileName_ = name;
        key_ = key;
        table.files.emplace(key, this);
        return S_OK;
    } catch (const MultiStreamFile::FileAlreadyExistsException&) {
        store_.reset();
        fileName_.clear();
        return STG_E_FILEALREADYEXISTS;
    } catch (const MultiStreamFile::FileNotFoundException&) {
        store_.reset();
        fileName_.clear();
        return STG_E_FILENOTFOUND;
    } catch (...) {
        store_.reset();
        fileName_.clear();
        const HRESULT hr = HResultOf(std::current_exception());
        return hr == STG_E_MEDIUMFULL ? hr : E_FAIL;
    }
}

class UDFileEJROT : public CComObjectRootEx<CComMultiThreadModel>, public IFileROT {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<UDFileEJROT, IFileROT>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT Open(BSTR fileName, DWORD mode, IUnknown** object) override {
        return OpenUserDictionaryFileObject(std::u16string(BstrView(fileName)), mode, IID_IUnknown,
                                            reinterpret_cast<void**>(object));
    }
};

}  // namespace

std::string CanonicalUserDictionaryPath(const std::u16string& path) {
    namespace fs = std::filesystem;
    std::string narrow = ToNativeSeparators(WideToUtf8(path));
    if (narrow.empty()) return narrow;
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(narrow), error);
    if (error) absolute = fs::path(narrow);
    std::string text = absolute.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const std::string folder(FolderOf(text));
    const std::string name(FileNameOf(text));
    std::string realFolder;
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) != nullptr) {
        realFolder = resolved;
    } else if (::realpath(OnDiskSpelling(folder).c_str(), resolved) != nullptr) {
        realFolder = resolved;
    } else {
        realFolder = fs::path(folder).lexically_normal().string();
    }
    if (realFolder.size() > 1 && realFolder.back() == '/') realFolder.pop_back();
    return OnDiskSpelling(realFolder == "/" ? "/" + name : realFolder + "/" + name);
}

HRESULT OpenUserDictionaryFileObject(const std::u16string& path, DWORD mode, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    try {
        const std::string key = CanonicalUserDictionaryPath(path);
        FileTable& table = Table();
        CriticalSectionHolder hold(table.lock);
        ComPtr<IUDFile> found;
        for (auto [at, end] = table.files.equal_range(key); at != end;) {
            UDFile* file = at->second;
            if (!found && file->AddRefIfAlive()) {
                found.Attach(static_cast<IUDFile*>(file));
                ++at;
            } else if (!found) {
                at = table.files.erase(at);  // on its way out: it no longer counts
            } else {
                ++at;
            }
        }
        if (found) {
            // An open dictionary is never made anew under its object.
            if ((mode & kUDFileCreateMode) != 0) return STG_E_FILEALREADYEXISTS;
            const HRESULT hr = found->QueryInterface(iid, object);
            if (SUCCEEDED(hr) || hr == E_NOINTERFACE) return hr;
            for (auto [at, end] = table.files.equal_range(key); at != end;) {
                at = at->second == static_cast<UDFile*>(found.Get()) ? table.files.erase(at) : std::next(at);
            }
        }
        CComObject<UDFile>* made = nullptr;
        HRESULT hr = CComObject<UDFile>::CreateInstance(&made);
        if (FAILED(hr)) return hr;
        ComPtr<IUDFile> file(made);
        ComPtr<IPersistFile> persist;
        hr = file.As(&persist);
        if (FAILED(hr)) return hr;
        std::u16string name = Utf8ToWide(key);
        hr = persist->Load(name.data(), mode);
        if (FAILED(hr)) return hr;
        return file->QueryInterface(iid, object);
    } catch (...) {
        return E_FAIL;
    }
}

bool IsUserDictionaryFileOpen(const std::u16string& path) {
    const std::string key = CanonicalUserDictionaryPath(path);
    FileTable& table = Table();
    CriticalSectionHolder hold(table.lock);
    return table.files.count(key) != 0;
}

bool RevokeUserDictionaryFile(const std::u16string& path) {
    const std::string key = CanonicalUserDictionaryPath(path);
    FileTable& table = Table();
    CriticalSectionHolder hold(table.lock);
    return table.files.erase(key) == 1;
}

namespace {

// The file object behind an interface of it, or null for another object.
UDFile* FileObjectOf(IUnknown* object) {
    if (object == nullptr) return nullptr;
    ComPtr<IPersistFile> persist;
    if (FAILED(object->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) return nullptr;
    GUID classId{};
    if (FAILED(persist->GetClassID(&classId)) || classId != CLSID_UDFile) return nullptr;
    return static_cast<UDFile*>(persist.Get());
}

}  // namespace

std::uint64_t UserDictionaryChangeCount(IUnknown* fileObject) {
    UDFile* file = FileObjectOf(fileObject);
    return file ? file->ChangeCount() : 0;
}

bool RefreshUserDictionaryFile(IUnknown* fileObject) {
    UDFile* file = FileObjectOf(fileObject);
    return file && file->Refresh();
}

HRESULT ChangeUserDictionaryEntries(IUnknown* fileObject, const std::vector<IUDEntryGroup*>& groups,
                                    const std::function<void(UDEntryInOSS_EX&)>& change) {
    UDFile* file = FileObjectOf(fileObject);
    return file ? file->ChangeAll(groups, change) : E_INVALIDARG;
}

HRESULT AddUserDictionaryEntries(IUnknown* fileObject, const std::vector<IUDEntryGroup*>& groups,
                                 std::vector<HRESULT>& results) {
    UDFile* file = FileObjectOf(fileObject);
    return file ? file->AddAll(groups, results) : E_INVALIDARG;
}

HRESULT ReadStoredUserDictionaryEntry(IUnknown* fileObject, IUDEntryGroup* group, UDEntryInOSS_EX* entry) {
    UDFile* file = FileObjectOf(fileObject);
    if (file == nullptr || group == nullptr || entry == nullptr) return E_INVALIDARG;
    return file->ReadStored(group, entry);
}

IPersistFile* NewUDFileObject() {
    CComObject<UDFile>* made = nullptr;
    if (FAILED(CComObject<UDFile>::CreateInstance(&made))) return nullptr;
    IPersistFile* persist = made;
    persist->AddRef();
    return persist;
}

IFileROT* NewUDFileEJROT() {
    CComObject<UDFileEJROT>* made = nullptr;
    if (FAILED(CComObject<UDFileEJROT>::CreateInstance(&made))) return nullptr;
    made->AddRef();
    return made;
}

void OpenEJUserDictionaryFile(IDispatch** result, const std::u16string& path, int openKind) {
    const DWORD mode = openKind == 0 ? kUDFileCreateMode : openKind == 1 ? 0 : static_cast<DWORD>(openKind);
    ComPtr<IFileROT> table;
    table.Attach(NewUDFileEJROT());
    if (!table) throw HResultError{E_OUTOFMEMORY};
    Bstr name{std::u16string_view(path)};
    ComPtr<IUnknown> object;
    HRESULT hr = table->Open(name.Get(), mode, &object);
    if (FAILED(hr)) throw HResultError{hr};
    ComPtr<IDispatch> dispatch;
    hr = object.As(&dispatch);
    if (FAILED(hr)) throw HResultError{hr};
    if (result == nullptr) throw HResultError{E_POINTER};
    *result = dispatch.Detach();
}

}  // namespace pennaro
