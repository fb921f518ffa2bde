#pragma once
// An object that keeps its settings in a storage, as the style objects do:
// one stream "CONTENTS" holding its text.
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"

namespace pennaro::testing {

class StyleObject final : public SimpleComObject<IPersistStorage> {
public:
    std::string text;

    bool AlsoAnswers(REFIID iid) const override { return iid == IID_IPersist; }
    HRESULT GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = CLSID();
        return S_OK;
    }
    HRESULT IsDirty() override { return S_OK; }
    HRESULT InitNew(IStorage*) override {
        text.clear();
        return S_OK;
    }
    HRESULT Load(IStorage* storage) override {
        ComPtr<IStream> stream;
        if (const HRESULT hr = storage->OpenStream(u"CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
            FAILED(hr))
            return hr;
        STATSTG stat;
        if (const HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME); FAILED(hr)) return hr;
        std::string read(static_cast<std::size_t>(stat.cbSize.QuadPart), '\0');
        ULONG got = 0;
        if (const HRESULT hr = stream->Read(read.data(), static_cast<ULONG>(read.size()), &got); FAILED(hr)) return hr;
        if (got != read.size()) return STG_E_READFAULT;
        text = std::move(read);
        return S_OK;
    }
    HRESULT Save(IStorage* storage, BOOL) override {
        ComPtr<IStream> stream;
        if (const HRESULT hr = storage->CreateStream(u"CONTENTS", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                     0, 0, &stream);
            FAILED(hr))
            return hr;
        ULONG written = 0;
        return stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

private:
    ~StyleObject() override = default;
};

}  // namespace pennaro::testing
