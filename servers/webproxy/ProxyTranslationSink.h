#pragma once
// The sink the engine writes a translated page to (ITranslationSink) with
// its chain (ProxySinkWithFilterChain). Free-threaded.
#include <functional>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"
#include "servers/webproxy/ProxySinkWithFilterChain.h"

namespace pennaro {

class PENNARO_MODULE_LOCAL ProxyTranslationSink
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<ProxyTranslationSink, ITranslationSink>,
      public ProxySinkWithFilterChain {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    // Set before the object is handed out.
    void SetActivityHook(std::function<void()> hook) { activity_ = std::move(hook); }

    HRESULT WriteCharacters(BSTR data) override;

  private:
    std::function<void()> activity_;
};

}  // namespace pennaro
