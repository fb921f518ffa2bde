// Property sheets: a dialog of the layer's own holding a tab control, the
// pages and the sheet's buttons.
#include "platform/ui/PropertySheets.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/sync/LastError.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DialogState.h"

namespace pennaro {
namespace {

// The state one sheet's window procedure works on. `pages` and `made` have the same length and
// share their index, which is also the tab's index.
struct Sheet {
    HWND window;
    HWND tab;
    // Filled once and not resized afterwards, since growing would leave those pointers dangling.
    std::vector<PROPSHEETPAGE> pages;  // WM_INITDIALOG points into these
    std::vector<HWND> made;            // the pages' windows, null until shown
    // A set of page windows, so a page that reports a change twice needs to be withdrawn only
    // once.
    std::unordered_set<HWND> changed;
    int current = -1;
    bool wizard = false;
    bool modal = true;
    // Once set, PSM_GETCURRENTPAGEHWND answers 0, which is how the owner of a modeless sheet can
    // learn that it is over.
    bool ended = false;
    HICON icon;
};

// Sends the notification and returns the page's answer. A page not yet made, or already destroyed,
// answers 0, which the callers take as no objection. The structure can live on the stack because
// SendMessage returns only after the page has handled it. `index` must be within `made`.
LRESULT Tell(const Sheet& sheet, int index, UINT code, LPARAM lParam = 0) {
    const HWND page = sheet.made[index];
    if (!IsWindow(page)) return 0;
    PSHNOTIFY notification;
    notification.hdr.hwndFrom = sheet.window;
    notification.hdr.idFrom = 0;
    notification.hdr.code = code;
    notification.lParam = lParam;
    return SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notification));
}

