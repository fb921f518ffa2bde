#pragma once
// The form in which the resource compiler hands a binary its resources:
// constant tables of plain structures, linked into the program or server
// library that owns them, registered with the lookups at load time
// (ResourceTableRegistration) and forgotten when that binary goes.
//
// Texts are UTF-16 and end with a NUL; names written in the source are kept
// as written and compared without regard to case.
#include <cstddef>

#include "platform/sync/WinTypes.h"

namespace pennaro {

// A type or a name: a number, or (text non-null) a string.
struct ResourceKey {
    WORD number = 0;
    const char16_t* text = nullptr;
};

struct DialogControlTemplate {
    const char16_t* windowClass;  // "Button", "Edit", "Static", ... or a class of the program's own
    WORD id;
    const char16_t* text;  // an ICON control names its icon here ("#5" for a number)
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;            // dialog units
    const char16_t* caption;       // "" for none
    const char16_t* windowClass;   // "" for the dialog class
    ResourceKey menu;              // number 0 and no text: none
    WORD pointSize;                // 0: no FONT given
    WORD weight;
    BYTE italic;
    BYTE charset;
    const char16_t* face;
    const DialogControlTemplate* controls;
    std::size_t controlCount;
};

struct MenuTemplateItem {
    const char16_t* text;  // null for a separator
    UINT id;               // 0 for a popup
    UINT flags;            // MF_* (MF_POPUP when children are given)
    const MenuTemplateItem* children;
    std::size_t childCount;
};

struct MenuTemplate {
    const MenuTemplateItem* items;
    std::size_t count;
};

struct AcceleratorTemplateEntry {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

struct AcceleratorTemplate {
    const AcceleratorTemplateEntry* entries;
    std::size_t count;
};

// Bitmaps, icons and cursors: the picture's size and colour depth, read
// from its file or declared where no picture is given (the bytes of the
// file, if any, are the resource's bytes).
struct ImageTemplate {
    int width;
    int height;
    WORD bitCount;
    short hotSpotX, hotSpotY;  // cursors
};

// A tool bar: the button size and the command of each button (0: a gap).
struct ToolBarTemplate {
    WORD buttonWidth;
    WORD buttonHeight;
    const WORD* commands;
    std::size_t count;
};

struct VersionValue {
    const char16_t* key;
    const char16_t* text;
};

struct VersionTemplate {
    WORD fileVersion[4];
    WORD productVersion[4];
    const VersionValue* values;  // the string values of every block, in source order
    std::size_t count;
};

struct StringTemplate {
    const char16_t* text;
    std::size_t length;  // in UTF-16 units, without the NUL
};

// One resource. `object` points to the structure of its kind (DialogTemplate
// for RT_DIALOG, MenuTemplate for RT_MENU, StringTemplate for RT_STRING,
// AcceleratorTemplate, ImageTemplate for bitmaps/icons/cursors,
// ToolBarTemplate, VersionTemplate) or is null for raw kinds; `bytes` are
// the bytes of a file-backed resource (raw kinds, pictures).
struct CompiledResource {
    ResourceKey type;
    ResourceKey name;
    WORD language;  // LANG_NEUTRAL, LANG_ENGLISH, LANG_JAPANESE or LANG_SPANISH (primary ids)
    const unsigned char* bytes;
    std::size_t size;
    const void* object;
};

struct ResourceTable {
    const CompiledResource* entries;
    std::size_t count;
};

// Makes `table` the resources of the binary it lives in, for as long as the
// registration lives (a static object of the generated source).
class ResourceTableRegistration {
public:
    explicit ResourceTableRegistration(const ResourceTable* table);
    ~ResourceTableRegistration();
    ResourceTableRegistration(const ResourceTableRegistration&) = delete;
    ResourceTableRegistration& operator=(const ResourceTableRegistration&) = delete;

private:
    const ResourceTable* table_;
};

}  // namespace pennaro
