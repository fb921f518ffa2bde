#include "platform/mfc/OleDragDrop.h"

#include <algorithm>

#include "platform/com/ComPtr.h"
#include "platform/com/DataTransfer.h"
#include "platform/sync/TickCount.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Input.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/OleClipboard.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/mfc/View.h"
#include "platform/mfc/Wnd.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

FORMATETC FormatFor(CLIPFORMAT format, const FORMATETC* given, DWORD tymed) {
    if (given) return *given;
    FORMATETC etc;
    etc.cfFormat = format;
    etc.tymed = tymed;
    return etc;
}

CPoint ClientPoint(CWnd* window, POINTL point) {
    POINT p{point.x, point.y};
    if (window) ScreenToClient(window->GetSafeHwnd(), &p);
    return CPoint(p);
}

CView* AsView(CWnd* window) { return dynamic_cast<CView*>(window); }

// The interface of a framework object that lives as long as its owner, so
// its count does nothing.
template <typename I>
class OwnedInterface : public I {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == I::kIid) {
            *object = static_cast<I*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

// The window the drag is made from: the one handling the press, else the
// capture, else the focus.
HWND DragWindow() {
    if (const MSG* current = AfxGetCurrentMessage(); current && current->hwnd) return current->hwnd;
    if (const HWND capture = GetCapture()) return capture;
    return GetFocus();
}

}  // namespace

// COleDataObject

COleDataObject::~COleDataObject() { Release(); }

void COleDataObject::Attach(IDataObject* data, BOOL autoRelease) {
    Release();
    m_lpDataObject = data;
    m_bAutoRelease = autoRelease;
}

IDataObject* COleDataObject::Detach() {
    if (enumerator_) enumerator_->Release();
    enumerator_ = nullptr;
    return std::exchange(m_lpDataObject, nullptr);
}

void COleDataObject::Release() {
    if (enumerator_) enumerator_->Release();
    enumerator_ = nullptr;
    if (m_lpDataObject && m_bAutoRelease) m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

BOOL COleDataObject::AttachClipboard() {
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data))) return FALSE;
    Attach(data, TRUE);
    return TRUE;
}

void COleDataObject::BeginEnumFormats() {
    if (enumerator_) enumerator_->Release();
    enumerator_ = nullptr;
    if (m_lpDataObject) m_lpDataObject->EnumFormatEtc(DATADIR_GET, &enumerator_);
}

