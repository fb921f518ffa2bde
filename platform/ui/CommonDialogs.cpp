/*
 * Lays out and runs the file, print, font and folder dialogs from plain control rows, then hands
 * the user's choice back to the caller. A dialog function fills a Layout, wraps its behaviour in a
 * lambda that captures its locals by reference, and passes both to Run; an entry that fails a
 * check keeps the dialog open by returning TRUE without EndDialog. The Answer functions drive an
 * open dialog through the same control ids and its OK button, so their input meets the same checks
 * as typed input. The file, print and font dialogs share one error code per thread, cleared on
 * entry; the folder dialog does not touch it.
 */
#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DialogState.h"

namespace pennaro {
namespace {

// A FALSE result with 0 here means the user cancelled or the dialog could not be made; refused
// arguments, a missing default printer and a too small file buffer set a code.
thread_local DWORD lastError = 0;

// Text that cannot be converted becomes an empty string in both directions, so callers get no
// separate error.
std::string Utf8(std::u16string_view text) { return EncodeCodePage(text, kCodePageUtf8).value_or(std::string()); }
std::u16string Utf16(std::string_view text) { return DecodeCodePage(text, kCodePageUtf8).value_or(std::u16string()); }

// A dialog the layer lays out: controls in dialog units, one per row.
struct Layout {
    std::vector<std::u16string> texts;  // kept alive for the template
    std::vector<DialogControlTemplate> controls;
    // Top of the current row in dialog units, from a margin of 7. After Buttons it is also the
    // height of the whole dialog.
    short y = 7;

