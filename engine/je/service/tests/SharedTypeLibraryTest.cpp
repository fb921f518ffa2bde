#include <gtest/gtest.h>

#include "engine/ej/service/TranslationPreferences.h"
#include "engine/je/service/TranslationPreferences.h"
#include "platform/com/LocalServerProgram.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/interfaces/JeTranslationEngine.h"
#include "platform/registry/Registry.h"

namespace pennaro::testing {
namespace {

// The preference objects of both engines, through IDispatch.
ComPtr<IDispatch> EjPreferences() {
    ComPtr<ITranslationPreferences2> prefs;
    EXPECT_EQ(CreateTranslationPreferences(&prefs), S_OK);
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(prefs.As(&dispatch), S_OK);
    return dispatch;
}

ComPtr<IDispatch> JePreferences() {
    ComPtr<ITranslationPreferences2> prefs;
    EXPECT_EQ(je::CreateTranslationPreferences(&prefs), S_OK);
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(prefs.As(&dispatch), S_OK);
    return dispatch;
}

HRESULT IdOf(IDispatch* object, const char16_t* name, DISPID* id) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    return object->GetIDsOfNames(IID_NULL, names, 1, 0, id);
}

bool InterfaceKeyExists(REFIID iid) {
    HKEY key;
    const std::u16string path = u"Interface\\" + GuidToText(iid);
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

HRESULT Register(const TypeLibraryDescription& description) {
    ComPtr<ITypeLib> library;
    HRESULT hr = TypeLibraryOf(description, &library);
    if (SUCCEEDED(hr)) hr = RegisterTypeLib(library.Get(), u"/test/module", nullptr);
    return hr;
}

HRESULT RegisterShared(const char16_t* server) {
    ComPtr<ITypeLib> library;
    HRESULT hr = TypeLibraryOf(TypeLibrary_TranslationEngineInterfacesLib(), &library);
    if (SUCCEEDED(hr)) hr = RegisterSharedTypeLib(library.Get(), u"/test/module", server);
    return hr;
}

HRESULT UnregisterShared(const char16_t* server) {
    const TypeLibraryDescription& d = TypeLibrary_TranslationEngineInterfacesLib();
    return UnRegisterSharedTypeLib(*d.libid, d.major, d.minor, d.lcid, SYS_WIN64, server);
}

HRESULT Unregister(const TypeLibraryDescription& d) {
    return UnRegisterTypeLib(*d.libid, d.major, d.minor, d.lcid, SYS_WIN64);
}

TEST(SharedTypeLibraryTest, BothEnginesObjectsDescribeASharedInterfaceFromTheSharedLibrary) {
    // Late-bound calls need the shared library's registration.
    DISPID id = 0;
    EXPECT_EQ(IdOf(JePreferences().Get(), u"Preference", &id), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(IdOf(EjPreferences().Get(), u"Preference", &id), TYPE_E_LIBNOTREGISTERED);
    ASSERT_EQ(RegisterShared(u"EjEngineServer"), S_OK);
    for (const ComPtr<IDispatch>& object : {JePreferences(), EjPreferences()}) {
        ASSERT_EQ(IdOf(object.Get(), u"Preference", &id), S_OK);
        EXPECT_EQ(id, 1);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(object->GetTypeInfo(0, 0, &info), S_OK);
        ComPtr<ITypeLib> library;
        ASSERT_EQ(info->GetContainingTypeLib(&library, nullptr), S_OK);
        TLIBATTR* attributes = nullptr;
        ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->guid, LIBID_TranslationEngineInterfacesLib);
        library->ReleaseTLibAttr(attributes);
    }
}

TEST(SharedTypeLibraryTest, UnregisteringOneEngineKeepsWhatTheOtherUses) {
    ASSERT_EQ(Register(TypeLibrary_SorelEJTranslationEngineLib()), S_OK);
    ASSERT_EQ(RegisterShared(u"EjEngineServer"), S_OK);
    ASSERT_EQ(Register(TypeLibrary_ZRJETranslationEngineLib()), S_OK);
    ASSERT_EQ(RegisterShared(u"JeEngineServer"), S_OK);
    const IID* shared[] = {&IID_ITranslationEngine3, &IID_ITranslationPreferences2,
                           &IID_IDictionaryBrowsing, &IID_IQuillonSGMLDocument};
    for (const IID* iid : shared) EXPECT_TRUE(InterfaceKeyExists(*iid));
    EXPECT_TRUE(InterfaceKeyExists(IID_ITokenInfo));

    // The J-to-E engine goes: its library, not the shared one.
    ASSERT_EQ(Unregister(TypeLibrary_ZRJETranslationEngineLib()), S_OK);
    EXPECT_EQ(UnregisterShared(u"JeEngineServer"), S_FALSE);
    for (const IID* iid : shared) EXPECT_TRUE(InterfaceKeyExists(*iid)) << GuidToNarrowText(*iid);
    ComPtr<ITypeLib> loaded;
    const TypeLibraryDescription& d = TypeLibrary_TranslationEngineInterfacesLib();
    EXPECT_EQ(LoadRegTypeLib(*d.libid, d.major, d.minor, d.lcid, &loaded), S_OK);
    // A late-bound call on the E-to-J engine's preference object still works.
    ComPtr<IDispatch> prefs = EjPreferences();
    DISPID id = 0;
    ASSERT_EQ(IdOf(prefs.Get(), u"Preference", &id), S_OK);
    Variant args[2] = {Variant(u"Dearu"), Variant(u"Politeness")};
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args, &named, 2, 1};
    EXPECT_EQ(prefs->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);

    // The E-to-J engine goes too: everything goes.
    ASSERT_EQ(Unregister(TypeLibrary_SorelEJTranslationEngineLib()), S_OK);
    EXPECT_TRUE(InterfaceKeyExists(IID_ITranslationEngine3)) << "the shared library still names it";
    EXPECT_FALSE(InterfaceKeyExists(IID_ITokenInfo));
    EXPECT_EQ(UnregisterShared(u"EjEngineServer"), S_OK);
    for (const IID* iid : shared) EXPECT_FALSE(InterfaceKeyExists(*iid)) << GuidToNarrowText(*iid);
    EXPECT_EQ(LoadRegTypeLib(*d.libid, d.major, d.minor, d.lcid, &loaded), TYPE_E_LIBNOTREGISTERED);
}

TEST(SharedTypeLibraryTest, EachEngineLibraryNamesItsOwnClasses) {
    EXPECT_NE(SorelEJTranslationEngineLib::CLSID_TranslationEngine, ZRJETranslationEngineLib::CLSID_TranslationEngine);
    EXPECT_EQ(ZRJETranslationEngineLib::CLSID_TranslationEngine, MakeGuid("{66751F80-812B-498C-8067-36D242D343E9}"));
    EXPECT_EQ(LIBID_ZRJETranslationEngineLib, MakeGuid("{7AC61723-15C6-42DE-9BB4-EAB56628B890}"));
    EXPECT_EQ(TypeLibrary_ZRJETranslationEngineLib().major, 6);
    EXPECT_EQ(TypeLibrary_ZRJETranslationEngineLib().minor, 5);
    // The same description of ITranslationEngine3 answers in both libraries.
    for (const TypeLibraryDescription* lib :
         {&TypeLibrary_SorelEJTranslationEngineLib(), &TypeLibrary_ZRJETranslationEngineLib()}) {
        ComPtr<ITypeLib> library;
        ASSERT_EQ(TypeLibraryOf(*lib, &library), S_OK);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library->GetTypeInfoOfGuid(IID_ITranslationEngine3, &info), S_OK);
        const char16_t* members[] = {u"Translate", u"StartTranslation", u"Preferences"};
        const MEMBERID expected[] = {0x8d, 0x97, 0x78};
        for (int i = 0; i < 3; ++i) {
            LPOLESTR names[] = {const_cast<LPOLESTR>(members[i])};
            MEMBERID id = 0;
            ASSERT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
            EXPECT_EQ(id, expected[i]);
        }
    }
}

}  // namespace
}  // namespace pennaro::testing
