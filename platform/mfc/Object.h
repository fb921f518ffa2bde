#pragma once
// The root of the class framework: objects that know their run-time class,
// can be asked whether they are of a kind, and, for classes that allow it,
// made from their class alone (dynamic creation).
//
//   class CMyView : public CView { DECLARE_DYNCREATE(CMyView) ... };
//   IMPLEMENT_DYNCREATE(CMyView, CView)
//   CObject* made = RUNTIME_CLASS(CMyView)->CreateObject();
#include <cstddef>

#include "platform/sync/WinTypes.h"

namespace pennaro {

// A place in a list (of views, documents, templates): opaque, null past the end.
using POSITION = struct PositionTag*;

class CObject;
class CArchive;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF for classes that are not serialisable
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // Null (no exception) for a class that cannot be made dynamically.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // A serialisable class by its name (those of IMPLEMENT_SERIAL); null when none.
    static const CRuntimeClass* FromName(const char* name);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* kind) const;
    BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
    virtual void Serialize(CArchive& archive);

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

namespace mfc_detail {
// Makes a serialisable class findable by name (IMPLEMENT_SERIAL).
struct ClassRegistration {
    explicit ClassRegistration(const CRuntimeClass* runtimeClass);
};
}  // namespace mfc_detail

}  // namespace pennaro

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                        \
public:                                                                    \
    static const ::pennaro::CRuntimeClass class##class_name;              \
    const ::pennaro::CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static ::pennaro::CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define PENNARO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                       \
    const ::pennaro::CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema, \
                                                                    create, RUNTIME_CLASS(base_class_name)}; \
    const ::pennaro::CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    PENNARO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                              \
    ::pennaro::CObject* class_name::CreateObject() { return new class_name; }         \
    PENNARO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                       \
    ::pennaro::CObject* class_name::CreateObject() { return new class_name; }                       \
    PENNARO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)  \
    static const ::pennaro::mfc_detail::ClassRegistration registration##class_name(RUNTIME_CLASS(class_name));
