#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/storage/MemoryStorageImage.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {

namespace {

constexpr std::size_t kLongestName = 31;
constexpr DWORD kAccessBits = 0x3;
constexpr DWORD kShareBits = 0x70;
constexpr DWORD kUnsupportedBits =
    STGM_TRANSACTED | STGM_CONVERT | STGM_PRIORITY | STGM_SIMPLE | STGM_DELETEONRELEASE;
constexpr DWORD kChildMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Identifies our storages behind an IStorage pointer.
constexpr IID kMemoryStorageIid = MakeGuid("{3C1D8E52-7A40-4B9F-8E26-D05F1B7A9C34}");

bool Readable(DWORD mode) { return (mode & kAccessBits) != STGM_WRITE; }
bool Writable(DWORD mode) { return (mode & kAccessBits) != STGM_READ; }

// Kept alive by every stream or storage object of one opening of an
// element, clones included.
struct OpenMark {};

struct Times {
    FILETIME created;
    FILETIME accessed;
    FILETIME modified;
};

struct StorageNode;

struct Element {
    std::u16string name;  // as given
    DWORD type = STGTY_STREAM;
    // A stream's bytes: every opening works on a clone of this stream, so
    // all of them share one block and its lock; the block goes with the
    // last of them.
    ComPtr<IStream> content;
    std::shared_ptr<StorageNode> storage;
    Times times;  // of a stream (a storage keeps its own)
    std::weak_ptr<OpenMark> open;
};

struct StorageNode {
    std::map<std::u16string, Element> elements;  // by folded name
    CLSID clsid;
    DWORD stateBits = 0;
    Times times;
};

// One lock guards a whole tree of nodes.
struct Tree {
    std::mutex mutex;
};

std::u16string Folded(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) c = ToWideUpper(c);
    return folded;
}

HRESULT CheckName(LPCOLESTR name) {
    if (name == nullptr) return STG_E_INVALIDPOINTER;
    const std::u16string_view view(name);
    if (view.empty() || view.size() > kLongestName) return STG_E_INVALIDNAME;
    if (view.find_first_of(u"/\\:!") != std::u16string_view::npos) return STG_E_INVALIDNAME;
    return S_OK;
}

HRESULT CheckMode(DWORD mode, bool creating) {
    if ((mode & kUnsupportedBits) != 0) return STG_E_INVALIDFUNCTION;
    const DWORD allowed = kAccessBits | kShareBits | (creating ? STGM_CREATE : 0);
    if ((mode & ~allowed) != 0) return STG_E_INVALIDFLAG;
    if ((mode & kAccessBits) == kAccessBits) return STG_E_INVALIDFLAG;
    if ((mode & kShareBits) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    return S_OK;
}

bool IsOpen(const Element& element) {
    if (!element.open.expired()) return true;
    if (element.storage) {
        for (const auto& [key, child] : element.storage->elements) {
            if (IsOpen(child)) return true;
        }
    }
    return false;
}

Times& TimesOf(Element& element) {
    return element.storage ? element.storage->times : element.times;
}

bool Contains(const StorageNode& node, const StorageNode* wanted) {
    if (&node == wanted) return true;
    for (const auto& [key, child] : node.elements) {
        if (child.storage && Contains(*child.storage, wanted)) return true;
    }
    return false;
}

void SetTime(FILETIME& to, const FILETIME* from) {
    if (from != nullptr) to = *from;
}

// A stream element as opened: access checked, named in Stat.
class ElementStream final : public SimpleComObject<IStream> {
public:
    ElementStream(ComPtr<IStream> inner, std::shared_ptr<OpenMark> mark, std::u16string name, DWORD mode)
        : inner_(std::move(inner)), mark_(std::move(mark)), name_(std::move(name)), mode_(mode) {}

    bool AlsoAnswers(REFIID iid) const override { return iid == IID_ISequentialStream; }

    HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
        if (read) *read = 0;
        if (!Readable(mode_)) return STG_E_ACCESSDENIED;
        return inner_->Read(buffer, bytes, read);
    }
    HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override {
        if (written) *written = 0;
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        return inner_->Write(buffer, bytes, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        return inner_->Seek(move, origin, newPosition);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        return inner_->SetSize(size);
    }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (!Readable(mode_)) return STG_E_ACCESSDENIED;
        return inner_->CopyTo(target, bytes, read, written);
    }
    HRESULT Commit(DWORD flags) override { return inner_->Commit(flags); }
    HRESULT Revert() override { return inner_->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD type) override {
        return inner_->LockRegion(offset, bytes, type);
    }
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER bytes, DWORD type) override {
        return inner_->UnlockRegion(offset, bytes, type);
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        if (flags != STATFLAG_DEFAULT && flags != STATFLAG_NONAME) return STG_E_INVALIDFLAG;
        const HRESULT hr = inner_->Stat(stat, STATFLAG_NONAME);
        if (FAILED(hr)) return hr;
        stat->grfMode = mode_;
        if (flags == STATFLAG_DEFAULT) return CopyToTaskMemory(name_, &stat->pwcsName);
        return S_OK;
    }
    HRESULT Clone(IStream** clone) override {
        if (clone == nullptr) return STG_E_INVALIDPOINTER;
        *clone = nullptr;
        ComPtr<IStream> inner;
        const HRESULT hr = inner_->Clone(&inner);
        if (FAILED(hr)) return hr;
        *clone = new ElementStream(std::move(inner), mark_, name_, mode_);
        return S_OK;
    }

