#include "client/framework/engines/EngineLocatorRef.h"

#include "client/framework/engines/DispatchCalls.h"
#include "client/framework/engines/VariantLists.h"
#include "platform/com/Activation.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

DISPID LocatorMember(const char16_t* name) {
    return engines::MemberId(InterfaceTraits<ITranslationEngineLocator3>::description, name);
}

std::vector<std::string> Narrow(const std::vector<std::u16string>& wide) {
    std::vector<std::string> narrow;
    narrow.reserve(wide.size());
    for (const std::u16string& text : wide) narrow.push_back(ConvertWideToNarrowAnsi(text));
    return narrow;
}

std::vector<EngineSpecificationRef> Specifications(const VARIANT& list) {
    std::vector<EngineSpecificationRef> specifications;
    for (const ComPtr<IDispatch>& object : engines::ReadObjectList(list))
        specifications.emplace_back(object.Get());
    return specifications;
}

}  // namespace

EngineLocatorRef::EngineLocatorRef() {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(kEngineLocatorProgId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                IID_IDispatch, dispatch_.AsOutVoid())) ||
        !dispatch_)
        throw TranslationEngineLocatorCreationError{};
    dispatch_->QueryInterface(IID_ITranslationEngineLocator3, locator_.AsOutVoid());
}

EngineLocatorRef::EngineLocatorRef(IDispatch* locator) : dispatch_(locator) {
    if (locator) locator->QueryInterface(IID_ITranslationEngineLocator3, locator_.AsOutVoid());
}

IDispatch* EngineLocatorRef::Locator() const {
    if (!locator_) throw static_cast<long>(E_NOINTERFACE);
    return locator_.Get();
}

std::vector<std::u16string> EngineLocatorRef::GetAllLanguagePairs(bool allowWildCards) const {
    const Variant wild(static_cast<LONG>(allowWildCards ? 1 : 0));
    const Variant list = engines::InvokeMember(Locator(), LocatorMember(u"AllLanguagePairs"),
                                               DISPATCH_PROPERTYGET, {&wild});
    return engines::ReadStringList(list);
}

std::vector<std::string> EngineLocatorRef::GetAllLanguagePairsA(bool allowWildCards) const {
    return Narrow(GetAllLanguagePairs(allowWildCards));
}

std::vector<std::u16string> EngineLocatorRef::GetAllVersionIndependentFullNamesForLanguagePair(
    const std::u16string& pair, bool allowWildCards) const {
    const Variant text(pair);
    const Variant wild(static_cast<LONG>(allowWildCards ? 1 : 0));
    const Variant list = engines::InvokeMember(
        Locator(), LocatorMember(u"GetAllVersionIndependentFullNamesForLanguagePair"),
        DISPATCH_METHOD, {&text, &wild});
    return engines::ReadStringList(list);
}

std::vector<std::string> EngineLocatorRef::GetAllVersionIndependentFullNamesForLanguagePairA(
    const std::string& pair, bool allowWildCards) const {
    return Narrow(GetAllVersionIndependentFullNamesForLanguagePair(ConvertNarrowToWideAnsi(pair),
                                                                   allowWildCards));
}

std::vector<EngineSpecificationRef> EngineLocatorRef::GetAllTranslationEngines(
    bool allowWildCards) const {
    const Variant wild(static_cast<LONG>(allowWildCards ? 1 : 0));
    const Variant list = engines::InvokeMember(Locator(), LocatorMember(u"AllTranslationEngines"),
                                               DISPATCH_PROPERTYGET, {&wild});
    return Specifications(list);
}

std::vector<EngineSpecificationRef>
EngineLocatorRef::GetAllTranslationEnginesForVersionIndependentFullName(
    const std::u16string& name) const {
    const Variant text(name);
    const Variant list = engines::InvokeMember(
        Locator(), LocatorMember(u"GetAllTranslationEnginesForVersionIndependentFullName"),
        DISPATCH_METHOD, {&text});
    return Specifications(list);
}

std::vector<EngineSpecificationRef>
EngineLocatorRef::GetAllTranslationEnginesForVersionIndependentFullNameA(
    const std::string& name) const {
    return GetAllTranslationEnginesForVersionIndependentFullName(ConvertNarrowToWideAnsi(name));
}

EngineSpecificationRef EngineLocatorRef::GetLatestForVersionIndependentFullName(
    const std::u16string& name) const {
    const Variant text(name);
    Variant result = engines::InvokeMember(
        Locator(), LocatorMember(u"GetLatestForVersionIndependentFullName"), DISPATCH_METHOD,
        {&text});
    return EngineSpecificationRef(engines::TakeDispatchResult(result).Get());
}

EngineSpecificationRef EngineLocatorRef::GetLatestForVersionIndependentFullNameA(
    const std::string& name) const {
    return GetLatestForVersionIndependentFullName(ConvertNarrowToWideAnsi(name));
}

EngineLocatorRef CreateEngineLocatorRef() { return EngineLocatorRef(); }

}  // namespace pennaro