BOOL COleDataObject::GetNextFormat(FORMATETC* format) {
    return enumerator_ && format && enumerator_->Next(1, format, nullptr) == S_OK;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, FORMATETC* formatEtc) {
    if (!m_lpDataObject) return FALSE;
    FORMATETC ask = FormatFor(format, formatEtc, TYMED_HGLOBAL | TYMED_ISTREAM);
    return m_lpDataObject->QueryGetData(&ask) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc) {
    if (!m_lpDataObject || !medium) return FALSE;
    FORMATETC ask = FormatFor(format, formatEtc, TYMED_HGLOBAL | TYMED_ISTREAM);
    return SUCCEEDED(m_lpDataObject->GetData(&ask, medium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, FORMATETC* formatEtc) {
    STGMEDIUM medium;
    if (!GetData(format, &medium, formatEtc)) return {};
    HGLOBAL block;
    if (medium.tymed == TYMED_HGLOBAL && !medium.pUnkForRelease) {
        block = medium.hGlobal;  // ours now
    } else {
        if (const auto bytes = ReadStgMediumBytes(medium)) block = GlobalFromBytes(*bytes);
        ReleaseStgMedium(&medium);
    }
    return block;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT format, FORMATETC* formatEtc) {
    STGMEDIUM medium;
    if (!GetData(format, &medium, formatEtc)) return nullptr;
    const auto bytes = ReadStgMediumBytes(medium);
    ReleaseStgMedium(&medium);
    if (!bytes) return nullptr;
    auto* file = new CMemFile;
    if (!bytes->empty()) file->Write(bytes->data(), static_cast<UINT>(bytes->size()));
    file->SeekToBegin();
    return file;
}

// COleDropSource

class COleDropSource::Interface final : public OwnedInterface<IDropSource> {
public:
    explicit Interface(COleDropSource& owner) : owner_(owner) {}
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override { return owner_.QueryContinueDrag(escape, keys); }
    HRESULT GiveFeedback(DWORD effect) override { return owner_.GiveFeedback(effect); }

private:
    COleDropSource& owner_;
};

COleDropSource::COleDropSource() : interface_(new Interface(*this)) {}

COleDropSource::~COleDropSource() { delete interface_; }

IDropSource* COleDropSource::GetDropSource() { return interface_; }

SCODE COleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (escapePressed || (keyState & m_dwButtonCancel)) return DRAGDROP_S_CANCEL;
    if (!(keyState & m_dwButtonDrop)) return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

BOOL COleDropSource::OnBeginDrag(CWnd* window) {
    m_bDragStarted = FALSE;
    const HWND capture = window ? window->GetSafeHwnd() : DragWindow();
    if (capture) SetCapture(capture);
    const ULONGLONG start = GetTickCount64();
    bool ended = false;
    const auto outcome = ui_detail::RunModalLoop(
        [&] { return ended; },
        [&](MSG& msg) {
            if (msg.message == WM_MOUSEMOVE) {
                if (!m_rectStartDrag.PtInRect(msg.pt) || GetTickCount64() - start >= nDragDelay) {
                    m_bDragStarted = TRUE;
                    ended = true;
                }
                return true;
            }
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP ||
                (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) {
                ended = true;
                return true;
            }
            return msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
        },
        [] { return ui_detail::AnswerIdleLoop(ModalRequest{ModalKind::DragDrop, HWND{}, HMENU{}, u"", u""}); });
    if (outcome != ui_detail::ModalEnd::Ended) m_bDragStarted = FALSE;
    if (capture && GetCapture() == capture) ReleaseCapture();
    return m_bDragStarted;
}

// COleDataSource

class COleDataSource::Interface final : public IDataObject {
public:
    explicit Interface(COleDataSource& owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    COleDataSource& Owner() { return owner_; }
    ULONG AddRef() override { return owner_.InternalAddRef(); }
    ULONG Release() override { return owner_.InternalRelease(); }

    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        const Entry* entry = nullptr;
        if (const HRESULT hr = Find(format, &entry); FAILED(hr)) return hr;
        *medium = STGMEDIUM{};
        if (entry->medium.tymed == TYMED_HGLOBAL && (format->tymed & TYMED_HGLOBAL)) {
            medium->hGlobal = CopyGlobal(entry->medium.hGlobal);
            if (!medium->hGlobal) return E_OUTOFMEMORY;
            medium->tymed = TYMED_HGLOBAL;
            return S_OK;
        }
        if (entry->medium.tymed == TYMED_ISTREAM && (format->tymed & TYMED_ISTREAM)) {
            entry->medium.pstm->AddRef();
            medium->tymed = TYMED_ISTREAM;
            medium->pstm = entry->medium.pstm;
            return S_OK;
        }
        // A stream asked for as global memory.
        const auto bytes = ReadStgMediumBytes(entry->medium);
        if (!bytes) return DV_E_TYMED;
        medium->hGlobal = GlobalFromBytes(*bytes);
        medium->tymed = TYMED_HGLOBAL;
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override {
        const Entry* entry = nullptr;
        return Find(format, &entry);
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override {
        if (!format || !canonical) return E_POINTER;
        *canonical = *format;
        canonical->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (!formats) return E_POINTER;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> list;
        for (const Entry& e : owner_.cache_) list.push_back(e.format);
        *formats = CreateFormatEnumerator(std::move(list));
        return S_OK;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IUnknown**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HRESULT Find(const FORMATETC* format, const Entry** found) const {
        if (!format) return E_POINTER;
        if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        const auto it = std::find_if(owner_.cache_.begin(), owner_.cache_.end(),
                                     [&](const Entry& e) { return e.format.cfFormat == format->cfFormat; });
        if (it == owner_.cache_.end()) return DV_E_FORMATETC;
        // Streams are given as global memory too.
        const DWORD offered = it->medium.tymed == TYMED_ISTREAM ? (TYMED_ISTREAM | TYMED_HGLOBAL) : TYMED_HGLOBAL;
        if (!(format->tymed & offered)) return DV_E_TYMED;
        *found = &*it;
        return S_OK;
    }
    COleDataSource& owner_;
};

COleDataSource::COleDataSource() : interface_(new Interface(*this)) {}

COleDataSource::~COleDataSource() {
    Empty();
    delete interface_;
}

void COleDataSource::CacheData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc) {
    if (!medium) return;
    FORMATETC etc = FormatFor(format, formatEtc, medium->tymed);
    etc.cfFormat = format;
    etc.tymed = medium->tymed;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->format.cfFormat != format) continue;
        ReleaseStgMedium(&it->medium);
        cache_.erase(it);
        break;
    }
    cache_.push_back(Entry{etc, *medium});
    *medium = STGMEDIUM{};
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL data, FORMATETC* formatEtc) {
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = data;
    CacheData(format, &medium, formatEtc);
}

void COleDataSource::Empty() {
    for (Entry& e : cache_) ReleaseStgMedium(&e.medium);
    cache_.clear();
}

IDataObject* COleDataSource::GetDataObject() { return interface_; }

DWORD COleDataSource::InternalAddRef() { return ++references_; }

DWORD COleDataSource::InternalRelease() {
    const DWORD left = --references_;
    if (left == 0) delete this;
    return left;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD effects, const RECT* startRect, COleDropSource* dropSource) {
    COleDropSource standard;
    COleDropSource* source = dropSource ? dropSource : &standard;
    const bool right = GetKeyState(VK_RBUTTON) < 0 && GetKeyState(VK_LBUTTON) >= 0;
    source->m_dwButtonDrop = static_cast<DWORD>(right ? MK_RBUTTON : MK_LBUTTON);
    source->m_dwButtonCancel = static_cast<DWORD>(right ? MK_LBUTTON : MK_RBUTTON);
    if (startRect) {
        source->m_rectStartDrag = CRect(startRect->left, startRect->top, startRect->right, startRect->bottom);
    } else {
        const DWORD pos = GetMessagePos();
        const int x = static_cast<std::int16_t>(pos & 0xFFFF);
        const int y = static_cast<std::int16_t>(pos >> 16);
        const int d = COleDropSource::nDragMinDist;
        source->m_rectStartDrag = CRect(x - d, y - d, x + d + 1, y + d + 1);
    }
    InternalAddRef();  // the drag holds the source
    DROPEFFECT effect = DROPEFFECT_NONE;
    if (source->OnBeginDrag(CWnd::FromHandle(DragWindow()))) {
        DWORD result = DROPEFFECT_NONE;
        if (pennaro::DoDragDrop(interface_, source->GetDropSource(), effects, &result) == DRAGDROP_S_DROP)
            effect = result;
    }
    InternalRelease();
    return effect;
}

void COleDataSource::SetClipboard() {
    if (SUCCEEDED(OleSetClipboard(interface_))) InternalRelease();
}

void COleDataSource::FlushClipboard() { OleFlushClipboard(); }

COleDataSource* COleDataSource::GetClipboardOwner() {
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || !data) return nullptr;
    auto* ours = dynamic_cast<Interface*>(data);
    COleDataSource* owner = nullptr;
    if (ours && OleIsCurrentClipboard(data) == S_OK) owner = &ours->Owner();
    data->Release();
    return owner;
}

// COleDropTarget

class COleDropTarget::Interface final : public OwnedInterface<IDropTarget> {
public:
    explicit Interface(COleDropTarget& owner) : owner_(owner) {}

    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_POINTER;
        if (data) data->AddRef();
        data_.Attach(data, TRUE);
        *effect = Over(keys, point, *effect, true);
        return S_OK;
    }
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_POINTER;
        *effect = Over(keys, point, *effect, false);
        return S_OK;
    }
    HRESULT DragLeave() override {
        owner_.OnDragLeave(owner_.m_pWnd);
        data_.Release();
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_POINTER;
        if (data) data->AddRef();
        data_.Attach(data, TRUE);
        CWnd* window = owner_.m_pWnd;
        const CPoint at = ClientPoint(window, point);
        const DROPEFFECT allowed = *effect;
        const DROPEFFECT dropDefault = owner_.OnDragOver(window, &data_, keys, at) & allowed;
        DROPEFFECT result = owner_.OnDropEx(window, &data_, dropDefault, allowed, at);
        if (result == static_cast<DROPEFFECT>(-1)) {
            result = dropDefault != DROPEFFECT_NONE && owner_.OnDrop(window, &data_, dropDefault, at) ? dropDefault
                                                                                                    : DROPEFFECT_NONE;
        }
        data_.Release();
        *effect = result & allowed;
        return S_OK;
    }