private:
    ~ElementStream() override = default;

    ComPtr<IStream> inner_;
    std::shared_ptr<OpenMark> mark_;
    std::u16string name_;
    DWORD mode_;
};

// A listing of a storage's elements, taken when it was asked for.
struct ListedElement {
    std::u16string name;
    STATSTG stat;  // without its name
};

class ElementList final : public SimpleComObject<IEnumSTATSTG> {
public:
    ElementList(std::shared_ptr<const std::vector<ListedElement>> elements, std::size_t next)
        : elements_(std::move(elements)), next_(next) {}

    HRESULT Next(ULONG count, STATSTG* out, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        if (count != 1 && fetched == nullptr) return STG_E_INVALIDPARAMETER;
        std::lock_guard lock(mutex_);
        ULONG given = 0;
        while (given < count && next_ < elements_->size()) {
            const ListedElement& element = (*elements_)[next_];
            out[given] = element.stat;
            if (FAILED(CopyToTaskMemory(element.name, &out[given].pwcsName))) {
                while (given > 0) CoTaskMemFree(out[--given].pwcsName);
                return E_OUTOFMEMORY;
            }
            ++given;
            ++next_;
        }
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        std::lock_guard lock(mutex_);
        const std::size_t left = elements_->size() - next_;
        next_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        std::lock_guard lock(mutex_);
        next_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** clone) override {
        if (clone == nullptr) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        *clone = new ElementList(elements_, next_);
        return S_OK;
    }

private:
    ~ElementList() override = default;

    std::shared_ptr<const std::vector<ListedElement>> elements_;
    std::mutex mutex_;
    std::size_t next_;
};

// What copying needs of one element, taken under the tree's lock.
struct ElementCopy {
    std::u16string name;
    ComPtr<IStream> content;              // a stream
    std::shared_ptr<StorageNode> storage;  // or a storage
};

class MemoryStorage final : public SimpleComObject<IStorage> {
public:
    MemoryStorage(std::shared_ptr<Tree> tree, std::shared_ptr<StorageNode> node,
                  std::shared_ptr<OpenMark> mark, std::u16string name, DWORD mode)
        : tree_(std::move(tree)),
          node_(std::move(node)),
          mark_(std::move(mark)),
          name_(std::move(name)),
          mode_(mode) {}

