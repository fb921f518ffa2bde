#pragma once
// Menus and accelerator tables made from a module's compiled resources (see
// platform/resources/Resources.h for how names, modules and languages are
// looked up). Pictures (LoadBitmap, LoadIcon, LoadImage) come with bitmaps.
#include "platform/resources/Resources.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"

namespace pennaro {

// A menu bar with the template's items and popups; null when the module has
// no such menu in the thread's language (or neutral).
HMENU LoadMenu(HINSTANCE module, const ResourceName& name);
// A menu from a template given directly.
HMENU LoadMenuIndirect(const MenuTemplate& menuTemplate);
// A table with the template's entries; null when there is no such table.
HACCEL LoadAccelerators(HINSTANCE module, const ResourceName& name);

}  // namespace pennaro
