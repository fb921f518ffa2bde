#include "servers/webpage/WebPageTranslationApp.h"

#include "platform/com/Guid.h"
#include "platform/com/SuiteRegistrar.h"
#include "servers/webpage/PageServerCommands.h"
#include "servers/webpage/PageServerDispatcher.h"
#include "servers/webpage/PageServerScripts.h"
#include "servers/webpage/WebPagePrefFiles.h"
#include "servers/webproxy/HTTPProxyTranslationApp.h"
#include "servers/webproxy/StartOfBodyFromRequest.h"

namespace pennaro {
namespace {

constexpr UINT kRegistryScript = 1103;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());  // a script of ASCII and escapes
}

}  // namespace

StartOfBodySettings PageServerStartOfBody(const HTTPMessageHead& request) {
    StartOfBodySettings settings = StartOfBodyFromRequest(request);
    settings.bodyInsert = Wide(BuildPageScript(request));
    if (IsProxyDisabled()) {
        settings.linkPrefixFirst.clear();
        settings.linkPrefixSecond.clear();
    }
    return settings;
}

const InterfaceEntry* WebPageTranslationApp::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<WebPageTranslationApp, IWebPageTranslationApp2>(),
        InterfaceEntryOf<WebPageTranslationApp, IDispatch, IWebPageTranslationApp2>(),
        InterfaceEntryOf<WebPageTranslationApp, IWebPageTranslationApp, IWebPageTranslationApp2>(),
        InterfaceEntryOf<WebPageTranslationApp, IWebPagePageCache>(),
        InterfaceEntryOf<WebPageTranslationApp, ISupportErrorInfo>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT WebPageTranslationApp::UpdateRegistry(bool registering) {
    return UpdateSuiteRegistry(kRegistryScript, registering,
                               WebPageServerLib::CLSID_WebPageTranslatorApp,
                               u"WebPageTranslator.Application");
}

WebPageTranslationApp::WebPageTranslationApp()
    : ownLauncher_(SettingsProgramPath()),
      switch_(static_cast<IWebPageTranslationApp2*>(this), WebPageServerLib::CLSID_WebPageTranslatorApp,
              {nullptr, [this] { return Start(); }, [this] { Stop(); }}) {}

WebPageTranslationApp::~WebPageTranslationApp() { switch_.StopNow(); }

int WebPageTranslationApp::Start() {
    EnginePageSettings pageSettings;
    pageSettings.startOfBody = [](HTTPConnectionThread& connection) { return PageServerStartOfBody(connection.Request()); };
    modes_ = std::make_unique<EnginePageModes>(*engines_, pageSettings);
    ProxyServerOptions options;
    options.connection = connection_;
    options.connection.fetcher.pages = &pages_;
    options.handlers = modes_.get();
    OptionsLauncher* launcher = launcher_;
    options.dispatcher = [launcher](HTTPConnectionThread& connection, const HTTPMessageHead& request, std::string body) {
        PageServerContext context;
        context.launcher = launcher;
        DispatchPageServerRequest(connection, request, std::move(body), context);
    };
    server_ = std::make_unique<HTTPProxyServer>(std::move(options), ReadServerStartPort());
    return server_->Start() ? server_->Port() : -1;
}

void WebPageTranslationApp::Stop() {
    if (server_) server_->Stop();
    server_.reset();
    modes_.reset();
}

HRESULT WebPageTranslationApp::get_Running(LONG* running) { return switch_.GetRunningProperty(running); }

HRESULT WebPageTranslationApp::put_Running(LONG running) { return switch_.PutRunningProperty(running); }

HRESULT WebPageTranslationApp::get_ServerPort(INT* port) { return switch_.GetServerPortProperty(port); }

HRESULT WebPageTranslationApp::put_ServerPort(INT port) { return switch_.PutServerPortProperty(port); }

HRESULT WebPageTranslationApp::GetPage(BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url) {
    return AnswerStoredPage(pages_, name, pageText, charSet, url);
}

HRESULT WebPageTranslationApp::SetPage(BSTR pageText, BSTR charSet, BSTR url, BSTR* name) {
    return StorePage(pages_, pageText, charSet, url, name);
}

HRESULT WebPageTranslationApp::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_IWebPageTranslationApp ? S_OK : S_FALSE;
}

}  // namespace pennaro