    bool AlsoAnswers(REFIID iid) const override { return iid == kMemoryStorageIid; }

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                         IStream** stream) override {
        if (stream == nullptr) return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        if (reserved1 != 0 || reserved2 != 0) return STG_E_INVALIDPARAMETER;
        if (const HRESULT hr = CheckCreation(name, mode); FAILED(hr)) return hr;
        ComPtr<IStream> content;
        if (const HRESULT hr = CreateStreamOnHGlobal(HGLOBAL(), TRUE, &content); FAILED(hr)) return hr;
        ComPtr<IStream> opened;
        if (const HRESULT hr = content->Clone(&opened); FAILED(hr)) return hr;
        std::lock_guard lock(tree_->mutex);
        Element element;
        element.name = name;
        element.type = STGTY_STREAM;
        element.content = std::move(content);
        if (const HRESULT hr = Place(std::move(element), mode); FAILED(hr)) return hr;
        *stream = Opened(std::move(opened), name, mode);
        return S_OK;
    }

    HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2,
                       IStream** stream) override {
        if (stream == nullptr) return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        if (reserved1 != nullptr || reserved2 != 0) return STG_E_INVALIDPARAMETER;
        if (const HRESULT hr = CheckOpening(name, mode); FAILED(hr)) return hr;
        std::lock_guard lock(tree_->mutex);
        Element* element = Find(name);
        if (element == nullptr || element->type != STGTY_STREAM) return STG_E_FILENOTFOUND;
        if (!element->open.expired()) return STG_E_ACCESSDENIED;
        ComPtr<IStream> opened;
        if (const HRESULT hr = element->content->Clone(&opened); FAILED(hr)) return hr;
        if (const HRESULT hr = opened->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr); FAILED(hr)) return hr;
        *stream = Opened(std::move(opened), element->name, mode);
        return S_OK;
    }

    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                          IStorage** storage) override {
        if (storage == nullptr) return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        if (reserved1 != 0 || reserved2 != 0) return STG_E_INVALIDPARAMETER;
        if (const HRESULT hr = CheckCreation(name, mode); FAILED(hr)) return hr;
        std::lock_guard lock(tree_->mutex);
        Element element;
        element.name = name;
        element.type = STGTY_STORAGE;
        element.storage = std::make_shared<StorageNode>();
        auto node = element.storage;
        if (const HRESULT hr = Place(std::move(element), mode); FAILED(hr)) return hr;
        auto mark = std::make_shared<OpenMark>();
        Find(name)->open = mark;
        *storage = new MemoryStorage(tree_, std::move(node), std::move(mark), name, mode);
        return S_OK;
    }

    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                        IStorage** storage) override {
        if (storage == nullptr) return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        if (priority != nullptr || exclude != nullptr) return STG_E_INVALIDFUNCTION;
        if (reserved != 0) return STG_E_INVALIDPARAMETER;
        if (const HRESULT hr = CheckOpening(name, mode); FAILED(hr)) return hr;
        std::lock_guard lock(tree_->mutex);
        Element* element = Find(name);
        if (element == nullptr || element->type != STGTY_STORAGE) return STG_E_FILENOTFOUND;
        if (!element->open.expired()) return STG_E_ACCESSDENIED;
        auto mark = std::make_shared<OpenMark>();
        element->open = mark;
        *storage = new MemoryStorage(tree_, element->storage, std::move(mark), element->name, mode);
        return S_OK;
    }

    HRESULT CopyTo(DWORD excludedCount, const IID* excludedIids, SNB excludedNames,
                   IStorage* target) override {
        if (target == nullptr) return STG_E_INVALIDPOINTER;
        if (excludedCount != 0 && excludedIids == nullptr) return STG_E_INVALIDPOINTER;
        if (!Readable(mode_)) return STG_E_ACCESSDENIED;
        bool copyStreams = true;
        bool copyStorages = true;
        for (DWORD i = 0; i < excludedCount; ++i) {
            if (excludedIids[i] == IID_IStream) copyStreams = false;
            if (excludedIids[i] == IID_IStorage) copyStorages = false;
        }
        std::vector<std::u16string> skipped;
        for (SNB name = excludedNames; name != nullptr && *name != nullptr; ++name) {
            skipped.push_back(Folded(*name));
        }
        if (Holds(target, node_.get())) return STG_E_ACCESSDENIED;
        std::vector<ElementCopy> copies;
        CLSID clsid;
        {
            std::lock_guard lock(tree_->mutex);
            for (const auto& [key, element] : node_->elements) {
                if (std::find(skipped.begin(), skipped.end(), key) != skipped.end()) continue;
                if (element.storage ? !copyStorages : !copyStreams) continue;
                copies.push_back({element.name, element.content, element.storage});
            }
            clsid = node_->clsid;
        }
        for (const ElementCopy& copy : copies) {
            if (const HRESULT hr = CopyElement(copy, target, copy.name); FAILED(hr)) return hr;
        }
        return target->SetClass(clsid);
    }

    HRESULT MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) override {
        if (target == nullptr) return STG_E_INVALIDPOINTER;
        if (const HRESULT hr = CheckName(name); FAILED(hr)) return hr;
        if (const HRESULT hr = CheckName(newName); FAILED(hr)) return hr;
        if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY) return STG_E_INVALIDFLAG;
        if (!Readable(mode_) || (flags == STGMOVE_MOVE && !Writable(mode_))) return STG_E_ACCESSDENIED;
        ElementCopy copy;
        {
            std::lock_guard lock(tree_->mutex);
            Element* element = Find(name);
            if (element == nullptr) return STG_E_FILENOTFOUND;
            if (flags == STGMOVE_MOVE && IsOpen(*element)) return STG_E_ACCESSDENIED;
            copy = {element->name, element->content, element->storage};
        }
        MemoryStorage* ours = Behind(target);
        const bool sameName = ours == this || (ours != nullptr && ours->node_ == node_);
        if (sameName && Folded(name) == Folded(newName)) return STG_E_ACCESSDENIED;
        if (copy.storage && Holds(target, copy.storage.get())) return STG_E_ACCESSDENIED;
        if (const HRESULT hr = CopyElement(copy, target, newName); FAILED(hr)) return hr;
        return flags == STGMOVE_MOVE ? DestroyElement(name) : S_OK;
    }

    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }

    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                         IEnumSTATSTG** elements) override {
        if (elements == nullptr) return STG_E_INVALIDPOINTER;
        *elements = nullptr;
        if (reserved1 != 0 || reserved2 != nullptr || reserved3 != 0) return STG_E_INVALIDPARAMETER;
        if (!Readable(mode_)) return STG_E_ACCESSDENIED;
        auto listed = std::make_shared<std::vector<ListedElement>>();
        {
            std::lock_guard lock(tree_->mutex);
            for (auto& [key, element] : node_->elements) {
                ListedElement entry;
                entry.name = element.name;
                entry.stat.type = element.type;
                const Times& times = TimesOf(element);
                entry.stat.ctime = times.created;
                entry.stat.atime = times.accessed;
                entry.stat.mtime = times.modified;
                if (element.storage) {
                    entry.stat.clsid = element.storage->clsid;
                    entry.stat.grfStateBits = element.storage->stateBits;
                } else {
                    STATSTG content;
                    if (SUCCEEDED(element.content->Stat(&content, STATFLAG_NONAME))) {
                        entry.stat.cbSize = content.cbSize;
                    }
                }
                listed->push_back(std::move(entry));
            }
        }
        *elements = new ElementList(std::move(listed), 0);
        return S_OK;
    }

    HRESULT DestroyElement(LPCOLESTR name) override {
        if (const HRESULT hr = CheckName(name); FAILED(hr)) return hr;
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        std::lock_guard lock(tree_->mutex);
        const auto found = node_->elements.find(Folded(name));
        if (found == node_->elements.end()) return STG_E_FILENOTFOUND;
        if (IsOpen(found->second)) return STG_E_ACCESSDENIED;
        node_->elements.erase(found);
        return S_OK;
    }

    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override {
        if (const HRESULT hr = CheckName(oldName); FAILED(hr)) return hr;
        if (const HRESULT hr = CheckName(newName); FAILED(hr)) return hr;
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        std::lock_guard lock(tree_->mutex);
        const std::u16string oldKey = Folded(oldName);
        const std::u16string newKey = Folded(newName);
        const auto found = node_->elements.find(oldKey);
        if (found == node_->elements.end()) return STG_E_FILENOTFOUND;
        if (newKey != oldKey && node_->elements.count(newKey) != 0) return STG_E_ACCESSDENIED;
        if (IsOpen(found->second)) return STG_E_ACCESSDENIED;
        Element element = std::move(found->second);
        node_->elements.erase(found);
        element.name = newName;
        node_->elements.emplace(newKey, std::move(element));
        return S_OK;
    }

    HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                            const FILETIME* modified) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        if (name != nullptr) {
            if (const HRESULT hr = CheckName(name); FAILED(hr)) return hr;
        }
        std::lock_guard lock(tree_->mutex);
        Times* times = &node_->times;
        if (name != nullptr) {
            Element* element = Find(name);
            if (element == nullptr) return STG_E_FILENOTFOUND;
            times = &TimesOf(*element);
        }
        SetTime(times->created, created);
        SetTime(times->accessed, accessed);
        SetTime(times->modified, modified);
        return S_OK;
    }

    HRESULT SetClass(REFCLSID clsid) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        std::lock_guard lock(tree_->mutex);
        node_->clsid = clsid;
        return S_OK;
    }

    HRESULT SetStateBits(DWORD bits, DWORD mask) override {
        if (!Writable(mode_)) return STG_E_ACCESSDENIED;
        std::lock_guard lock(tree_->mutex);
        node_->stateBits = (node_->stateBits & ~mask) | (bits & mask);
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        if (flags != STATFLAG_DEFAULT && flags != STATFLAG_NONAME) return STG_E_INVALIDFLAG;
        *stat = STATSTG();
        {
            std::lock_guard lock(tree_->mutex);
            stat->type = STGTY_STORAGE;
            stat->grfMode = mode_;
            stat->clsid = node_->clsid;
            stat->grfStateBits = node_->stateBits;
            stat->ctime = node_->times.created;
            stat->atime = node_->times.accessed;
            stat->mtime = node_->times.modified;
        }
        if (flags == STATFLAG_DEFAULT && !name_.empty()) return CopyToTaskMemory(name_, &stat->pwcsName);
        return S_OK;
    }

