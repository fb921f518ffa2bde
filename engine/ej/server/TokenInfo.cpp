#include "engine/ej/server/TokenInfo.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/common/SentenceEndFromStringLexer.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/common/CharacterStreamSources.h"
#include "engine/ej/pipeline/TokenDetector.h"
#include "engine/common/MemoryTranslationObjects.h"
#include "platform/com/SafeArray.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/LocalPreferences.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

std::u16string TextOf(BSTR text) {
    return std::u16string(text ? BstrView(text) : std::u16string_view());
}

// Both arrays made before either out VARIANT is written.
void PutTokens(const std::vector<std::uint32_t>& types, const std::vector<std::u16string>& texts,
               VARIANT* tokenIds, VARIANT* tokenTexts) {
    SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(types.size()));
    if (ids == nullptr) throw HRESULT{E_OUTOFMEMORY};
    for (LONG i = 0; i < static_cast<LONG>(types.size()); ++i) {
        LONG type = static_cast<LONG>(types[static_cast<std::size_t>(i)]);
        const HRESULT hr = SafeArrayPutElement(ids, &i, &type);
        if (FAILED(hr)) {
            SafeArrayDestroy(ids);
            throw hr;
        }
    }
    SAFEARRAY* strings = MakeNameListArray(texts);
    if (strings == nullptr) {
        SafeArrayDestroy(ids);
        throw HRESULT{E_OUTOFMEMORY};
    }
    tokenIds->vt = VT_ARRAY | VT_I4;
    tokenIds->parray = ids;
    tokenTexts->vt = VT_ARRAY | VT_VARIANT;
    tokenTexts->parray = strings;
}

}  // namespace

HRESULT EngineTokens(IDispatch* preferences, BSTR text, VARIANT* tokenIds, VARIANT* tokenTexts,
                     const CoreTablesLoader& tables) {
    if (tokenIds == nullptr || tokenTexts == nullptr) return E_INVALIDARG;
    try {
        const DecorePrefs prefs = LocalPreferences(preferences, nullptr, false).GetDecorePrefs();
        const ComPtr<MemoryTranslationSource> source = MakeUnlockedObject<MemoryTranslationSource>();
        source->SetText(TextOf(text));
        MyStreamSrc stream(static_cast<ITranslationSource*>(source.Get()));
        std::vector<std::uint32_t> types;
        std::vector<std::u16string> texts;
        {
            LinguisticCoreLock::Hold hold;
            const std::shared_ptr<const CoreTables> core = tables();
            DetectTokens(stream, prefs, *core, types, texts);
        }
        PutTokens(types, texts, tokenIds, tokenTexts);
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT SimpleTokens(BSTR text, VARIANT* tokenIds, VARIANT* tokenTexts) {
    if (tokenIds == nullptr || tokenTexts == nullptr) return E_INVALIDARG;
    try {
        const std::u16string whole = TextOf(text);
        SentenceEndFromStringLexer scanner(whole);
        std::vector<std::uint32_t> types;
        std::vector<std::u16string> texts;
        std::size_t covered = 0;
        while (covered < whole.size()) {
            unsigned type = TokenType::Eof;
            const char16_t* tokenText = nullptr;
            int length = 0;
            scanner.NextStringToken(type, tokenText, length);
            if (type == TokenType::Eof) break;
            types.push_back(type);
            texts.emplace_back(tokenText ? std::u16string(tokenText, static_cast<std::size_t>(length))
                                         : std::u16string());
            // A token of no length would scan the same place for ever.
            if (length <= 0) break;
            covered += static_cast<std::size_t>(length);
        }
        PutTokens(types, texts, tokenIds, tokenTexts);
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

}  // namespace pennaro
