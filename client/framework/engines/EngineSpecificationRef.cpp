#include "client/framework/engines/EngineSpecificationRef.h"

#include "client/framework/engines/DispatchCalls.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

DISPID SpecificationMember(const char16_t* name) {
    return engines::MemberId(InterfaceTraits<ITranslationEngineSpecification>::description, name);
}

}  // namespace

EngineSpecificationRef::EngineSpecificationRef(IDispatch* specification) : dispatch_(specification) {
    if (specification)
        specification->QueryInterface(IID_ITranslationEngineSpecification, specification_.AsOutVoid());
}

std::u16string EngineSpecificationRef::Text(const char16_t* property) const {
    if (!specification_) throw static_cast<long>(E_NOINTERFACE);
    return engines::GetTextProperty(specification_.Get(), SpecificationMember(property));
}

std::u16string EngineSpecificationRef::GetFullName() const { return Text(u"FullName"); }
std::string EngineSpecificationRef::GetFullNameA() const {
    return ConvertWideToNarrowAnsi(GetFullName());
}
std::u16string EngineSpecificationRef::GetVersionIndependentFullName() const {
    return Text(u"VersionIndependentFullName");
}
std::u16string EngineSpecificationRef::GetMajorVersionName() const { return Text(u"MajorVersionName"); }
std::string EngineSpecificationRef::GetMajorVersionNameA() const {
    return ConvertWideToNarrowAnsi(GetMajorVersionName());
}
std::u16string EngineSpecificationRef::GetDetailedVersionInfo() const {
    return Text(u"DetailedVersionInfo");
}
std::string EngineSpecificationRef::GetDetailedVersionInfoA() const {
    return ConvertWideToNarrowAnsi(GetDetailedVersionInfo());
}
std::u16string EngineSpecificationRef::GetLanguagePair() const { return Text(u"LanguagePair"); }
std::string EngineSpecificationRef::GetLanguagePairA() const {
    return ConvertWideToNarrowAnsi(GetLanguagePair());
}
std::u16string EngineSpecificationRef::GetSourceLanguage() const { return Text(u"SourceLanguage"); }
std::string EngineSpecificationRef::GetSourceLanguageA() const {
    return ConvertWideToNarrowAnsi(GetSourceLanguage());
}
std::u16string EngineSpecificationRef::GetTargetLanguage() const { return Text(u"TargetLanguage"); }
std::string EngineSpecificationRef::GetTargetLanguageA() const {
    return ConvertWideToNarrowAnsi(GetTargetLanguage());
}
std::string EngineSpecificationRef::GetPreferencesEditorProgIDA() const {
    return ConvertWideToNarrowAnsi(Text(u"PreferencesEditorProgID"));
}
std::string EngineSpecificationRef::GetDictionaryBrowserProgIDA() const {
    return ConvertWideToNarrowAnsi(Text(u"DictionaryBrowserProgID"));
}
std::string EngineSpecificationRef::GetUserDictionaryEditorProgIDA() const {
    return ConvertWideToNarrowAnsi(Text(u"UserDictionaryEditorProgID"));
}
std::string EngineSpecificationRef::GetREDOzavirProgIDA() const {
    return ConvertWideToNarrowAnsi(Text(u"REDOzavirProgID"));
}
std::string EngineSpecificationRef::GetFuzzyMatchEditorProgIDA() const {
    return ConvertWideToNarrowAnsi(Text(u"FuzzyMatchEditorProgID"));
}

ComPtr<IDispatch> EngineSpecificationRef::GetRemoteTranslationEngine() const {
    if (!specification_) throw static_cast<long>(E_NOINTERFACE);
    Variant result = engines::InvokeMember(specification_.Get(),
                                           SpecificationMember(u"GetRemoteTranslationEngine"),
                                           DISPATCH_METHOD);
    ComPtr<IDispatch> engine = engines::TakeDispatchResult(result);
    if (!engine) throw static_cast<long>(E_POINTER);
    return engine;
}

}  // namespace pennaro
