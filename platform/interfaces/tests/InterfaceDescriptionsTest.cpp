#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/com/DispatchInvoke.h"
#include "platform/com/TypeLibrary.h"
#include <set>
#include <string>

#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro {
namespace {

struct NameCase {
    const InterfaceDescription* description;
    const char16_t* name;
    DISPID id;
};

TEST(InterfaceDescriptionsTest, DispatchIdsByName) {
    const NameCase cases[] = {
        {&InterfaceTraits<ITranslationEngine3>::description, u"StartTranslation", 0x97},
        {&InterfaceTraits<ITranslationEngine3>::description, u"preferences", 0x78},
        {&InterfaceTraits<IBackgroundTranslation2>::description, u"Running", 3},
        {&InterfaceTraits<ITranslationPreferences2>::description, u"IsPostEditDictionaryName", 0x30},
        {&InterfaceTraits<ITranslationEngineLocator3>::description, u"GetTranslationEngineByName", 0x73},
        {&InterfaceTraits<ITranslationEngineSpecification>::description, u"GetRemoteTranslationEngine", 0x79},
        {&InterfaceTraits<IStringArrayTranslationContext>::description, u"GetString", 0x60020001},
        {&InterfaceTraits<IUDValidationErrorDetails2>::description, u"FieldCode", 0xb},  // inherited
        {&InterfaceTraits<IAlternateWordsInfo2>::description, u"EnableAlternate", 0x84},
        {&InterfaceTraits<ITokenInfo>::description, u"GetSimpleTokens", 2},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        DISPID id = 0;
        ASSERT_EQ(DescriptionGetIDsOfNames(*c.description, names, 1, &id), S_OK);
        EXPECT_EQ(id, c.id);
    }
}

TEST(InterfaceDescriptionsTest, LocatorDefaultsAllowWildCards) {
    const InterfaceDescription& d = InterfaceTraits<ITranslationEngineLocator3>::description;
    EXPECT_FALSE(d.dual);
    const MemberDescription& pairs = d.members[0];
    ASSERT_EQ(pairs.paramCount, 2u);
    EXPECT_TRUE(pairs.params[0].flags & PARAMFLAG_FHASDEFAULT);
    EXPECT_EQ(pairs.params[0].defaultNumber, 1);
    EXPECT_TRUE(pairs.params[1].flags & PARAMFLAG_FRETVAL);
}

TEST(InterfaceDescriptionsTest, EngineLibraryListsWhatItsClassesName) {
    const TypeLibraryDescription& lib = TypeLibrary_SorelEJTranslationEngineLib();
    EXPECT_EQ(lib.major, 6);
    EXPECT_EQ(lib.minor, 5);
    ComPtr<ITypeLib> library;
    ASSERT_EQ(TypeLibraryOf(lib, &library), S_OK);
    for (const IID* iid : {&IID_ITranslationSink, &IID_ITranslationEngineSpecification,
                           &IID_ITokenInfo, &SorelEJTranslationEngineLib::CLSID_TranslationEngine,
                           &SorelEJTranslationEngineLib::CLSID_BogusHackToAssureInterfacesInTypeLib}) {
        ComPtr<ITypeInfo> info;
        EXPECT_EQ(library->GetTypeInfoOfGuid(*iid, &info), S_OK) << GuidToNarrowText(*iid);
    }
}

// The names of the interfaces a library lists.
std::set<std::string> InterfaceNames(const TypeLibraryDescription& lib) {
    std::set<std::string> names;
    for (UINT i = 0; i < lib.interfaceCount; ++i) {
        const std::u16string_view name = lib.interfaces[i]->name;
        names.emplace(name.begin(), name.end());
    }
    return names;
}

TEST(InterfaceDescriptionsTest, TheEngineLibrariesWithTheSharedOneListWhatTheEngineListedAlone) {
    std::set<std::string> listed = InterfaceNames(TypeLibrary_SorelEJTranslationEngineLib());
    const std::set<std::string> shared = InterfaceNames(TypeLibrary_TranslationEngineInterfacesLib());
    listed.insert(shared.begin(), shared.end());
    const std::set<std::string> before = {
        "IAlternateTranslation2", "IAlternateWord3", "IAlternateWordsInfo2", "IBackgroundTranslation2",
        "IDictionaryBrowsing", "IDictionaryBrowsingFinder", "IDictionaryBrowsingLookupResultCallback",
        "IDictionaryBrowsingSchema", "IDictionaryBrowsing_DictionaryInfo", "IDictionaryBrowsing_DictionaryWatcher",
        "IDictionaryBrowsing_EJUDEditorHelper", "IDictionaryBrowsing_EntryDetailsView",
        "IDictionaryBrowsing_ExportEntry", "IDictionaryBrowsing_ExportImport", "IDictionaryBrowsing_InflectionHelper",
        "IDictionaryBrowsing_Learning", "IDictionaryBrowsing_Lookup", "IDictionaryBrowsing_UDEditing",
        "IDictionaryChangeWatcher", "IDictionaryLookupResultEntry", "IDictionaryLookupResultEntry_LearningData",
        "IDictionaryLookupResultEntry_UDEntry", "IDictionaryLookupResultEntry_UDEntry_EJ", "IDictionaryNameInfo",
        "IFancyTranslationSink", "IFeaturesSupported", "IFinePOSInfo", "IInternalObjectIdentification",
        "IPOSSettingRegistry", "IPOSSettingTranslationSource", "IQuillonFileAnalyzer", "IQuillonSGMLDocument",
        "IScanForUndefinedWords", "ISentenceEndFinder3", "ISimpleTranslationProgress",
        "IStringArrayTranslationContext", "ITMAEditing", "ITokenInfo", "ITranslationContext",
        "ITranslationContextProducer", "ITranslationEngine3", "ITranslationEngineSpecification",
        "ITranslationError", "ITranslationPreferences2", "ITranslationSink", "ITranslationSource",
        "IUDValidationErrorDetails", "IUDValidationErrorDetails2", "IZRDictionaryInformation"};
    EXPECT_EQ(listed, before);
    // Interfaces of one engine stay in its library.
    for (const char* own : {"IInternalObjectIdentification", "IScanForUndefinedWords", "IPOSSettingRegistry",
                            "ITokenInfo", "IDictionaryBrowsing_EJUDEditorHelper",
                            "IDictionaryLookupResultEntry_UDEntry_EJ"}) {
        EXPECT_EQ(shared.count(own), 0u) << own;
    }
    // A shared interface is described once, by the shared library.
    EXPECT_EQ(InterfaceTraits<ITranslationEngine3>::description.library,
              &TypeLibrary_TranslationEngineInterfacesLib());
    EXPECT_EQ(InterfaceNames(TypeLibrary_ZRJETranslationEngineLib()).count("ITokenInfo"), 0u);
}

}  // namespace
}  // namespace pennaro