RECT PageArea(const Sheet& sheet) {
    RECT area;
    GetWindowRect(sheet.tab, &area);
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    MapWindowPoints(HWND{}, sheet.window, corners, 2);
    area = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // Turns the tab control's whole rectangle into the part below its tabs. A wizard shows no
    // tabs, so its pages get the full rectangle.
    if (!sheet.wizard) SendMessage(sheet.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
}

// Shows page `index`, making it the first time.
bool Activate(Sheet& sheet, int index) {
    if (index < 0 || index >= static_cast<int>(sheet.pages.size())) return false;
    // Pages are made on demand: one the user never visits has no window and is told nothing,
    // neither PSN_APPLY nor PSN_RESET.
    if (!sheet.made[index]) {
        const PROPSHEETPAGE& page = sheet.pages[index];
        sheet.made[index] = CreateDialogParam(page.hInstance, page.pszTemplate, sheet.window, page.pfnDlgProc,
                                              reinterpret_cast<LPARAM>(&sheet.pages[index]));
        // Returns before `current` changes, so the page shown until now stays the current one.
        if (!sheet.made[index]) return false;
        const RECT area = PageArea(sheet);
        SetWindowPos(sheet.made[index], HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOACTIVATE);
    }
    const int previous = sheet.current;
    // Set before PSN_SETACTIVE, so a page that asks for the current page from its handler gets
    // itself.
    sheet.current = index;
    SendMessage(sheet.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Tell(sheet, index, PSN_SETACTIVE);
    // The comparison matters when the current page is activated again, as ApplyAll may do; it must
    // not be hidden then.
    if (previous >= 0 && previous != index && IsWindow(sheet.made[previous])) ShowWindow(sheet.made[previous], SW_HIDE);
    ShowWindow(sheet.made[index], SW_SHOW);
    return true;
}

// The current page may refuse to be left.
bool Leave(Sheet& sheet) { return sheet.current < 0 || !Tell(sheet, sheet.current, PSN_KILLACTIVE); }

bool ChangeTo(Sheet& sheet, int index) {
    if (index == sheet.current) return true;
    // The range is checked before Leave, so a page is not asked to give way to a page that does
    // not exist.
    if (index < 0 || index >= static_cast<int>(sheet.pages.size()) || !Leave(sheet)) return false;
    return Activate(sheet, index);
}

// PSN_APPLY to the pages made, in tab order; false when one refused.
bool ApplyAll(Sheet& sheet, bool closing) {
    for (int i = 0; i < static_cast<int>(sheet.made.size()); ++i) {
        // Stops at the first refusal. Pages before it have already applied their changes and are
        // not told to undo them.
        if (!sheet.made[i]) continue;
        const LRESULT answer = Tell(sheet, i, PSN_APPLY, closing ? TRUE : FALSE);
        if (answer == PSNRET_INVALID) {
            // PSNRET_INVALID brings the refusing page to the front, without PSN_KILLACTIVE because
            // the callers have already been through Leave. PSNRET_INVALID_NOCHANGEPAGE leaves the
            // shown page alone.
            Activate(sheet, i);
            return false;
        }
        if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
    }
    sheet.changed.clear();
    EnableWindow(GetDlgItem(sheet.window, kApplyButtonId), FALSE);
    return true;
}

void End(Sheet& sheet, INT_PTR result) {
    sheet.ended = true;
    // The result reaches PropertySheet's caller through the modal loop. A modeless sheet has no
    // such loop, so it is only hidden here, and its window still exists.
    if (sheet.modal) EndDialog(sheet.window, result);
    else ShowWindow(sheet.window, SW_HIDE);
}

// Returns whether `id` is one of the sheet's buttons, not whether the press succeeded: a refusal
// by a page still counts as handled.
bool Press(Sheet& sheet, int id) {
    switch (id) {
        case IDOK:
            // The current page gets PSN_KILLACTIVE first, so if it refuses, no page receives
            // PSN_APPLY.
            if (Leave(sheet) && ApplyAll(sheet, true)) End(sheet, 1);
            return true;
        case kApplyButtonId:
            if (Leave(sheet)) ApplyAll(sheet, false);
            return true;
        case IDCANCEL:
            // A nonzero answer from the current page keeps the sheet open. Only after it agrees do
            // the pages made get PSN_RESET.
            if (sheet.current >= 0 && Tell(sheet, sheet.current, PSN_QUERYCANCEL)) return true;
            for (int i = 0; i < static_cast<int>(sheet.made.size()); ++i)
                if (sheet.made[i]) Tell(sheet, i, PSN_RESET);
            End(sheet, 0);
            return true;
        case kWizardBackId:
        case kWizardNextId: {
            const bool back = id == kWizardBackId;
            // An answer of -1 stays on the page. Otherwise the move is by one, and ChangeTo still
            // asks PSN_KILLACTIVE and checks the range: Next on page 2 of pages 0 to 2 asks for 3
            // and goes nowhere.
            if (Tell(sheet, sheet.current, back ? PSN_WIZBACK : PSN_WIZNEXT) == -1) return true;
            ChangeTo(sheet, sheet.current + (back ? -1 : 1));
            return true;
        }
        case kWizardFinishId:
            // Finishing sends no PSN_APPLY; a nonzero answer from the current page keeps the
            // wizard open.
            if (!Tell(sheet, sheet.current, PSN_WIZFINISH)) End(sheet, 1);
            return true;
        default:
            return false;
    }
}

// A dialog procedure's return value says whether it handled the message, so the real answer goes
// into DWLP_MSGRESULT. Returning an answer of 0 directly would read as not handled.
INT_PTR Reply(HWND window, LRESULT value) {
    SetWindowLongPtr(window, DWLP_MSGRESULT, value);
    return TRUE;
}

INT_PTR SheetProcedure(const std::shared_ptr<Sheet>& sheet, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Sheet& s = *sheet;
    switch (message) {
        case WM_INITDIALOG:
            s.window = window;
            s.tab = GetDlgItem(window, kTabControlId);
            for (std::size_t i = 0; i < s.pages.size(); ++i) {
                const PROPSHEETPAGE& page = s.pages[i];
                // With PSP_USETITLE the page's own title is used, or an empty one if it is null;
                // otherwise the caption of its template.
                std::u16string title = page.pszTitle && (page.dwFlags & PSP_USETITLE) ? page.pszTitle : u"";
                if (!(page.dwFlags & PSP_USETITLE))
                    if (const DialogTemplate* t = FindDialogTemplate(page.hInstance, page.pszTemplate)) title = t->caption;
                TCITEM item;
                item.mask = TCIF_TEXT;
                item.pszText = title.data();
                // Inserting at `i` keeps the tab's index equal to the page's, which TCN_SELCHANGE
                // relies on.
                SendMessage(s.tab, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
            }
            return TRUE;
        case WM_GETICON:
            return Reply(window, static_cast<LRESULT>(s.icon.Value()));
        case WM_SETICON:
            return Reply(window, static_cast<LRESULT>(std::exchange(s.icon, HICON{static_cast<std::uint64_t>(lParam)}).Value()));
        case WM_COMMAND:
            return Press(s, LOWORD(wParam)) ? TRUE : FALSE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header || header->hwndFrom != s.tab) return FALSE;
            // The tab control reads TRUE as a refusal, so Leave's answer is turned round.
            if (header->code == TCN_SELCHANGING) return Reply(window, Leave(s) ? FALSE : TRUE);
            if (header->code == TCN_SELCHANGE) {
                // Activate and not ChangeTo: the page being left already agreed at TCN_SELCHANGING
                // and would otherwise be asked twice.
                Activate(s, static_cast<int>(SendMessage(s.tab, TCM_GETCURSEL, 0, 0)));
                return Reply(window, 0);
            }
            return FALSE;
        }
        case PSM_SETCURSEL:
            return Reply(window, ChangeTo(s, static_cast<int>(wParam)) ? TRUE : FALSE);
        case PSM_CHANGED:
            s.changed.insert(HWND{static_cast<std::uint64_t>(wParam)});
            EnableWindow(GetDlgItem(window, kApplyButtonId), TRUE);
            return Reply(window, 0);
        case PSM_UNCHANGED:
            s.changed.erase(HWND{static_cast<std::uint64_t>(wParam)});
            // Apply goes grey only when no page has changes left: if two pages reported changes
            // and one withdraws, it stays enabled.
            if (s.changed.empty()) EnableWindow(GetDlgItem(window, kApplyButtonId), FALSE);
            return Reply(window, 0);
        case PSM_APPLY:
            return Reply(window, Leave(s) && ApplyAll(s, false) ? TRUE : FALSE);
        case PSM_PRESSBUTTON: {
            // As a user's press: it happens when the sheet's loop gets to it.
            static constexpr int kButtons[] = {kWizardBackId, kWizardNextId, kWizardFinishId, IDOK, kApplyButtonId, IDCANCEL};
            // wParam is a position in kButtons, so 3 presses IDOK; a position past the end is
            // ignored.
            if (wParam < std::size(kButtons)) PostMessage(window, WM_COMMAND, static_cast<WPARAM>(kButtons[wParam]), 0);
            return Reply(window, 0);
        }
        case PSM_SETWIZBUTTONS:
            // All three buttons are set each time, so a flag left out disables its button, and 0
            // disables all three.
            EnableWindow(GetDlgItem(window, kWizardBackId), (lParam & PSWIZB_BACK) ? TRUE : FALSE);
            EnableWindow(GetDlgItem(window, kWizardNextId), (lParam & PSWIZB_NEXT) ? TRUE : FALSE);
            EnableWindow(GetDlgItem(window, kWizardFinishId), (lParam & PSWIZB_FINISH) ? TRUE : FALSE);
            return Reply(window, 0);
        case PSM_GETTABCONTROL:
            return Reply(window, static_cast<LRESULT>(s.tab.Value()));
        case PSM_GETCURRENTPAGEHWND:
            // The test on `current` also guards the index, which is -1 until the first page is
            // shown.
            return Reply(window, s.ended || s.current < 0 ? 0 : static_cast<LRESULT>(s.made[s.current].Value()));
        default:
            return FALSE;
    }
}

}  // namespace

