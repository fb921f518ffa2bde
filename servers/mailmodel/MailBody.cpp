#include "servers/mailmodel/MailBody.h"

namespace pennaro {

void MailBody::SetLine(std::string_view line) {
    const size_t end = line.find_first_not_of("\t >");
    const size_t split = end == std::string_view::npos ? line.size() : end;
    prefix.assign(line.substr(0, split));
    text.assign(line.substr(split));
}

}  // namespace pennaro
