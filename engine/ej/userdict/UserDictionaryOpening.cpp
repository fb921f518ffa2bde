/*
 * Opens a user dictionary file through the process-wide table of open files, wraps the resulting
 * object in a dictionary body and numbers it. Failures leave as a FileException.
 */
#include "engine/ej/userdict/UserDictionaryOpening.h"

#include <unistd.h>

#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UserDictionaryModel.h"
#include "platform/com/ComPtr.h"
#include "platform/files/FileException.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

Dictionary_EX OpenUserDictionaryForEngine(const std::string& path, std::uint16_t number,
                                          std::shared_ptr<const MorphologyTables> tables) {
    try {
        const std::u16string wide = ConvertNarrowToWideAnsi(path);
        // Asked before the open, because afterwards the table holds the file in either case; only
        // an object that was already there needs the refresh.
        const bool wasOpen = IsUserDictionaryFileOpen(wide);
        ComPtr<IDispatch> object;
        OpenEJUserDictionaryFile(&object, wide, 1);
        if (wasOpen) RefreshUserDictionaryFile(object.Get());
        const bool modifiable = ::access(path.c_str(), W_OK) == 0;
        Dictionary_EX dictionary = MakeUserDictionary(object.Get(), modifiable, std::move(tables));
        // Numbers above 32767 turn negative here: 40000 becomes -25536.
        dictionary.SetDictionaryId(static_cast<std::int16_t>(number));
        return dictionary;
    } catch (const FileException&) {
        throw;
    } catch (...) {
        throw FileException(path);
    }
}

}  // namespace pennaro
