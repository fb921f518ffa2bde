/*
 * Hands out references to COM objects and resolves them again, with no bus behind it. Export
 * stores an object's identity pointer in a list and names the object by its position there; Import
 * finds the entry whose path matches and queries it for the interface asked for. Entries are not
 * removed, so a path keeps its meaning, and its object stays alive, as long as the table does.
 */
#pragma once
// Objects and a reference table for tests of the wire form: references are
// handed out per object and resolve back to the same object.
#include <map>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/bus/WireObjects.h"

namespace pennaro::bus::testing {

class PlainObject : public SimpleComObject<IUnknown> {};

class DispatchObject : public SimpleComObject<IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

class ReferenceTable : public WireObjects {
public:
    // COM gives an object one IUnknown pointer, so an object exported through two interfaces keeps
    // one path, /test/object0 if it came first. Only the iid in the reference differs.
    HRESULT Export(IUnknown* object, REFIID iid, ObjectReference* reference) override {
        ComPtr<IUnknown> identity;
        object->QueryInterface(IID_IUnknown, identity.AsOutVoid());
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (objects_[i].Get() == identity.Get()) return Fill(i, iid, reference);
        }
        objects_.push_back(identity);
        return Fill(objects_.size() - 1, iid, reference);
    }
    HRESULT Import(const ObjectReference& reference, REFIID iid, void** object) override {
        // Noted before the lookup, so a reference that resolves to nothing is recorded too.
        imported.push_back(reference);
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (reference.path == PathOf(i)) return objects_[i]->QueryInterface(iid, object);
        }
        return RPC_E_DISCONNECTED;
    }
    std::vector<ObjectReference> imported;

private:
    static std::string PathOf(std::size_t i) { return "/test/object" + std::to_string(i); }
    static HRESULT Fill(std::size_t i, REFIID iid, ObjectReference* reference) {
        reference->owner = ":1.42";
        reference->path = PathOf(i);
        reference->iid = iid;
        return S_OK;
    }
    std::vector<ComPtr<IUnknown>> objects_;
};

}  // namespace pennaro::bus::testing
