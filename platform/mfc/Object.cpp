#include "platform/mfc/Object.h"

#include <map>
#include <mutex>
#include <string>

namespace pennaro {
namespace {

std::mutex& RegistryLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<std::string, const CRuntimeClass*>& Registry() {
    static auto* registry = new std::map<std::string, const CRuntimeClass*>;
    return *registry;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    if (!name) return nullptr;
    std::lock_guard guard(RegistryLock());
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

mfc_detail::ClassRegistration::ClassRegistration(const CRuntimeClass* runtimeClass) {
    std::lock_guard guard(RegistryLock());
    Registry()[runtimeClass->m_lpszClassName] = runtimeClass;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* kind) const { return GetRuntimeClass()->IsDerivedFrom(kind); }

void CObject::Serialize(CArchive&) {}

}  // namespace pennaro
