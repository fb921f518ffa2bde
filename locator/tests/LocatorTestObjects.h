#pragma once
// Engines and class objects the locator tests register under test ProgIDs,
// and the registry fixtures of engine keys.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "locator/EngineRegistryEntry.h"
#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SimpleComObject.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro::locator::testing {

// Values of one engine key; `wildCardDword` writes WildCard as REG_DWORD.
struct EngineKeyFixture {
    std::string name;
    std::vector<std::pair<std::string, std::string>> strings;
    std::optional<DWORD> wildCardDword;
};

void WriteEngineKey(const EngineKeyFixture& key);

// Registers the locator's type library (compiled into the test program) in
// the test's configuration, as the locator's registration does: late-bound
// calls on specifications need it.
void RegisterLocatorTypeLibrary();

// An engine key with the usual values of a J-to-E style registration.
EngineKeyFixture EngineKey(const std::string& name, const std::string& source,
                           const std::string& target, const std::string& progId = "Test.Engine.1");

// An entry naming only the engine, its languages and its ProgID.
inline EngineRegistryEntry Entry(const std::string& fullName, const std::string& source,
                                 const std::string& target, const std::string& progId) {
    EngineRegistryEntry entry;
    entry.fullName = fullName;
    entry.sourceLanguage = source;
    entry.targetLanguage = target;
    entry.engineProgId = progId;
    return entry;
}

// An object of interface I (IDispatch or one derived from it) without type
// information or dispatch members.
template <typename I>
class NoDispatchMembers : public SimpleComObject<I> {
  public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
};

// An object that answers IDispatch and nothing of it; counts the live ones
// and sets `released` (when given) as it goes.
class PlainEngine final : public NoDispatchMembers<IDispatch> {
  public:
    explicit PlainEngine(HANDLE released = nullptr) : released_(released) { ++live; }
    static inline std::atomic<int> live{0};

  private:
    ~PlainEngine() override {
        --live;
        if (released_) SetEvent(released_);
    }
    HANDLE released_;
};

// A wild-card engine that lists the given specifications.
class ListingEngine final : public NoDispatchMembers<IWildCardEngineList> {
  public:
    explicit ListingEngine(std::vector<ComPtr<IDispatch>> specs) : specs_(std::move(specs)) {}
    HRESULT GetTranslationEngines(VARIANT* engines) override;

  protected:
    bool AlsoAnswers(REFIID iid) const override { return iid == IID_IDispatch; }

  private:
    std::vector<ComPtr<IDispatch>> specs_;
};

// A class object whose instances `make` gives.
class TestClassFactory final : public SimpleComObject<IClassFactory> {
  public:
    explicit TestClassFactory(std::function<IUnknown*()> make) : make_(std::move(make)) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        IUnknown* made = make_();
        if (!made) return E_OUTOFMEMORY;
        const HRESULT hr = made->QueryInterface(iid, object);
        made->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

  private:
    std::function<IUnknown*()> make_;
};

// A class whose creation blocks until the test lets it go: Entered is set
// once creation has begun, Released once the engine it made has gone.
class StalledCreation {
  public:
    StalledCreation()
        : entered_(CreateEvent(TRUE, FALSE)),
          letGo_(CreateEvent(TRUE, FALSE)),
          released_(CreateEvent(TRUE, FALSE)) {}
    ~StalledCreation() {
        CloseHandle(entered_);
        CloseHandle(letGo_);
        CloseHandle(released_);
    }
    StalledCreation(const StalledCreation&) = delete;
    StalledCreation& operator=(const StalledCreation&) = delete;

    std::function<IUnknown*()> Maker() {
        return [this]() -> IUnknown* {
            SetEvent(entered_);
            WaitForSingleObject(letGo_, kWaitBound);
            return new PlainEngine(released_);
        };
    }
    HANDLE Entered() const { return entered_; }
    HANDLE Released() const { return released_; }
    void LetGo() { SetEvent(letGo_); }

    static constexpr DWORD kWaitBound = 30000;  // fails the test; never a pause

  private:
    HANDLE entered_;
    HANDLE letGo_;
    HANDLE released_;
};

// Registers `make` in this process as the class of `progId` (its
// HKEY_CLASSES_ROOT key written with `clsid`); revoked when the holder goes.
class RegisteredTestClass {
  public:
    RegisteredTestClass(const std::u16string& progId, const CLSID& clsid,
                        std::function<IUnknown*()> make);
    ~RegisteredTestClass();
    RegisteredTestClass(const RegisteredTestClass&) = delete;
    RegisteredTestClass& operator=(const RegisteredTestClass&) = delete;
    HRESULT Registered() const { return registered_; }

  private:
    DWORD cookie_ = 0;
    HRESULT registered_ = E_FAIL;
};

}  // namespace pennaro::locator::testing
