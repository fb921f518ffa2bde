#pragma once
// Drag and drop between windows of the process, and drops coming from
// outside it.
//
// A window takes drops once its drop target is registered; a drag over a
// child without one goes to the nearest parent that has one. DoDragDrop
// is a modal loop on the calling thread: it holds the mouse capture and
// follows the mouse through the queue, and for each step asks the source
// whether to go on (QueryContinueDrag: Esc pressed, the key state), calls
// the target under the mouse (DragEnter when the mouse comes over it,
// DragOver while it moves over it or a modifier changes, DragLeave when
// it leaves or the drag is cancelled, Drop when the source says so and the
// target last offered an effect) and lets the source show the effect
// (GiveFeedback). Keys are not delivered to windows during the drag; other
// messages are. With the test driver, the loop asks the script when it
// goes idle (ModalKind::DragDrop).
//
// Which effect a drop has is the target's choice; the convention is that
// Ctrl copies, Shift moves and Ctrl+Shift links (StandardDropEffect).
#include "platform/com/Core.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

// The target is held (AddRef) until revoked or the window goes.
// DRAGDROP_E_INVALIDHWND for no window, DRAGDROP_E_ALREADYREGISTERED.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
// DRAGDROP_E_NOTREGISTERED when the window has none.
HRESULT RevokeDragDrop(HWND window);

// DRAGDROP_S_DROP with the target's effect (DROPEFFECT_NONE when no target
// took it), DRAGDROP_S_CANCEL with DROPEFFECT_NONE, or the source's failure.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

// The effect a key state asks for among `allowed`: Ctrl copy, Shift move,
// both link; without either `preferred` (when allowed), else the first of
// move, copy, link that is.
DWORD StandardDropEffect(DWORD keyState, DWORD allowed, DWORD preferred);

namespace ui_detail {
// A drop from outside the process at a screen point, with the modifiers
// of `keyState`: the target under it gets DragEnter and DragOver (the
// left button held), then Drop when it offered an effect, else DragLeave. Answers the effect of the drop (DROPEFFECT_NONE when no
// target is there or it refused).
DWORD DropFromOutside(IDataObject* data, POINT screenPoint, DWORD keyState, DWORD okEffects);
// A window went: its registration goes with it.
void ForgetDropTarget(HWND window);
}  // namespace ui_detail

}  // namespace pennaro