private:
    ~MemoryStorage() override = default;

    // Whether this storage may give an element `mode`: no access it lacks.
    bool Permits(DWORD mode) const {
        return (!Readable(mode) || Readable(mode_)) && (!Writable(mode) || Writable(mode_));
    }

    HRESULT CheckCreation(LPCOLESTR name, DWORD mode) const {
        if (const HRESULT hr = CheckName(name); FAILED(hr)) return hr;
        if (const HRESULT hr = CheckMode(mode, true); FAILED(hr)) return hr;
        if (!Writable(mode_) || !Permits(mode)) return STG_E_ACCESSDENIED;
        return S_OK;
    }

    HRESULT CheckOpening(LPCOLESTR name, DWORD mode) const {
        if (const HRESULT hr = CheckName(name); FAILED(hr)) return hr;
        if (const HRESULT hr = CheckMode(mode, false); FAILED(hr)) return hr;
        if (!Permits(mode)) return STG_E_ACCESSDENIED;
        return S_OK;
    }

    // Under the lock.
    Element* Find(LPCOLESTR name) {
        const auto found = node_->elements.find(Folded(name));
        return found == node_->elements.end() ? nullptr : &found->second;
    }

    // Puts a new element in (under the lock), replacing one of its name
    // when `mode` asks for it and that one is not open.
    HRESULT Place(Element element, DWORD mode) {
        const std::u16string key = Folded(element.name);
        const auto found = node_->elements.find(key);
        if (found != node_->elements.end()) {
            if ((mode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
            if (IsOpen(found->second)) return STG_E_ACCESSDENIED;
            node_->elements.erase(found);
        }
        node_->elements.emplace(key, std::move(element));
        return S_OK;
    }

    // A stream object of a stream element just placed (under the lock).
    ElementStream* Opened(ComPtr<IStream> stream, std::u16string_view name, DWORD mode) {
        auto mark = std::make_shared<OpenMark>();
        if (Element* element = Find(std::u16string(name).c_str())) element->open = mark;
        return new ElementStream(std::move(stream), std::move(mark), std::u16string(name), mode);
    }

    static MemoryStorage* Behind(IStorage* storage) {
        IStorage* ours = nullptr;
        if (FAILED(storage->QueryInterface(kMemoryStorageIid, reinterpret_cast<void**>(&ours)))) {
            return nullptr;
        }
        ours->Release();  // the caller holds `storage`
        return static_cast<MemoryStorage*>(ours);
    }

    // Whether `target` is `node` or a storage inside it.
    bool Holds(IStorage* target, const StorageNode* node) const {
        MemoryStorage* ours = Behind(target);
        if (ours == nullptr || ours->tree_ != tree_) return false;
        std::lock_guard lock(tree_->mutex);
        return Contains(*node, ours->node_.get());
    }

    // Copies one element into `target` as `name`: a stream replaces an
    // element of that name there, a storage is merged into a storage of
    // that name (made when there is none).
    HRESULT CopyElement(const ElementCopy& copy, IStorage* target, const std::u16string& name) {
        if (copy.storage) {
            ComPtr<IStorage> into;
            HRESULT hr = target->OpenStorage(name.c_str(), nullptr, kChildMode, nullptr, 0, &into);
            if (hr == STG_E_FILENOTFOUND) {
                hr = target->CreateStorage(name.c_str(), kChildMode | STGM_CREATE, 0, 0, &into);
            }
            if (FAILED(hr)) return hr;
            ComPtr<IStorage> from;
            from.Attach(new MemoryStorage(tree_, copy.storage, nullptr, copy.name, STGM_READ | STGM_SHARE_EXCLUSIVE));
            return from->CopyTo(0, nullptr, nullptr, into.Get());
        }
        ComPtr<IStream> from;
        if (const HRESULT hr = copy.content->Clone(&from); FAILED(hr)) return hr;
        if (const HRESULT hr = from->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr); FAILED(hr)) return hr;
        STATSTG size;
        if (const HRESULT hr = from->Stat(&size, STATFLAG_NONAME); FAILED(hr)) return hr;
        ComPtr<IStream> into;
        const HRESULT hr = target->CreateStream(name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                                0, 0, &into);
        if (FAILED(hr)) return hr;
        ULARGE_INTEGER written;
        if (const HRESULT copied = from->CopyTo(into.Get(), size.cbSize, nullptr, &written); FAILED(copied)) {
            return copied;
        }
        return written.QuadPart == size.cbSize.QuadPart ? S_OK : STG_E_WRITEFAULT;
    }

    friend HRESULT ImageOf(IStorage* storage, compound_file::StorageImage* image);

    std::shared_ptr<Tree> tree_;
    std::shared_ptr<StorageNode> node_;
    std::shared_ptr<OpenMark> mark_;  // null for the root and for copies' views
    std::u16string name_;
    DWORD mode_;
};