private:
    DWORD Over(DWORD keys, POINTL point, DWORD allowed, bool entering) {
        CWnd* window = owner_.m_pWnd;
        const CPoint at = ClientPoint(window, point);
        const DROPEFFECT scroll = owner_.OnDragScroll(window, keys, at);
        if (scroll & DROPEFFECT_SCROLL) return scroll;
        const DROPEFFECT effect = entering ? owner_.OnDragEnter(window, &data_, keys, at)
                                           : owner_.OnDragOver(window, &data_, keys, at);
        return effect & allowed;
    }
    COleDropTarget& owner_;
    COleDataObject data_;
};

COleDropTarget::COleDropTarget() : interface_(new Interface(*this)) {}

COleDropTarget::~COleDropTarget() {
    Revoke();
    delete interface_;
}

IDropTarget* COleDropTarget::GetDropTarget() { return interface_; }

BOOL COleDropTarget::Register(CWnd* window) {
    if (!window || m_pWnd) return FALSE;
    if (FAILED(RegisterDragDrop(window->GetSafeHwnd(), interface_))) return FALSE;
    m_pWnd = window;
    registered_ = window->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (!m_pWnd) return;
    RevokeDragDrop(registered_);
    m_pWnd = nullptr;
    registered_ = HWND{};
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
    CView* view = AsView(window);
    return view ? view->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
    CView* view = AsView(window);
    return view ? view->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* window) {
    if (CView* view = AsView(window)) view->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT dropEffect, CPoint point) {
    CView* view = AsView(window);
    return view ? view->OnDrop(data, dropEffect, point) : FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point) {
    CView* view = AsView(window);
    return view ? view->OnDropEx(data, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd* window, DWORD keyState, CPoint point) {
    CView* view = AsView(window);
    return view ? view->OnDragScroll(keyState, point) : DROPEFFECT_NONE;
}

}  // namespace pennaro
