#include "servers/webproxy/HTTPHeadLimits.h"

namespace pennaro {

const char* HeadLimitKindName(HeadLimitError::Kind kind) {
    switch (kind) {
        case HeadLimitError::Kind::HeadTooLarge: return "head too large";
        case HeadLimitError::Kind::LineTooLong: return "line too long";
        case HeadLimitError::Kind::TooManyFields: return "too many header fields";
    }
    return "head limit";
}

HeadLimitError::HeadLimitError(Kind kind, bool inFirstLine)
    : std::runtime_error(HeadLimitKindName(kind)), kind_(kind), inFirstLine_(inFirstLine) {}

int HeadLimitError::Status() const {
    return kind_ == Kind::LineTooLong && inFirstLine_ ? 400 : 431;
}

}  // namespace pennaro