void NodeFromImage(const compound_file::StorageImage& image, StorageNode* node) {
    node->clsid = image.clsid;
    node->stateBits = image.stateBits;
    node->times.created = image.created;
    node->times.modified = image.modified;
    for (const compound_file::StorageImage& child : image.children) {
        Element element;
        element.name = child.name;
        element.times.created = child.created;
        element.times.modified = child.modified;
        if (child.isStream) {
            element.type = STGTY_STREAM;
            ComPtr<IStream> content;
            if (FAILED(CreateStreamOnHGlobal(HGLOBAL(), TRUE, &content))) throw std::bad_alloc();
            ULONG written = 0;
            for (std::size_t at = 0; at < child.bytes.size();) {
                const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(child.bytes.size() - at, 1u << 30));
                if (FAILED(content->Write(child.bytes.data() + at, piece, &written)) || written != piece)
                    throw std::bad_alloc();
                at += piece;
            }
            element.content = std::move(content);
        } else {
            element.type = STGTY_STORAGE;
            element.storage = std::make_shared<StorageNode>();
            NodeFromImage(child, element.storage.get());
        }
        node->elements.emplace(Folded(child.name), std::move(element));
    }
}

// Under the tree's lock.
HRESULT ImageFromNode(const StorageNode& node, compound_file::StorageImage* image) {
    image->isStream = false;
    image->clsid = node.clsid;
    image->stateBits = node.stateBits;
    image->created = node.times.created;
    image->modified = node.times.modified;
    for (const auto& [key, element] : node.elements) {
        compound_file::StorageImage child;
        child.name = element.name;
        if (element.storage) {
            if (const HRESULT hr = ImageFromNode(*element.storage, &child); FAILED(hr)) return hr;
        } else {
            child.isStream = true;
            ComPtr<IStream> reader;
            if (const HRESULT hr = element.content->Clone(&reader); FAILED(hr)) return hr;
            STATSTG stat;
            if (const HRESULT hr = reader->Stat(&stat, STATFLAG_NONAME); FAILED(hr)) return hr;
            if (const HRESULT hr = reader->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr); FAILED(hr)) return hr;
            child.bytes.resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
            for (std::size_t at = 0; at < child.bytes.size();) {
                const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(child.bytes.size() - at, 1u << 30));
                ULONG read = 0;
                if (const HRESULT hr = reader->Read(child.bytes.data() + at, piece, &read); FAILED(hr)) return hr;
                if (read == 0) return STG_E_READFAULT;
                at += read;
            }
        }
        image->children.push_back(std::move(child));
    }
    return S_OK;
}

