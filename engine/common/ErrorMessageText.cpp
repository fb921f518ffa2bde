#include "engine/common/ErrorMessageText.h"

#include <cstdio>
#include <vector>

#include "engine/common/ErrorMessageTable.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr std::size_t kMaxInflectionChars = 255;

std::string Narrow(std::u16string_view text) {
    return ConvertWideToNarrowAnsi(std::u16string(text));
}

std::string Hex(HRESULT value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx",
                  static_cast<unsigned long>(static_cast<DWORD>(value)));
    return text;
}

// Cuts `text` to at most `limit` bytes, never between the two bytes of a
// double-byte character.
void CutTo(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    std::size_t end = 0;
    while (end < limit) {
        const std::size_t width =
            IsDBCSLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    text.resize(end);
}

// Replaces each "%s" and "%d" of `form`, in order, by the next of `values`;
// the result is cut to `limit` bytes.
std::string FillForm(std::string_view form, const std::vector<std::string>& values,
                     std::size_t limit) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < form.size() && out.size() <= limit; ++i) {
        if (form[i] == '%' && i + 1 < form.size() && (form[i + 1] == 's' || form[i + 1] == 'd')) {
            if (next < values.size()) out += values[next++];
            ++i;
        } else {
            out += form[i];
        }
    }
    CutTo(out, limit);
    return out;
}

ComPtr<IDispatch> DispatchOf(const VARIANT& value) {
    ComPtr<IDispatch> dispatch;
    if (value.vt == VT_DISPATCH) {
        dispatch = value.pdispVal;
    } else if (value.vt == VT_UNKNOWN && value.punkVal != nullptr) {
        value.punkVal->QueryInterface(IID_IDispatch, dispatch.AsOutVoid());
    }
    return dispatch;
}

ComPtr<IUDValidationErrorDetails> DetailsOf(const VARIANT& value) {
    ComPtr<IUDValidationErrorDetails> details;
    if (ComPtr<IDispatch> dispatch = DispatchOf(value)) dispatch.As(&details);
    return details;
}

std::string FieldLabelOf(IUDValidationErrorDetails* details) {
    LONG code = 0;
    if (FAILED(details->get_FieldCode(&code))) return {};
    return std::string(ErrorMessageTable::Instance().FieldLabel(code));
}

std::string MiscTextOf(IUDValidationErrorDetails* details) {
    Bstr misc;
    if (FAILED(details->get_MiscData(&misc))) return {};
    return Narrow(misc.View());
}

// For code 199: the message the details object gives in Japanese.
bool UILanguageMessageOf(const VARIANT* value, std::string& text) {
    if (value == nullptr || value->vt != VT_DISPATCH || value->pdispVal == nullptr) return false;
    ComPtr<IUDValidationErrorDetails2> details;
    if (FAILED(value->pdispVal->QueryInterface(IidOf<IUDValidationErrorDetails2>(),
                                               details.AsOutVoid()))) {
        return false;
    }
    Bstr language(u"Japanese");
    Bstr message;
    if (FAILED(details->get_UILanguageMessage(language.Get(), &message))) return false;
    text = Narrow(message.View());
    return true;
}

const VARIANT& OrEmpty(const VARIANT* value) {
    static const VARIANT empty{};
    return value ? *value : empty;
}

}  // namespace

std::string ArgumentText(const VARIANT& value) {
    if (value.vt == VT_ERROR) return Hex(value.scode);
    if (value.vt == VT_I4) return Hex(value.lVal);
    Variant text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || text.vt != VT_BSTR) return {};
    return Narrow(BstrView(text.bstrVal));
}

std::string HResultArgumentText(const VARIANT& value) {
    if (value.vt == VT_ERROR) return HResultName(value.scode);
    if (value.vt == VT_I4) return HResultName(value.lVal);
    return ArgumentText(value);
}

std::string HResultName(HRESULT hr) {
    if (const std::string* name = ErrorMessageTable::Instance().HResultName(hr)) return *name;
    return Hex(hr);
}

std::string ValidationDetailsText(const VARIANT& value) {
    ComPtr<IUDValidationErrorDetails> details = DetailsOf(value);
    if (!details) return {};
    std::string text = FieldLabelOf(details.Get());
    Bstr inflection;
    if (SUCCEEDED(details->get_WhichInflection(&inflection))) {
        text += InflectionText(inflection.View());
    }
    text += MiscTextOf(details.Get());
    return text;
}

std::string ValidationFieldName(const VARIANT& value) {
    ComPtr<IUDValidationErrorDetails> details = DetailsOf(value);
    return details ? FieldLabelOf(details.Get()) : std::string();
}

std::string ValidationMiscText(const VARIANT& value) {
    ComPtr<IUDValidationErrorDetails> details = DetailsOf(value);
    return details ? MiscTextOf(details.Get()) : std::string();
}

std::string InflectionText(std::u16string_view inflection) {
    if (inflection.empty() || inflection.size() > kMaxInflectionChars) return {};
    return FillForm(ErrorMessageTable::Instance().InflectionForm(), {Narrow(inflection)},
                    kMessageLimit);
}

std::string ErrorMessageText(LONG code, const VARIANT* arg1, const VARIANT* arg2,
                             const VARIANT* arg3, const VARIANT* arg4, const char16_t* extra) {
    const ErrorMessageTable& table = ErrorMessageTable::Instance();
    const VARIANT& first = OrEmpty(arg1);
    if (const ErrorMessage* message = table.Message(code)) {
        std::vector<std::string> values;
        bool known = true;
        for (MessageArgument argument : message->arguments) {
            switch (argument) {
                case MessageArgument::Text:
                    values.push_back(ArgumentText(first));
                    break;
                case MessageArgument::HResultName:
                    values.push_back(HResultArgumentText(first));
                    break;
                case MessageArgument::ValidationDetails:
                    values.push_back(ValidationDetailsText(first));
                    break;
                case MessageArgument::ValidationFieldName:
                    values.push_back(ValidationFieldName(first));
                    break;
                case MessageArgument::ValidationMisc:
                    values.push_back(ValidationMiscText(first));
                    break;
                case MessageArgument::UILanguageMessage: {
                    std::string text;
                    if (!UILanguageMessageOf(arg1, text)) {
                        known = false;
                        break;
                    }
                    CutTo(text, kMessageLimit);
                    return text;
                }
            }
        }
        if (known) return FillForm(message->text, values, kMessageLimit);
    }
    return FillForm(table.UnknownCodeForm(),
                    {std::to_string(code), ArgumentText(first), ArgumentText(OrEmpty(arg2)),
                     ArgumentText(OrEmpty(arg3)), ArgumentText(OrEmpty(arg4)),
                     extra ? Narrow(extra) : std::string()},
                    kUnknownMessageLimit);
}

}  // namespace pennaro
