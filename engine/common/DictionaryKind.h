#pragma once
// The seven kinds of file a preference set's dictionary list names, in the
// order of ITranslationPreferences2's name tests and IDictionaryNameInfo's
// display names. Each engine tells them apart by its own suffixes.
namespace pennaro {

enum class DictionaryKind { System, Technical, User, Memory, SentenceEnd, PreEdit, PostEdit };

}  // namespace pennaro