HRESULT ImageOf(IStorage* storage, compound_file::StorageImage* image) {
    MemoryStorage* ours = MemoryStorage::Behind(storage);
    if (ours == nullptr) return E_INVALIDARG;
    compound_file::StorageImage taken;
    {
        std::lock_guard lock(ours->tree_->mutex);
        if (const HRESULT hr = ImageFromNode(*ours->node_, &taken); FAILED(hr)) return hr;
    }
    *image = std::move(taken);
    return S_OK;
}

}  // namespace

HRESULT CreateMemoryStorageFromImage(const compound_file::StorageImage& image, IStorage** storage) {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    auto node = std::make_shared<StorageNode>();
    try {
        NodeFromImage(image, node.get());
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    *storage = new MemoryStorage(std::make_shared<Tree>(), std::move(node), nullptr, std::u16string(),
                                 STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    return S_OK;
}

HRESULT ImageOfMemoryStorage(IStorage* storage, compound_file::StorageImage* image) {
    if (storage == nullptr || image == nullptr) return E_POINTER;
    return ImageOf(storage, image);
}

HRESULT CreateMemoryStorage(IStorage** storage) {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = new MemoryStorage(std::make_shared<Tree>(), std::make_shared<StorageNode>(), nullptr,
                                 std::u16string(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    return S_OK;
}

}  // namespace pennaro