    // Places a control on the current row without moving down, so a label and its edit field share
    // a row until NextRow. Labels pass id -1, which the WORD cast stores as 0xFFFF.
    void Add(const char16_t* windowClass, int id, std::u16string text, DWORD style, short x, short width,
             short height = 12) {
        texts.push_back(std::move(text));
        controls.push_back({windowClass, static_cast<WORD>(id), nullptr, WS_VISIBLE | style, 0, x, y, width, height});
    }
    void NextRow(short height = 16) { y = static_cast<short>(y + height); }
    // Must come last, because it closes the height. In the folder dialog y goes 7, 19, 35 and then
    // 39 for the buttons; adding 21 (14 for the button, 7 for the margin) gives a height of 60.
    void Buttons() {
        NextRow(4);
        Add(u"Button", IDOK, u"OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 96, 50, 14);
        Add(u"Button", IDCANCEL, u"Cancel", WS_TABSTOP, 150, 50, 14);
        NextRow(21);
    }
    DialogTemplate Template(const std::u16string& caption) {
        // Text pointers are set only now: while controls are still being added, the vector may
        // grow and move its strings. The returned template points into this layout and into
        // caption, so both must outlive it, and nothing may be added afterwards.
        for (std::size_t i = 0; i < controls.size(); ++i) controls[i].text = texts[i].c_str();
        DialogTemplate t{};
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        t.cx = 210;
        t.cy = y;
        t.caption = caption.c_str();
        t.windowClass = u"";
        t.face = u"";
        t.controls = controls.data();
        t.controlCount = controls.size();
        return t;
    }
};

INT_PTR Run(Layout& layout, const std::u16string& caption, HWND owner, ModalKind kind, DLGPROC procedure) {
    const DialogTemplate t = layout.Template(caption);
    const HWND dialog = ui_detail::MakeDialog(HINSTANCE{}, t, u"", owner, std::move(procedure), 0, true);
    // Callers compare the result with IDOK, so a dialog that could not be made ends like a
    // cancelled one.
    if (!dialog) return -1;
    return ui_detail::RunDialog(dialog, owner, kind, u"");
}

// WM_COMMAND packs the control id in the low word of wParam and the notification code in the high
// word.
int Id(WPARAM wParam) { return static_cast<int>(wParam & 0xFFFF); }
UINT Code(WPARAM wParam) { return static_cast<UINT>((wParam >> 16) & 0xFFFF); }

// File dialogs.

struct FilterPair {
    std::u16string description;
    std::u16string patterns;
};

// Reads the filter as zero-terminated strings in turn, description then patterns, until an empty
// description. "Text", "*.txt", "All", "*.*" and a closing empty string give two pairs; a null
// filter gives none.
std::vector<FilterPair> ParseFilter(const char16_t* filter) {
    std::vector<FilterPair> pairs;
    if (!filter) return pairs;
    const char16_t* p = filter;
    while (*p) {
        FilterPair pair;
        pair.description = p;
        p += pair.description.size() + 1;
        pair.patterns = p;
        p += pair.patterns.size() + 1;
        pairs.push_back(std::move(pair));
        // The pair is kept with empty patterns. Reading on would start after the empty string that
        // closes the list and run outside the caller's buffer.
        if (pairs.back().patterns.empty()) break;  // a description without patterns ends the list
    }
    return pairs;
}

// Sends the hook a WM_NOTIFY and returns the answer it left in DWLP_MSGRESULT; the hook's own
// return value is ignored. Without an enabled hook the answer is 0, which vetoes nothing.
LRESULT Notify(OPENFILENAME* ofn, HWND dialog, UINT code, const std::u16string& file) {
    if (!(ofn->Flags & OFN_ENABLEHOOK) || !ofn->lpfnHook) return 0;
    OFNOTIFY notify;
    notify.hdr.hwndFrom = dialog;
    notify.hdr.code = code;
    notify.lpOFN = ofn;
    notify.pszFile = file.c_str();
    // Cleared first, so that a hook which sets no answer is not read as repeating an earlier veto.
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
    ofn->lpfnHook(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    return GetWindowLongPtr(dialog, DWLP_MSGRESULT);
}

std::filesystem::path NativePath(const std::u16string& text) { return std::filesystem::path(Utf8(text)); }

// The full path a typed name stands for.
std::u16string Resolve(const OPENFILENAME& ofn, std::u16string name, const std::vector<FilterPair>&) {
    std::filesystem::path path = NativePath(name);
    // A relative name is taken from the caller's initial folder, or from the current directory
    // when none is given.
    if (path.is_relative()) {
        std::error_code error;
        const std::filesystem::path base = ofn.lpstrInitialDir && *ofn.lpstrInitialDir
                                               ? NativePath(ofn.lpstrInitialDir)
                                               : std::filesystem::current_path(error);
        path = base / path;
    }
    // The default extension is given without its dot. With "txt", "report" becomes "report.txt"
    // while "report.old" stays as typed.
    if (!path.has_extension() && ofn.lpstrDefExt && *ofn.lpstrDefExt)
        path += "." + Utf8(ofn.lpstrDefExt);
    // Normalising works on the text alone: "/docs/a/../b.txt" becomes "/docs/b.txt" without
    // looking at the disk or following links.
    return Utf16(path.lexically_normal().string());
}

// Checks the choice against the flags, asking the user where they say so.
bool Acceptable(HWND dialog, const OPENFILENAME& ofn, const std::u16string& path, bool save) {
    // This flag skips every check below, the folder test and the overwrite question included.
    if (ofn.Flags & OFN_NOVALIDATE) return true;
    std::error_code error;
    const std::filesystem::path native = NativePath(path);
    const bool exists = std::filesystem::exists(native, error);
    const std::filesystem::path folder = native.parent_path();
    // The name of an existing folder is refused without a message; the dialog simply stays open.
    if (std::filesystem::is_directory(native, error)) return false;
    // Requiring the file implies requiring its folder, so either flag leads here, and for saving
    // as well as opening.
    if ((ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !std::filesystem::is_directory(folder, error)) {
        MessageBox(dialog, (path + u"\nThe folder does not exist.").c_str(), ofn.lpstrTitle, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Tested before the create prompt: with both flags set, a missing file is refused and the user
    // is never offered to create it.
    if (!save && (ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
        MessageBox(dialog, (path + u"\nFile not found.\nCheck the file name and try again.").c_str(), ofn.lpstrTitle,
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (save && (ofn.Flags & OFN_OVERWRITEPROMPT) && exists) {
        return MessageBox(dialog, (path + u" already exists.\nDo you want to replace it?").c_str(), ofn.lpstrTitle,
                          MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }
    if (!save && (ofn.Flags & OFN_CREATEPROMPT) && !exists) {
        return MessageBox(dialog, (path + u"\nThis file does not exist.\nDo you want to create it?").c_str(),
                          ofn.lpstrTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    return true;
}

BOOL FileDialog(OPENFILENAME* ofn, bool save) {
    lastError = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // The buffer is both input, the name shown first, and output, the chosen path, so the dialog
    // cannot work without it.
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    const std::vector<FilterPair> filters = ParseFilter(ofn->lpstrFilter);
    // The index counts from 1. With three filters an index of 0 or 5 becomes 1; without filters it
    // becomes 0.
    if (ofn->nFilterIndex == 0 || ofn->nFilterIndex > filters.size()) ofn->nFilterIndex = filters.empty() ? 0 : 1;

    Layout layout;
    layout.Add(u"Static", -1, u"File &name:", 0, 7, 50, 8);
    layout.Add(u"Edit", kFileNameId, u"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 60, 143);
    layout.NextRow();
    if (!filters.empty()) {
        layout.Add(u"Static", -1, u"Files of &type:", 0, 7, 50, 8);
        // File types are radio buttons with consecutive ids, which lets the id be turned back into
        // an index. Only the first starts a group, so they exclude one another; the OK button's
        // WS_GROUP ends that group.
        for (std::size_t i = 0; i < filters.size(); ++i) {
            layout.Add(u"Button", kFirstFileTypeId + static_cast<int>(i), filters[i].description,
                       BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 60, 143, 10);
            layout.NextRow(12);
        }
    }
    layout.Buttons();
    // The search stops at nMaxFile, so a buffer without a terminator is not read past its end.
    const std::u16string initialName(ofn->lpstrFile, std::find(ofn->lpstrFile, ofn->lpstrFile + ofn->nMaxFile, u'\0'));
    const std::u16string caption = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? u"Save As" : u"Open");
    const bool hooked = (ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook;

    std::u16string chosen;
    auto procedure = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        switch (message) {
            case WM_INITDIALOG:
                // The name and type are filled in before the hook runs, so the hook finds a
                // complete dialog and its own changes are kept.
                SetDlgItemText(dialog, kFileNameId, initialName.c_str());
                if (!filters.empty())
                    CheckDlgButton(dialog, kFirstFileTypeId + static_cast<int>(ofn->nFilterIndex) - 1, BST_CHECKED);
                if (hooked) ofn->lpfnHook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));
                Notify(ofn, dialog, CDN_INITDONE, initialName);
                return TRUE;
            case WM_COMMAND: {
                const int id = Id(wParam);
                if (id >= kFirstFileTypeId && id < kFirstFileTypeId + static_cast<int>(filters.size()) &&
                    Code(wParam) == BN_CLICKED) {
                    // The third type button has id kFirstFileTypeId + 2 and gives index 3.
                    const DWORD index = static_cast<DWORD>(id - kFirstFileTypeId) + 1;
                    if (index != ofn->nFilterIndex) {
                        // Stored before the notification, so the hook reads the new type from the
                        // structure. Clicking the type already selected notifies nothing.
                        ofn->nFilterIndex = index;
                        Notify(ofn, dialog, CDN_TYPECHANGE, GetWindowString(GetDlgItem(dialog, kFileNameId)));
                    }
                    return TRUE;
                }
                if (id == IDCANCEL) {
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                }
                if (id != IDOK) return FALSE;
                const std::u16string typed = GetWindowString(GetDlgItem(dialog, kFileNameId));
                if (typed.empty()) return TRUE;
                const std::u16string path = Resolve(*ofn, typed, filters);
                if (!Acceptable(dialog, *ofn, path, save)) return TRUE;
                // The hook has the last word: it sees the full path after the flag checks have
                // passed, and any nonzero answer keeps the dialog open.
                if (Notify(ofn, dialog, CDN_FILEOK, path) != 0) return TRUE;
                chosen = path;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            default:
                return hooked ? static_cast<INT_PTR>(ofn->lpfnHook(dialog, message, wParam, 0)) : FALSE;
        }
    };
    if (Run(layout, caption, ofn->hwndOwner, save ? ModalKind::SaveFile : ModalKind::OpenFile, procedure) != IDOK)
        return FALSE;
    // The terminator counts too, so a path of 300 characters needs a buffer of 301. On failure the
    // first character of the buffer carries that needed size, capped at 0xFFFF, instead of text.
    if (chosen.size() + 1 > ofn->nMaxFile) {
        lastError = FNERR_BUFFERTOOSMALL;
        if (ofn->nMaxFile >= 1) ofn->lpstrFile[0] = static_cast<char16_t>(std::min<std::size_t>(chosen.size() + 1, 0xFFFF));
        return FALSE;
    }
    chosen.copy(ofn->lpstrFile, chosen.size());
    ofn->lpstrFile[chosen.size()] = u'\0';
    // For "/docs/a.txt" the name starts at offset 6 and the extension at 8, just after the dot. A
    // dot in a folder name, or one that begins the file name as in "/docs/.profile", gives
    // extension offset 0.
    const std::size_t slash = chosen.find_last_of(u'/');
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t dot = chosen.find_last_of(u'.');
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    ofn->nFileExtension = dot != std::u16string::npos && dot > nameStart ? static_cast<WORD>(dot + 1) : 0;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::u16string title = chosen.substr(nameStart);
        // Unlike the full path, a title that is too long is cut to fit and the call still
        // succeeds.
        const std::size_t length = std::min<std::size_t>(title.size(), ofn->nMaxFileTitle - 1);
        title.copy(ofn->lpstrFileTitle, length);
        ofn->lpstrFileTitle[length] = u'\0';
    }
    return TRUE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return FileDialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return FileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return lastError; }

BOOL AnswerFileDialog(HWND dialog, std::u16string_view path, DWORD filterIndex) {
    // The index counts from 1, and 0 leaves the type alone. The click goes through the dialog's
    // own command handling, so a hook is told of the change; it comes before the name is set, so a
    // name the hook writes in response is replaced by the requested one.
    if (filterIndex > 0) {
        const HWND type = GetDlgItem(dialog, kFirstFileTypeId + static_cast<int>(filterIndex) - 1);
        if (!type) return FALSE;
        SendMessage(type, BM_CLICK, 0, 0);
    }
    // A view need not end in a terminator, so it is copied before its characters are passed as a C
    // string.
    const std::u16string text(path);
    SetDlgItemText(dialog, kFileNameId, text.c_str());
    return PressDialogButton(dialog, IDOK);
}

// Printing.

BOOL PrintDlg(PRINTDLG* pd) {
    lastError = 0;
    if (!pd || pd->lStructSize != sizeof(PRINTDLG)) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    VirtualPrinterSettings printer;
    if (!GetDefaultPrinter(printer)) {
        lastError = PDERR_NODEFAULTPRN;
        return FALSE;
    }
    // Shared by PD_RETURNDEFAULT, which shows no dialog, and by the OK path. A cancelled dialog
    // does not get here, so it leaves the printer name and hDC as they were.
    auto finish = [&] {
        pd->printerName = printer.name;
        if (pd->Flags & PD_RETURNDC) pd->hDC = CreateDC(nullptr, printer.name.c_str(), nullptr, nullptr);
        return TRUE;
    };
    if (pd->Flags & PD_RETURNDEFAULT) return finish();

    Layout layout;
    // SS_NOPREFIX shows an ampersand in the printer's name as it is instead of turning it into a
    // shortcut underline.
    layout.Add(u"Static", -1, u"Printer: " + printer.name, SS_NOPREFIX, 7, 196, 8);
    layout.NextRow();
    // The setup dialog chooses the printer only.
    const bool setup = (pd->Flags & PD_PRINTSETUP) != 0;
    const bool pages = !(pd->Flags & PD_NOPAGENUMS);
    if (!setup) {
        layout.Add(u"Button", kPrintToFileId, u"Print to &file", BS_AUTOCHECKBOX | WS_TABSTOP, 120, 80, 10);
        layout.NextRow();
        layout.Add(u"Button", kPrintAllId, u"&All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 60, 10);
        layout.NextRow(12);
        layout.Add(u"Button", kPrintPagesId, u"Pa&ges", BS_AUTORADIOBUTTON | (pages ? 0 : WS_DISABLED), 7, 40, 10);
        // WS_GROUP here ends the radio group that began with the All button.
        layout.Add(u"Edit", kPrintFromId, u"", WS_TABSTOP | WS_BORDER | WS_GROUP, 50, 30);
        layout.Add(u"Edit", kPrintToId, u"", WS_TABSTOP | WS_BORDER, 90, 30);
        layout.NextRow();
        layout.Add(u"Static", -1, u"&Copies:", 0, 7, 40, 8);
        layout.Add(u"Edit", kPrintCopiesId, u"", WS_TABSTOP | WS_BORDER | WS_GROUP, 50, 30);
        layout.NextRow();
    }
    layout.Buttons();
    auto procedure = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG && setup) return TRUE;
        if (message == WM_INITDIALOG) {
            if (pd->Flags & PD_PRINTTOFILE) CheckDlgButton(dialog, kPrintToFileId, BST_CHECKED);
            CheckDlgButton(dialog, (pd->Flags & PD_PAGENUMS) && pages ? kPrintPagesId : kPrintAllId, BST_CHECKED);
            SetDlgItemInt(dialog, kPrintFromId, pd->nFromPage, FALSE);
            SetDlgItemInt(dialog, kPrintToId, pd->nToPage, FALSE);
            // A caller's count of 0 is shown as 1, since OK would refuse 0.
            SetDlgItemInt(dialog, kPrintCopiesId, std::max<WORD>(pd->nCopies, 1), FALSE);
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        if (Id(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if (Id(wParam) != IDOK) return FALSE;
        if (setup) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        BOOL ok = FALSE;
        const UINT copies = GetDlgItemInt(dialog, kPrintCopiesId, &ok, FALSE);
        // The upper limit is what the WORD in nCopies can hold, so the cast further down loses
        // nothing.
        if (!ok || copies == 0 || copies > 0xFFFF) {
            MessageBox(dialog, u"Enter a number of copies from 1 to 65535.", u"Print", MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
        }
        const bool range = IsDlgButtonChecked(dialog, kPrintPagesId) == BST_CHECKED;
        UINT from = 0;
        UINT to = 0;
        if (range) {
            BOOL fromOk = FALSE;
            BOOL toOk = FALSE;
            from = GetDlgItemInt(dialog, kPrintFromId, &fromOk, FALSE);
            to = GetDlgItemInt(dialog, kPrintToId, &toOk, FALSE);
            // Compared as UINT before narrowing, so 70000 is refused rather than wrapped into the
            // range. With limits 1 to 10, pages 3 to 12 and 5 to 4 are both refused.
            if (!fromOk || !toOk || from > to || from < pd->nMinPage || to > pd->nMaxPage) {
                const std::string limits = std::to_string(pd->nMinPage) + " to " + std::to_string(pd->nMaxPage);
                MessageBox(dialog, (u"Enter pages from " + Utf16(limits) + u".").c_str(), u"Print",
                           MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
        }
        const bool toFile = IsDlgButtonChecked(dialog, kPrintToFileId) == BST_CHECKED;
        // Reached only after every check, so refused input leaves the caller's structure
        // unchanged. The old choice bits are cleared first so that range and all pages cannot both
        // remain; with all pages, from and to are returned as 0.
        pd->Flags = (pd->Flags & ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE)) | (range ? PD_PAGENUMS : PD_ALLPAGES) |
                    (toFile ? PD_PRINTTOFILE : 0);
        pd->nFromPage = static_cast<WORD>(from);
        pd->nToPage = static_cast<WORD>(to);
        pd->nCopies = static_cast<WORD>(copies);
        EndDialog(dialog, IDOK);
        return TRUE;
    };
    if (Run(layout, setup ? u"Print Setup" : u"Print", pd->hwndOwner, ModalKind::Print, procedure) != IDOK) return FALSE;
    return finish();
}

BOOL AnswerPrintDialog(HWND dialog, WORD fromPage, WORD toPage, WORD copies, bool toFile) {
    if (!GetDlgItem(dialog, kPrintAllId)) return PressDialogButton(dialog, IDOK);  // the setup dialog
    // A click toggles the box, so it is sent only when the state differs from the one wanted.
    if ((IsDlgButtonChecked(dialog, kPrintToFileId) == BST_CHECKED) != toFile)
        SendMessage(GetDlgItem(dialog, kPrintToFileId), BM_CLICK, 0, 0);
    // Both pages 0 stands for all pages; any other pair selects the range.
    const bool range = fromPage != 0 || toPage != 0;
    const HWND button = GetDlgItem(dialog, range ? kPrintPagesId : kPrintAllId);
    // The Pages button is disabled under PD_NOPAGENUMS, so asking for a range then fails and OK is
    // not pressed.
    if (!button || !IsWindowEnabled(button)) return FALSE;
    SendMessage(button, BM_CLICK, 0, 0);
    if (range) {
        SetDlgItemInt(dialog, kPrintFromId, fromPage, FALSE);
        SetDlgItemInt(dialog, kPrintToId, toPage, FALSE);
    }
    SetDlgItemInt(dialog, kPrintCopiesId, copies, FALSE);
    return PressDialogButton(dialog, IDOK);
}

// Fonts.

BOOL ChooseFont(CHOOSEFONT* cf) {
    lastError = 0;
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONT) || !cf->lpLogFont) {
        // A null cf must be ruled out before its size is read. It reports CDERR_INITIALIZATION, as
        // does a missing lpLogFont.
        lastError = cf && cf->lStructSize != sizeof(CHOOSEFONT) ? CDERR_STRUCTSIZE : CDERR_INITIALIZATION;
        return FALSE;
    }
    // Supplies the starting values and later the base of the result, so fields without a control
    // here carry over unchanged.
    LOGFONTW initial = (cf->Flags & CF_INITTOLOGFONTSTRUCT) ? *cf->lpLogFont : FontRecord(GetStockFont(DEFAULT_GUI_FONT));
    Layout layout;
    layout.Add(u"Static", -1, u"&Font:", 0, 7, 40, 8);
    layout.Add(u"Edit", kFontFaceId, u"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 150);
    layout.NextRow();
    layout.Add(u"Static", -1, u"&Size:", 0, 7, 40, 8);
    layout.Add(u"Edit", kFontSizeId, u"", WS_TABSTOP | WS_BORDER, 50, 30);
    layout.NextRow();
    layout.Add(u"Button", kFontBoldId, u"&Bold", BS_AUTOCHECKBOX | WS_TABSTOP, 50, 60, 10);
    layout.Add(u"Button", kFontItalicId, u"&Italic", BS_AUTOCHECKBOX | WS_TABSTOP, 120, 60, 10);
    layout.NextRow();
    layout.Buttons();
    auto procedure = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            SetDlgItemText(dialog, kFontFaceId, initial.lfFaceName);
            // Negative and positive heights are treated alike. At 96 dots per inch a height of -16
            // shows as 12 points, and 13 as 10 after rounding.
            const LONG height = initial.lfHeight < 0 ? -initial.lfHeight : initial.lfHeight;
            SetDlgItemInt(dialog, kFontSizeId, static_cast<UINT>(MulDiv(height, 72, 96)), FALSE);
            CheckDlgButton(dialog, kFontBoldId, initial.lfWeight >= FW_BOLD ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(dialog, kFontItalicId, initial.lfItalic ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        if (Id(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if (Id(wParam) != IDOK) return FALSE;
        BOOL ok = FALSE;
        const UINT points = GetDlgItemInt(dialog, kFontSizeId, &ok, FALSE);
        const std::u16string face = GetWindowString(GetDlgItem(dialog, kFontFaceId));
        // A face name must be shorter than LF_FACESIZE to leave room for its terminator.
        if (!ok || points == 0 || points > 1638 || face.empty() || face.size() >= LF_FACESIZE) {
            MessageBox(dialog, u"Choose a font and a size from 1 to 1638 points.", u"Font", MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
        }
        LOGFONTW chosen = initial;
        // Clearing the whole array ends the shorter new name and leaves no tail of the old one.
        std::fill(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), u'\0');
        face.copy(chosen.lfFaceName, face.size());
        // The reverse of the conversion at the start: 12 points become -16, the negative sign
        // asking for character height rather than cell height. Width 0 lets the font mapper choose
        // a matching width.
        chosen.lfHeight = -MulDiv(static_cast<int>(points), 96, 72);
        chosen.lfWidth = 0;
        // Only two weights come back: a font that started at 900 is returned as FW_BOLD, and one
        // at 600 starts unchecked.
        chosen.lfWeight = IsDlgButtonChecked(dialog, kFontBoldId) == BST_CHECKED ? FW_BOLD : FW_NORMAL;
        chosen.lfItalic = IsDlgButtonChecked(dialog, kFontItalicId) == BST_CHECKED ? 1 : 0;
        *cf->lpLogFont = chosen;
        // Tenths of a point, so 12 points give 120.
        cf->iPointSize = static_cast<int>(points) * 10;
        EndDialog(dialog, IDOK);
        return TRUE;
    };
    return Run(layout, u"Font", cf->hwndOwner, ModalKind::Font, procedure) == IDOK ? TRUE : FALSE;
}

BOOL AnswerFontDialog(HWND dialog, std::u16string_view face, int points, bool bold, bool italic) {
    const std::u16string text(face);
    SetDlgItemText(dialog, kFontFaceId, text.c_str());
    SetDlgItemInt(dialog, kFontSizeId, static_cast<UINT>(points), TRUE);
    // Sets the state outright, so unlike a click it needs no look at the present one.
    CheckDlgButton(dialog, kFontBoldId, bold ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kFontItalicId, italic ? BST_CHECKED : BST_UNCHECKED);
    return PressDialogButton(dialog, IDOK);
}

// Folders.

std::u16string BrowseForFolder(const BROWSEINFO* info) {
    // A missing info gives the same empty string as a cancelled dialog.
    if (!info) return {};
    Layout layout;
    layout.Add(u"Static", -1, info->lpszTitle ? info->lpszTitle : u"Choose a folder:", SS_NOPREFIX, 7, 196, 8);
    layout.NextRow(12);
    layout.Add(u"Edit", kFolderPathId, u"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 196);
    layout.NextRow();
    layout.Buttons();
    std::u16string chosen;
    auto procedure = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        switch (message) {
            case WM_INITDIALOG:
                // Called once the edit field exists, so the callback can send BFFM_SETSELECTION
                // straight away to preset a folder.
                if (info->lpfn) info->lpfn(dialog, BFFM_INITIALIZED, 0, info->lParam);
                return TRUE;
            case BFFM_SETSELECTION: {
                const auto* path = reinterpret_cast<const char16_t*>(lParam);
                // A null path clears the field.
                SetDlgItemText(dialog, kFolderPathId, path ? path : u"");
                return TRUE;
            }
            case WM_COMMAND: {
                if (Id(wParam) == IDCANCEL) {
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                }
                if (Id(wParam) != IDOK) return FALSE;
                const std::u16string path = GetWindowString(GetDlgItem(dialog, kFolderPathId));
                std::error_code error;
                // A failed lookup counts as no folder, because the error_code form reports failure
                // as false instead of throwing.
                if (path.empty() || !std::filesystem::is_directory(NativePath(path), error)) {
                    MessageBox(dialog, (path + u"\nThe folder does not exist.").c_str(), u"Browse for Folder",
                               MB_OK | MB_ICONEXCLAMATION);
                    return TRUE;
                }
                // Returned as typed: unlike the file dialogs, a relative path is not made absolute
                // or normalised.
                chosen = path;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            default:
                return FALSE;
        }
    };
    return Run(layout, u"Browse for Folder", info->hwndOwner, ModalKind::Folder, procedure) == IDOK ? chosen
                                                                                                       : std::u16string();
}

// Reads the field as it stands, which may be text that OK has not yet checked.
std::u16string ShownFolder(HWND dialog) { return GetWindowString(GetDlgItem(dialog, kFolderPathId)); }

BOOL AnswerFolderDialog(HWND dialog, std::u16string_view path) {
    const std::u16string text(path);
    SetDlgItemText(dialog, kFolderPathId, text.c_str());
    return PressDialogButton(dialog, IDOK);
}

}  // namespace pennaro
