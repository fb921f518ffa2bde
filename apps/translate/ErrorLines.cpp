#include "apps/translate/ErrorLines.h"

#include <new>
#include <ostream>

#include "platform/com/Bstr.h"
#include "platform/text/CodePage.h"

namespace pennaro {

HRESULT ErrorLines::LogError(LONG severity, LONG, VARIANT, VARIANT, VARIANT, VARIANT,
                             BSTR summary) {
    if (out == nullptr) return S_OK;
    const std::u16string text(BstrView(summary));
    *out << "pennaro-translate: " << (severity < 3 ? "warning: " : "")
         << EncodeCodePage(text, kCodePageUtf8).value_or(std::string()) << '\n';
    return S_OK;
}

ComPtr<ErrorLines> MakeErrorLines(std::ostream& out) {
    CComObject<ErrorLines>* made = nullptr;
    if (FAILED(CComObject<ErrorLines>::CreateInstance(&made))) throw std::bad_alloc();
    ComPtr<ErrorLines> lines(made);
    lines->out = &out;
    return lines;
}

}  // namespace pennaro
