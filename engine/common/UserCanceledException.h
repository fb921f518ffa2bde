#pragma once
// The user asked to stop the work: thrown by a chain's reader of the
// caller's text once a stop was asked, and by the stages that meet a
// UserCancel token. Both engines report it as a cancel.
#include <exception>

namespace pennaro {

class UserCanceledException : public std::exception {
  public:
    const char* what() const noexcept override { return "canceled by the user"; }
};

}  // namespace pennaro
