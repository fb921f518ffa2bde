#pragma once
// Looking up a module's compiled resources (see CompiledResources.h): raw
// resources by type and name, strings in the thread's user-interface
// language, and the templates that menus, accelerators, pictures, tool bars
// and dialogs are made from.
//
// A null module stands for the running program. Names and types are numbers
// (an id's low 16 bits; "#123" is the number 123) or strings compared without
// regard to case. A resource is found in the thread's user-interface
// language or, failing that, among the language-neutral ones; never in
// another language: a string missing in Japanese is missing there, even
// when English has it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/resources/CompiledResources.h"
#include "platform/resources/ModuleHandle.h"

namespace pennaro {

using LANGID = WORD;
inline constexpr LANGID LANG_NEUTRAL = 0x00;
inline constexpr LANGID LANG_ENGLISH = 0x09;
inline constexpr LANGID LANG_SPANISH = 0x0a;
inline constexpr LANGID LANG_JAPANESE = 0x11;
inline constexpr LANGID SUBLANG_DEFAULT = 0x01;
constexpr LANGID MAKELANGID(LANGID primary, LANGID sub) { return static_cast<LANGID>((sub << 10) | primary); }
constexpr LANGID PRIMARYLANGID(LANGID language) { return static_cast<LANGID>(language & 0x3ff); }

// Resource types.
inline constexpr WORD RT_CURSOR = 1;
inline constexpr WORD RT_BITMAP = 2;
inline constexpr WORD RT_ICON = 3;
inline constexpr WORD RT_MENU = 4;
inline constexpr WORD RT_DIALOG = 5;
inline constexpr WORD RT_STRING = 6;
inline constexpr WORD RT_ACCELERATOR = 9;
inline constexpr WORD RT_RCDATA = 10;
inline constexpr WORD RT_GROUP_CURSOR = 12;
inline constexpr WORD RT_GROUP_ICON = 14;
inline constexpr WORD RT_VERSION = 16;
inline constexpr WORD RT_HTML = 23;
inline constexpr WORD RT_TOOLBAR = 241;

// A resource type or name: a number or a string.
class ResourceName {
public:
    // An id: its low 16 bits name the resource.
    constexpr ResourceName(std::uint64_t id) : number_(static_cast<WORD>(id)) {}
    constexpr ResourceName(int id) : number_(static_cast<WORD>(id)) {}
    // A string; "#123" stands for the number 123.
    ResourceName(const char16_t* text);
    ResourceName(std::u16string_view text);

    bool IsNumber() const { return !isText_; }
    WORD Number() const { return number_; }
    const std::u16string& Text() const { return text_; }
    bool Matches(const ResourceKey& key) const;

private:
    WORD number_ = 0;
    bool isText_ = false;
    std::u16string text_;
};

// The user-interface language of the calling thread (LANG_ENGLISH until set);
// SetThreadUILanguage answers the language it set.
LANGID GetThreadUILanguage();
LANGID SetThreadUILanguage(LANGID language);

using HRSRC = const CompiledResource*;
// The same handle type as the global memory blocks': a resource's handle
// carries the address of its read-only bytes (LockResource gives it back).
using HGLOBAL = OpaqueHandle<struct GlobalMemoryTag>;

// Null (ERROR_RESOURCE_NAME_NOT_FOUND) when the module has no such resource
// in the thread's language or neutral.
HRSRC FindResource(HMODULE module, const ResourceName& name, const ResourceName& type);
// In exactly `language` (its primary language); LANG_NEUTRAL finds the
// neutral ones only.
HRSRC FindResourceEx(HMODULE module, const ResourceName& type, const ResourceName& name,
                     LANGID language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The bytes of a resource as a view (empty when not found).
std::string_view ResourceBytes(HRSRC resource);

// Copies string `id` into `buffer` (at most size-1 units, NUL-terminated)
// and answers its length; 0 when missing. With size 0, `buffer` receives a
// pointer to the read-only text (as a `const char16_t*` written over it)
// and the whole length is answered.
int LoadString(HINSTANCE module, UINT id, char16_t* buffer, int size);
// The same in code page 932 (never a double-byte character cut in half).
int LoadStringA(HINSTANCE module, UINT id, char* buffer, int size);
// The string, or nothing when missing.
const StringTemplate* FindStringTemplate(HINSTANCE module, UINT id);

// The templates, null when missing.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, const ResourceName& name);
const MenuTemplate* FindMenuTemplate(HINSTANCE module, const ResourceName& name);
const AcceleratorTemplate* FindAcceleratorTemplate(HINSTANCE module, const ResourceName& name);
// RT_BITMAP, RT_GROUP_ICON or RT_GROUP_CURSOR.
const ImageTemplate* FindImageTemplate(HINSTANCE module, const ResourceName& name, WORD type);
const ToolBarTemplate* FindToolBarTemplate(HINSTANCE module, const ResourceName& name);
const VersionTemplate* FindVersionTemplate(HINSTANCE module);

}  // namespace pennaro
