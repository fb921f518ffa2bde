/*
 * Keeps the messages in a map keyed by language name, beside the shared properties that the base
 * class holds. Strings are copied in and out, and the accessors and the final release touch the
 * map only under the object's lock.
 */
#include "engine/je/browse/ValidationErrorDetails.h"

namespace pennaro::je::browse {

const InterfaceEntry* MySimpleUDValidationErrorDetails::GetInterfaceMap() {
    using D = MySimpleUDValidationErrorDetails;
    // Both IDispatch and the older details interface are reached by way of
    // IUDValidationErrorDetails2.
    static constexpr InterfaceEntry map[] = {InterfaceEntryOf<D, IUDValidationErrorDetails2>(),
                                             InterfaceEntryOf<D, IDispatch, IUDValidationErrorDetails2>(),
                                             InterfaceEntryOf<D, IUDValidationErrorDetails, IUDValidationErrorDetails2>(),
                                             InterfaceMapEnd()};
    return map;
}

void MySimpleUDValidationErrorDetails::FinalRelease() {
    SimpleUDValidationErrorDetails::FinalRelease();
    ObjectLock lock(this);
    messages_.clear();
}

HRESULT MySimpleUDValidationErrorDetails::get_UILanguageMessage(BSTR language, BSTR* message) {
    return AnswerTextOf(message, [&]() -> std::u16string {
        ObjectLock lock(this);
        auto found = messages_.find(std::u16string(BstrView(language)));
        if (found == messages_.end()) found = messages_.find(u"English");
        return found == messages_.end() ? std::u16string() : found->second;
    });
}

HRESULT MySimpleUDValidationErrorDetails::put_UILanguageMessage(BSTR language, BSTR message) {
    return RunAutomationCall([&] {
        // Both copies are made before the lock is taken, so it covers only the map change. A
        // second message for a language replaces the first.
        std::u16string name(BstrView(language)), text(BstrView(message));
        ObjectLock lock(this);
        messages_[std::move(name)] = std::move(text);
    });
}

}  // namespace pennaro::je::browse
