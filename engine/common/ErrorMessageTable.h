#pragma once
// The texts of the engine's error reports, read once from the record list
// compiled into the library (ErrorMessages.txt): the message of each error
// code with what replaces its "%s", the form for codes without a message,
// the names of result codes and the labels of validation fields.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

// What replaces one "%s" of a message, from the report's first argument.
enum class MessageArgument {
    Text,                 // its text (ArgumentText)
    HResultName,          // the name of the result code it holds
    ValidationDetails,    // field label, inflection and text of validation details
    ValidationFieldName,  // the field label of validation details
    ValidationMisc,       // the text of validation details
    UILanguageMessage,    // the whole message, as the details object gives it in Japanese
};

struct ErrorMessage {
    std::int32_t code = 0;
    std::vector<MessageArgument> arguments;  // one per "%s", in order
    std::string text;
};

class ErrorMessageTable {
  public:
    // The table of the library; throws std::logic_error naming the line when
    // the compiled-in records are malformed (a build fault, found by the tests).
    static const ErrorMessageTable& Instance();
    // Reads records in the format of ErrorMessages.txt.
    static ErrorMessageTable Parse(std::string_view source);

    // The message of `code`, or null when the code has none.
    const ErrorMessage* Message(std::int32_t code) const;
    // "Unknown error message (#%d,%s,%s,%s,%s)- [%s]".
    const std::string& UnknownCodeForm() const { return unknownForm_; }
    // "Inflection = '%s'. ".
    const std::string& InflectionForm() const { return inflectionForm_; }
    // The symbolic name of `hr`, or null when it has none.
    const std::string* HResultName(std::int32_t hr) const;
    // The label of a validation field code; empty for an unknown code.
    std::string_view FieldLabel(std::int32_t code) const;

    std::size_t MessageCount() const { return messages_.size(); }
    std::size_t HResultNameCount() const { return hresults_.size(); }

  private:
    std::vector<ErrorMessage> messages_;
    std::vector<std::pair<std::int32_t, std::string>> hresults_;
    std::vector<std::pair<std::int32_t, std::string>> fields_;
    std::string unknownForm_;
    std::string inflectionForm_;
};

}  // namespace pennaro