// Builds a dialog template in memory, makes the window from it and shows the first page. Returns
// -1 on failure; a modeless sheet returns its window's handle value at once, a modal one runs its
// loop and returns 1 or 0.
INT_PTR PropertySheet(const PROPSHEETHEADER* header) {
    if (!header || !header->ppsp || header->nPages == 0 || !(header->dwFlags & PSH_PROPSHEETPAGE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto sheet = std::make_shared<Sheet>();
    // Copied, so the pointers handed to the pages as lParam do not depend on the caller's array.
    sheet->pages.assign(header->ppsp, header->ppsp + header->nPages);
    sheet->made.assign(header->nPages, HWND{});
    sheet->wizard = header->dwFlags & PSH_WIZARD;
    sheet->modal = !(header->dwFlags & PSH_MODELESS);
    if (header->dwFlags & PSH_USEHICON) sheet->icon = header->hIcon;
    // The sheet fits the largest page; a page without its template fails it.
    short width = 0, height = 0;
    for (const PROPSHEETPAGE& page : sheet->pages) {
        // Every template is looked up before any window is made, so a failure here leaves nothing
        // to destroy.
        const DialogTemplate* t = FindDialogTemplate(page.hInstance, page.pszTemplate);
        if (!t) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return -1;
        }
        width = std::max(width, t->cx);
        height = std::max(height, t->cy);
    }
    // Sizes are in dialog units. For a largest page of 200 by 100 with tabs, the tab control is
    // 208 by 122 at (7, 7), the sheet is 222 wide, the buttons start at 7 + 100 + 8 + 14 + 7 =
    // 136, and the sheet is 136 + 14 + 7 = 157 high.
    const short tabBand = sheet->wizard ? 0 : 14;
    const short sheetWidth = static_cast<short>(width + 22);
    const short buttonsTop = static_cast<short>(7 + height + 8 + tabBand + 7);
    std::vector<DialogControlTemplate> controls;
    // A wizard has the tab control too, hidden, because PageArea takes the pages' position from
    // it.
    controls.push_back({u"SysTabControl32", static_cast<WORD>(kTabControlId), u"",
                        WS_CHILD | (sheet->wizard ? 0u : WS_VISIBLE) | WS_TABSTOP, 0, 7, 7,
                        static_cast<short>(width + 8), static_cast<short>(height + 8 + tabBand)});
    struct Button {
        int id;
        const char16_t* text;
        bool enabled;
    };
    std::vector<Button> buttons;
    if (sheet->wizard) {
        // Finish starts disabled until PSM_SETWIZBUTTONS allows it, as Apply does below until a
        // page reports a change.
        buttons = {{kWizardBackId, u"< &Back", true}, {kWizardNextId, u"&Next >", true}, {kWizardFinishId, u"Finish", false},
                   {IDCANCEL, u"Cancel", true}};
    } else {
        buttons = {{IDOK, u"OK", true}, {IDCANCEL, u"Cancel", true}};
        if (!(header->dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({kApplyButtonId, u"&Apply", false});
    }
    // Right-aligned: each button takes 50 plus a gap of 4, and the last gap is given back. Three
    // buttons on a sheet 222 wide start at 222 - 7 - 162 + 4 = 57, then 111 and 165, and end at
    // 215, 7 from the edge.
    short x = static_cast<short>(sheetWidth - 7 - 54 * static_cast<short>(buttons.size()) + 4);
    for (const Button& b : buttons) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK || b.id == kWizardNextId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                            (b.enabled ? 0u : WS_DISABLED);
        controls.push_back({u"Button", static_cast<WORD>(b.id), b.text, style, 0, x, buttonsTop, 50, 14});
        x = static_cast<short>(x + 54);
    }
    DialogTemplate t{};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | (sheet->modal ? 0u : WS_VISIBLE);
    t.cx = sheetWidth;
    t.cy = static_cast<short>(buttonsTop + 14 + 7);
    // The template only points at this string and at `controls`, so both must outlive MakeDialog.
    const std::u16string caption = header->pszCaption ? header->pszCaption : u"";
    t.caption = caption.c_str();
    t.windowClass = u"";
    t.face = u"";
    t.controls = controls.data();
    t.controlCount = controls.size();
    // The copy of the shared pointer keeps the Sheet alive after this function returns, which a
    // modeless sheet needs.
    auto procedure = [sheet](HWND w, UINT m, WPARAM wp, LPARAM lp) -> INT_PTR { return SheetProcedure(sheet, w, m, wp, lp); };
    const HWND window = ui_detail::MakeDialog(header->hInstance, t, u"", header->hwndParent, procedure, 0, sheet->modal);
    if (!window) return -1;
    // A start page past the end becomes the last one: 7 with three pages gives 2. The subtraction
    // cannot wrap, since nPages of 0 was refused above.
    if (!Activate(*sheet, static_cast<int>(std::min(header->nStartPage, header->nPages - 1)))) {
        DestroyWindow(window);
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    if (!sheet->modal) return static_cast<INT_PTR>(window.Value());
    return ui_detail::RunDialog(window, header->hwndParent, ModalKind::Dialog, caption) == 1 ? 1 : 0;
}

}  // namespace pennaro
