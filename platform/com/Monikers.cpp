// Class, file and composite monikers. Every moniker, wherever it was made,
// is compared by its display name with ASCII letters folded, so a moniker of
// another library (or, later, another process) finds the same entry of the
// running object table. Class monikers write `clsid:<guid>:`, so a class
// never collides with a file.
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/TaskMemory.h"

namespace pennaro {

namespace {

// Base of the monikers here: equality and hash over the display name.
class NamedMoniker : public SimpleComObject<IMoniker> {
public:
    HRESULT IsEqual(IMoniker* other) override {
        if (other == nullptr) return E_INVALIDARG;
        std::u16string theirs;
        if (FAILED(MonikerDisplayName(other, &theirs))) return S_FALSE;
        return FoldDisplayName(theirs) == FoldDisplayName(DisplayName()) ? S_OK : S_FALSE;
    }
    HRESULT Hash(DWORD* hash) override {
        if (hash == nullptr) return E_POINTER;
        *hash = HashOfDisplayName(DisplayName());
        return S_OK;
    }
    HRESULT GetDisplayName(LPOLESTR* name) override {
        if (name == nullptr) return E_POINTER;
        return CopyToTaskMemory(DisplayName(), name);
    }
    HRESULT ComposeWith(IMoniker* right, BOOL onlyIfNotGeneric, IMoniker** composite) override;

    virtual std::u16string DisplayName() const = 0;
};

class SimpleMoniker final : public NamedMoniker {
public:
    explicit SimpleMoniker(std::u16string displayName) : displayName_(std::move(displayName)) {}
    std::u16string DisplayName() const override { return displayName_; }

private:
    ~SimpleMoniker() override = default;
    const std::u16string displayName_;
};

// The parts in order, none of them composite. Another composite of this
// kind is equal when its parts are equal one by one; any other moniker is
// compared by display name.
class CompositeMoniker final : public NamedMoniker {
public:
    explicit CompositeMoniker(std::vector<ComPtr<IMoniker>> parts) : parts_(std::move(parts)) {}

    const std::vector<ComPtr<IMoniker>>& Parts() const { return parts_; }

    HRESULT IsEqual(IMoniker* other) override {
        auto* composite = dynamic_cast<CompositeMoniker*>(other);
        if (composite == nullptr) return NamedMoniker::IsEqual(other);
        if (composite->parts_.size() != parts_.size()) return S_FALSE;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (parts_[i]->IsEqual(composite->parts_[i].Get()) != S_OK) return S_FALSE;
        }
        return S_OK;
    }
    std::u16string DisplayName() const override {
        std::u16string joined;
        for (const auto& part : parts_) {
            std::u16string name;
            if (SUCCEEDED(MonikerDisplayName(part.Get(), &name))) joined += name;
        }
        return joined;
    }

private:
    ~CompositeMoniker() override = default;
    std::vector<ComPtr<IMoniker>> parts_;
};

void AppendParts(IMoniker* moniker, std::vector<ComPtr<IMoniker>>* parts) {
    if (auto* composite = dynamic_cast<CompositeMoniker*>(moniker)) {
        for (const auto& part : composite->Parts()) parts->push_back(part);
    } else {
        parts->emplace_back(moniker);
    }
}

HRESULT NamedMoniker::ComposeWith(IMoniker* right, BOOL onlyIfNotGeneric, IMoniker** composite) {
    if (composite == nullptr) return E_POINTER;
    *composite = nullptr;
    if (onlyIfNotGeneric) return MK_E_NEEDGENERIC;
    return CreateGenericComposite(this, right, composite);
}

}  // namespace

HRESULT MonikerDisplayName(IMoniker* moniker, std::u16string* name) {
    if (moniker == nullptr || name == nullptr) return E_INVALIDARG;
    LPOLESTR text = nullptr;
    const HRESULT hr = moniker->GetDisplayName(&text);
    if (FAILED(hr)) return hr;
    if (text == nullptr) return E_UNEXPECTED;
    *name = text;
    CoTaskMemFree(text);
    return S_OK;
}

DWORD HashOfDisplayName(std::u16string_view name) {
    DWORD h = 17;
    for (char16_t c : FoldDisplayName(name)) h = h * 131 + c;
    return h;
}

std::u16string FoldDisplayName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return folded;
}

HRESULT CreateClassMoniker(REFCLSID clsid, IMoniker** moniker) {
    if (moniker == nullptr) return E_INVALIDARG;
    *moniker = new SimpleMoniker(u"clsid:" + GuidToText(clsid).substr(1, 36) + u":");
    return S_OK;
}

HRESULT CreateFileMoniker(LPCOLESTR path, IMoniker** moniker) {
    if (moniker == nullptr || path == nullptr) return E_INVALIDARG;
    *moniker = new SimpleMoniker(path);
    return S_OK;
}

HRESULT CreateGenericComposite(IMoniker* first, IMoniker* rest, IMoniker** composite) {
    if (composite == nullptr) return E_POINTER;
    *composite = nullptr;
    if (first == nullptr && rest == nullptr) return E_INVALIDARG;
    if (first == nullptr || rest == nullptr) {
        *composite = first ? first : rest;
        (*composite)->AddRef();
        return S_OK;
    }
    std::vector<ComPtr<IMoniker>> parts;
    AppendParts(first, &parts);
    AppendParts(rest, &parts);
    *composite = new CompositeMoniker(std::move(parts));
    return S_OK;
}

}  // namespace pennaro
