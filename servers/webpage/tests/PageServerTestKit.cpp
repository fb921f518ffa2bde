#include "servers/webpage/tests/PageServerTestKit.h"

#include "platform/com/Activation.h"
#include "platform/com/Guid.h"
#include "platform/prefs/UiLanguage.h"
#include "platform/registry/Registry.h"
#include "platform/text/TextConversions.h"
#include "servers/webpage/BrowserInfoClient.h"
#include "servers/webpage/PageServerDispatcher.h"
#include "servers/webpage/WebPagePrefFiles.h"
#include "servers/webpage/WebPageTranslationApp.h"
#include "servers/webproxy/HTTPConnectionThread.h"

namespace pennaro::testing {
namespace {

constexpr CLSID kInfoClass = MakeGuid("{4F2C9A11-7B3E-4D6A-8C5F-1E2D3C4B5A69}");

class FakeInfoServer final : public SimpleComObject<IIEInfoServer2> {
  public:
    explicit FakeInfoServer(BrowserInfoFixture& fixture) : fixture_(fixture) {}
    HRESULT get_CurrentStyleName(LONG cookie, BSTR pair, BSTR* style) override {
        std::lock_guard hold(fixture_.lock);
        fixture_.asked.emplace_back(cookie, std::u16string(BstrView(pair)));
        *style = nullptr;
        if (fixture_.failing) return E_FAIL;
        const auto found = fixture_.styles.find(cookie);
        if (found != fixture_.styles.end()) *style = Bstr(found->second).Detach();
        return S_OK;
    }
    // Nothing else is asked of it.
    HRESULT put_CurrentStyleName(LONG, BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT RegisterCallback(LONG, IDispatch*) override { return E_NOTIMPL; }
    HRESULT RevokeCallback(LONG, IDispatch*) override { return E_NOTIMPL; }
    HRESULT ReleaseAll(LONG) override { return E_NOTIMPL; }
    HRESULT get_CurrentEnginePair(LONG, BSTR* v) override { return *v = nullptr, E_NOTIMPL; }
    HRESULT put_CurrentEnginePair(LONG, BSTR) override { return E_NOTIMPL; }
    HRESULT get_CurrentSourceLanguage(LONG, BSTR* v) override { return *v = nullptr, E_NOTIMPL; }
    HRESULT put_CurrentSourceLanguage(LONG, BSTR) override { return E_NOTIMPL; }
    HRESULT get_CurrentTargetLanguage(LONG, BSTR* v) override { return *v = nullptr, E_NOTIMPL; }
    HRESULT put_CurrentTargetLanguage(LONG, BSTR) override { return E_NOTIMPL; }
    HRESULT get_AutomaticTranslation(LONG, LONG* v) override { return *v = 0, E_NOTIMPL; }
    HRESULT put_AutomaticTranslation(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT get_AssumeSourceLanguage(LONG, LONG* v) override { return *v = 0, E_NOTIMPL; }
    HRESULT put_AssumeSourceLanguage(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT get_AssumedEnginePair(LONG, BSTR* v) override { return *v = nullptr, E_NOTIMPL; }
    HRESULT put_AssumedEnginePair(LONG, BSTR) override { return E_NOTIMPL; }
    HRESULT IsValidCurrentEnginePair(LONG, LONG* v) override { return *v = 0, E_NOTIMPL; }
    HRESULT get_CurrentViewType(LONG, LONG* v) override { return *v = 0, E_NOTIMPL; }
    HRESULT put_CurrentViewType(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT IsCrossEnginePair(LONG, LONG* v) override { return *v = 0, E_NOTIMPL; }
    HRESULT get_PropertyString(LONG, BSTR, BSTR* v) override { return *v = nullptr, E_NOTIMPL; }
    HRESULT put_PropertyString(LONG, BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  protected:
    bool AlsoAnswers(REFIID iid) const override { return iid == IID_IDispatch || iid == IID_IIEInfoServer; }

  private:
    BrowserInfoFixture& fixture_;
};

class InfoFactory final : public SimpleComObject<IClassFactory> {
  public:
    explicit InfoFactory(BrowserInfoFixture& fixture) : fixture_(fixture) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        ComPtr<IIEInfoServer2> made;
        made.Attach(new FakeInfoServer(fixture_));
        return made->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

  private:
    BrowserInfoFixture& fixture_;
};

}  // namespace

BrowserInfoFixture::BrowserInfoFixture() {
    HKEY key{};
    const std::string path = ConvertWideToNarrowAnsi(kBrowserInfoProgId) + "\\CLSID";
    const std::string clsid = ConvertWideToNarrowAnsi(GuidToText(kInfoClass));
    EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid.c_str()),
                   static_cast<DWORD>(clsid.size() + 1));
    RegCloseKey(key);
    ComPtr<IClassFactory> factory;
    factory.Attach(new InfoFactory(*this));
    DWORD cookie = 0;
    EXPECT_EQ(CoRegisterClassObject(kInfoClass, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    cookie_ = cookie;
}

BrowserInfoFixture::~BrowserInfoFixture() { CoRevokeClassObject(static_cast<DWORD>(cookie_)); }

void ClearPageServerPreferences() {
    UseWebPagePreferences();
    WebPageMainPrefFile main;
    for (const std::string& name : main.GetValueNames()) main.DeleteValue(name.c_str());
    WebPageTranslationPrefFile translation;
    for (const std::string& name : translation.GetValueNames()) translation.DeleteValue(name.c_str());
    main.WriteDWORD("ServerStartPort", 0);
    CommonPrefsFile common;
    common.DeleteValue("UseOSUserDefaultUILanguage");
    common.DeleteValue("CurrentUILanguage");
}

TestPageServer::TestPageServer(std::uint32_t startPort) {
    engines = std::make_unique<PageServerEngines>(
        [this](bool html, const std::optional<std::string>& pair, const std::optional<std::string>& style) {
            {
                std::lock_guard hold(starts.lock);
                starts.asked.emplace_back(pair, style);
            }
            FakeEngineOptions options = fake.options;
            options.html = html;
            return MakeFakePageEngine(options, fake.record);
        });
    EnginePageSettings settings;
    settings.startOfBody = [](HTTPConnectionThread& connection) { return PageServerStartOfBody(connection.Request()); };
    modes = std::make_unique<EnginePageModes>(*engines, settings);
    ProxyServerOptions options;
    options.connection.fetcher.resolver = &resolver;
    options.connection.fetcher.connectTimeout = Milliseconds(5'000);
    options.connection.fetcher.idleTimeout = Milliseconds(10'000);
    options.handlers = modes.get();
    OptionsLauncher* counting = &launcher;
    options.dispatcher = [counting](HTTPConnectionThread& connection, const HTTPMessageHead& request, std::string body) {
        PageServerContext context;
        context.launcher = counting;
        DispatchPageServerRequest(connection, request, std::move(body), context);
    };
    server = std::make_unique<HTTPProxyServer>(std::move(options), startPort);
    started = server->Start();
}

TestPageServer::~TestPageServer() {
    server->Stop();
    fake.record->WaitForWorkers(std::chrono::milliseconds(20'000));
}

}  // namespace pennaro::testing
