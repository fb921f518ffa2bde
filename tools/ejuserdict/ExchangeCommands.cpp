#include "tools/ejuserdict/ExchangeCommands.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/LookupResultCollector.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/SafeArray.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/text/StrictUtf8.h"
#include "platform/text/TextConversions.h"

namespace pennaro::tools {

namespace {

std::string Utf8(std::u16string_view text) {
    std::string out;
    EncodeUtf8(text, out);
    return out;
}

// The import's progress and faults, as lines on standard error.
class Reporter : public CComObjectRootEx<CComMultiThreadModel>,
                 public IDispatchImpl<Reporter, ISimpleTranslationProgress>,
                 public IDispatchImpl<Reporter, ITranslationError> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        using S = Reporter;
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<S, ISimpleTranslationProgress>(),
                                                 InterfaceEntryOf<S, IDispatch, ISimpleTranslationProgress>(),
                                                 InterfaceEntryOf<S, ITranslationError>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT get_NotificationFrequency(FLOAT* seconds) override {
        *seconds = 1.0f;
        return S_OK;
    }
    HRESULT NoteBytesProcessed(INT characters) override {
        std::fprintf(err, "ejuserdict: read %d of %zu characters\n", characters, total);
        return S_OK;
    }
    HRESULT Done(LONG) override { return S_OK; }
    HRESULT LogError(LONG severity, LONG code, VARIANT, VARIANT, VARIANT, VARIANT, BSTR summary) override {
        ++faults;
        std::fprintf(err, "ejuserdict: entry refused or changed (severity %ld, code %ld)%s%s\n",
                     static_cast<long>(severity), static_cast<long>(code), summary ? ": " : "",
                     summary ? Utf8(BstrView(summary)).c_str() : "");
        return S_OK;
    }
    std::FILE* err = stderr;
    std::size_t total = 0;
    int faults = 0;
};

// A manager over preferences that list the file (opened where it is).
ComPtr<IDispatch> ManagerOver(const std::string& path) {
    SetHostUserDictionaryPaths({path});
    CComObject<TranslationPreferences>* made = nullptr;
    if (FAILED(CComObject<TranslationPreferences>::CreateInstance(&made))) throw std::bad_alloc();
    ComPtr<IDispatch> preferences(static_cast<ITranslationPreferences2*>(made));
    PreferencesAccessor(preferences.Get()).PutDictionaryList({ConvertNarrowToWideAnsi(path)});
    ComPtr<IDispatch> manager;
    if (FAILED(browse::DictionaryBrowsingManager::Create(preferences.Get(), &manager))) throw std::bad_alloc();
    return manager;
}

std::string Absolute(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace

int ExportUserEntries(const std::string& file, const std::vector<std::string>& words, std::FILE* out,
                      std::FILE* err) {
    const std::string path = Absolute(file);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    int status = 1;
    {
        const ComPtr<IDispatch> manager = ManagerOver(path);
        ComPtr<IDictionaryBrowsing_Lookup> lookup;
        manager->QueryInterface(IID_IDictionaryBrowsing_Lookup, lookup.AsOutVoid());
        const auto collector = browse::LookupResultCollector::Make();
        IDispatch* callback = collector->AsCallback();
        std::vector<ComPtr<IDispatch>> results;
        if (words.empty()) {
            lookup->Lookup(Bstr(u"").Get(), Bstr(u"SourceText").Get(), Bstr(u"AllEntries").Get(),
                           Bstr(u"AnyPOS").Get(), callback);
            results = collector->WaitForEnd();
        }
        for (const std::string& word : words) {
            std::u16string wide;
            DecodeUtf8(word, wide);
            lookup->Lookup(Bstr(wide).Get(), Bstr(u"SourceText").Get(), Bstr(u"ExactMatch").Get(),
                           Bstr(u"AnyPOS").Get(), callback);
            for (ComPtr<IDispatch>& result : collector->WaitForEnd()) results.push_back(std::move(result));
        }
        SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(results.size()));
        for (LONG i = 0; i < static_cast<LONG>(results.size()); ++i)
            SafeArrayPutElement(array, &i, results[i].Get());
        VARIANT list;
        list.vt = VT_ARRAY | VT_DISPATCH;
        list.parray = array;
        ComPtr<IDictionaryBrowsing_ExportImport> exchange;
        manager->QueryInterface(IID_IDictionaryBrowsing_ExportImport, exchange.AsOutVoid());
        Bstr text;
        const HRESULT hr = exchange->Export(list, nullptr, &text);
        SafeArrayDestroy(array);
        if (SUCCEEDED(hr)) {
            const std::string bytes = Utf8(text.View());
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fprintf(err, "ejuserdict: exported %zu entries\n", results.size());
            status = 0;
        } else {
            std::fprintf(err, "ejuserdict: %s: the export failed (%08x)\n", path.c_str(), static_cast<unsigned>(hr));
        }
    }
    CoUninitialize();
    return status;
}

int ImportUserEntries(const std::string& file, const std::string& xmlFile, std::FILE* err) {
    const std::string path = Absolute(file);
    std::ifstream input(xmlFile, std::ios::binary);
    if (!input) {
        std::fprintf(err, "ejuserdict: %s: cannot be read\n", xmlFile.c_str());
        return 1;
    }
    std::stringstream bytes;
    bytes << input.rdbuf();
    std::u16string text;
    if (!DecodeUtf8(bytes.str(), text)) {
        std::fprintf(err, "ejuserdict: %s: not UTF-8 text\n", xmlFile.c_str());
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    int status = 1;
    {
        const ComPtr<IDispatch> manager = ManagerOver(path);
        CComObject<Reporter>* made = nullptr;
        CComObject<Reporter>::CreateInstance(&made);
        ComPtr<CComObject<Reporter>> reporter(made);
        reporter->err = err;
        reporter->total = text.size();
        ComPtr<IDictionaryBrowsing_ExportImport> exchange;
        manager->QueryInterface(IID_IDictionaryBrowsing_ExportImport, exchange.AsOutVoid());
        const HRESULT hr = exchange->Import(Bstr(ConvertNarrowToWideAnsi(path)).Get(), Bstr(std::u16string_view(text)).Get(),
                                            static_cast<ISimpleTranslationProgress*>(made),
                                            static_cast<ITranslationError*>(made));
        if (SUCCEEDED(hr)) {
            std::fprintf(err, "ejuserdict: imported; %d entries refused or changed\n", reporter->faults);
            status = 0;
        } else {
            std::fprintf(err, "ejuserdict: %s: the import failed (%08x)\n", xmlFile.c_str(), static_cast<unsigned>(hr));
        }
    }
    CoUninitialize();
    return status;
}

}  // namespace pennaro::tools
