#include "platform/mfc/FrameworkStrings.h"

#include "platform/resources/Resources.h"

namespace pennaro {
namespace {

struct FrameworkText {
    UINT id;
    const char16_t* english;
    const char16_t* japanese;  // null: the English text
    const char16_t* spanish;
};

constexpr FrameworkText kTexts[] = {
    {AFX_IDS_IDLEMESSAGE, u"For Help, press F1", u"ヘルプを表示するには F1 キーを押してください", u"Para ir a Ayuda, presione F1"},
    {AFX_IDS_HELPMODEMESSAGE, u"Click what you want help about", u"ヘルプを表示する項目を選んでください",
     u"Seleccione un objeto sobre el que obtener Ayuda"},
    {AFX_IDS_OPENFILE, u"Open", u"開く", u"Abrir"},
    {AFX_IDS_SAVEFILE, u"Save As", u"名前を付けて保存", u"Guardar como"},
    {AFX_IDS_UNTITLED, u"Untitled", u"無題", u"Sin título"},
    {AFX_IDS_SAVEFILECOPY, u"Save As", u"名前を付けて保存", u"Guardar como"},
    {AFX_IDS_ALLFILTER, u"All Files (*.*)", u"すべてのファイル (*.*)", u"Todos los archivos (*.*)"},
    {AFX_IDS_PRINTONPORT, u"on %1", u"%1 を使用", u"en %1"},
    {AFX_IDS_PRINTTOFILE, u"to %1", u"%1 へ", u"a %1"},
    {AFX_IDS_PRINTPAGENUM, u"Page %u", u"%u ページ", u"Página %u"},
    {AFX_IDS_PRINTFILTER, u"Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||",
     u"プリンタ ファイル (*.prn)|*.prn|すべてのファイル (*.*)|*.*||",
     u"Archivos de impresora (*.prn)|*.prn|Todos los archivos (*.*)|*.*||"},
    {AFX_IDS_PRINTCAPTION, u"Print to File", u"ファイルへ出力", u"Imprimir a archivo"},
    {AFX_IDS_PRINTDEFAULTEXT, u"prn", nullptr, nullptr},
    {AFX_IDS_PRINTDEFAULT, u"Output.prn", nullptr, nullptr},
    {AFX_IDS_PREVIEWPAGEDESC, u"Page %u\nPages %u-%u\n", u"%u ページ\n%u-%u ページ\n", u"Página %u\nPáginas %u-%u\n"},
    {AFX_IDS_ONEPAGE, u"&One Page", u"１頁表示(&O)", u"&Una página"},
    {AFX_IDS_TWOPAGE, u"&Two Page", u"２頁表示(&T)", u"&Dos páginas"},
    {AFX_IDS_PRINTING, u"Printing", u"印刷中", u"Imprimiendo"},
    {ID_INDICATOR_EXT, u"EXT", nullptr, nullptr},
    {ID_INDICATOR_CAPS, u"CAP", nullptr, nullptr},
    {ID_INDICATOR_NUM, u"NUM", nullptr, nullptr},
    {ID_INDICATOR_SCRL, u"SCRL", nullptr, nullptr},
    {ID_INDICATOR_OVR, u"OVR", nullptr, nullptr},
    {ID_INDICATOR_REC, u"REC", nullptr, nullptr},
    {ID_INDICATOR_KANA, u"KANA", u"カナ", nullptr},
    {AFX_IDP_NO_ERROR_AVAILABLE, u"There is no message for this error.", u"エラー メッセージはありません。",
     u"No hay ningún mensaje de error."},
    {AFX_IDP_ASK_TO_SAVE, u"Save changes to %1?", u"%1 への変更を保存しますか?", u"¿Desea guardar los cambios en %1?"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, u"Failed to open document.", u"ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。",
     u"No se pudo abrir el documento."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, u"Failed to save document.", u"ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。",
     u"No se pudo guardar el documento."},
    {AFX_IDP_ASK_TO_DISCARD, u"Throw away the changes to %1?", u"%1 への変更を破棄しますか?",
     u"¿Desea descartar los cambios en %1?"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, u"A new document could not be made.", u"新しいドキュメントを作成できませんでした。",
     u"No se pudo crear un documento vacío."},
    {AFX_IDP_FILE_TOO_LARGE, u"The file is too large to open.", u"ファイルが大きすぎて開けません。",
     u"El archivo es demasiado grande para abrirlo."},
    {AFX_IDP_FAILED_TO_START_PRINT, u"Could not start print job.", u"印刷を開始できませんでした。",
     u"No se pudo iniciar el trabajo de impresión."},
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, u"Help could not be opened.", u"ヘルプを起動できませんでした。",
     u"No se pudo abrir la Ayuda."},
    {AFX_IDP_INTERNAL_FAILURE, u"The program met an internal error.", u"アプリケーションの内部エラーです。",
     u"Error interno de la aplicación."},
    {AFX_IDP_COMMAND_FAILURE, u"Command failed.", u"コマンドを実行できませんでした。", u"El comando no se pudo ejecutar."},
    {AFX_IDP_FAILED_MEMORY_ALLOC, u"There is not enough memory for this.", u"メモリが不足しています。",
     u"No hay memoria suficiente para la operación."},
    {AFX_IDP_SERVER_BUSY, u"The other program is busy. Retry to wait for it, Cancel to give the request up.",
     u"他のプログラムが処理中です。待つときは [再試行]、やめるときは [キャンセル] を押してください。",
     u"El otro programa está ocupado. Reintentar para esperarlo, Cancelar para abandonar la petición."},
    {AFX_IDP_SERVER_NOT_RESPONDING, u"The other program does not respond. Retry to wait for it, Cancel to give the request up.",
     u"他のプログラムが応答しません。待つときは [再試行]、やめるときは [キャンセル] を押してください。",
     u"El otro programa no responde. Reintentar para esperarlo, Cancelar para abandonar la petición."},
    {AFX_IDP_PARSE_INT, u"Enter a whole number.", u"整数を入力してください。", u"Escriba un número entero."},
    {AFX_IDP_PARSE_REAL, u"Enter a number.", u"数値を入力してください。", u"Escriba un número."},
    {AFX_IDP_PARSE_INT_RANGE, u"Enter a whole number from %1 to %2.", u"%1 から %2 までの整数を入力してください。",
     u"Escriba un número entero entre %1 y %2."},
    {AFX_IDP_PARSE_REAL_RANGE, u"Enter a number from %1 to %2.", u"%1 から %2 までの数値を入力してください。",
     u"Escriba un número entre %1 y %2."},
    {AFX_IDP_PARSE_STRING_SIZE, u"Enter at most %1 characters.", u"%1 文字以内で入力してください。",
     u"Escriba %1 caracteres como máximo."},
    {AFX_IDP_PARSE_RADIO_BUTTON, u"Choose one of the buttons.", u"ボタンを選んでください。", u"Seleccione un botón."},
    {AFX_IDP_FAILED_INVALID_FORMAT, u"Unexpected file format.", u"ファイルの形式が正しくありません。",
     u"Formato de archivo inesperado."},
    {AFX_IDP_FAILED_INVALID_PATH,
     u"%1\nCannot find this file.\nPlease verify that the correct path and file name are given.",
     u"%1\nファイルが見つかりません。\nパスとファイル名が正しいか確認してください。",
     u"%1\nNo se encuentra el archivo.\nCompruebe que la ruta y el nombre del archivo son correctos."},
    {AFX_IDP_FAILED_DISK_FULL, u"Destination disk drive is full.", u"保存先のディスクがいっぱいです。",
     u"El disco de destino está lleno."},
    {AFX_IDP_FAILED_ACCESS_READ, u"Unable to read from %1, it is opened by someone else.",
     u"%1 は他で開かれているため読み込めません。", u"No se puede leer %1; otro lo tiene abierto."},
    {AFX_IDP_FAILED_ACCESS_WRITE, u"Unable to write to %1, it is read-only or opened by someone else.",
     u"%1 は読み取り専用か他で開かれているため書き込めません。",
     u"No se puede escribir en %1; es de solo lectura u otro lo tiene abierto."},
    {AFX_IDP_FAILED_IO_ERROR_READ, u"Reading %1 failed.",
     u"%1 の読み込み中に予期しないエラーが発生しました。", u"Error inesperado al leer %1."},
    {AFX_IDP_FAILED_IO_ERROR_WRITE, u"Writing %1 failed.",
     u"%1 の書き込み中に予期しないエラーが発生しました。", u"Error inesperado al escribir %1."},
    {AFX_IDP_FILE_NONE, u"No error occurred.", u"エラーはありません。", u"No se produjo ningún error."},
    {AFX_IDP_FILE_GENERIC, u"%1 could not be used (unknown error).", u"%1 へのアクセス中に不明なエラーが発生しました。",
     u"Error desconocido al acceder a %1."},
    {AFX_IDP_FILE_NOT_FOUND, u"%1 was not found.", u"%1 が見つかりません。", u"No se encontró %1."},
    {AFX_IDP_FILE_BAD_PATH, u"%1 contains an invalid path.", u"%1 のパスが正しくありません。",
     u"%1 contiene una ruta no válida."},
    {AFX_IDP_FILE_TOO_MANY_OPEN, u"%1 could not be opened: too many files are open.",
     u"開いているファイルが多すぎるため %1 を開けません。", u"No se pudo abrir %1: hay demasiados archivos abiertos."},
    {AFX_IDP_FILE_ACCESS_DENIED, u"Access to %1 was denied.", u"%1 へのアクセスが拒否されました。",
     u"Se denegó el acceso a %1."},
    {AFX_IDP_FILE_INVALID_FILE, u"%1 is not open.", u"%1 のファイル ハンドルが正しくありません。",
     u"El identificador de archivo de %1 no es válido."},
    {AFX_IDP_FILE_REMOVE_CURRENT, u"%1 is the current folder and cannot be removed.",
     u"%1 は現在のフォルダなので削除できません。", u"No se pudo quitar %1: es la carpeta actual."},
    {AFX_IDP_FILE_DIR_FULL, u"%1 could not be made: its folder is full.",
     u"フォルダがいっぱいのため %1 を作成できません。", u"No se pudo crear %1: la carpeta está llena."},
    {AFX_IDP_FILE_BAD_SEEK, u"%1 could not be positioned.", u"%1 のシークに失敗しました。", u"Falló el desplazamiento en %1"},
    {AFX_IDP_FILE_HARD_IO, u"The device reported an error while %1 was used.",
     u"%1 へのアクセス中にハードウェアの入出力エラーが発生しました。", u"Error de E/S de hardware al acceder a %1."},
    {AFX_IDP_FILE_SHARING, u"%1 is in use by another program.", u"%1 へのアクセス中に共有違反が発生しました。",
     u"Infracción de uso compartido al acceder a %1."},
    {AFX_IDP_FILE_LOCKING, u"Part of %1 is locked by another program.", u"%1 へのアクセス中にロック違反が発生しました。",
     u"Infracción de bloqueo al acceder a %1."},
    {AFX_IDP_FILE_DISKFULL, u"The disk filled up while %1 was written.", u"%1 へのアクセス中にディスクがいっぱいになりました。",
     u"Disco lleno al acceder a %1."},
    {AFX_IDP_FILE_EOF, u"Reading went past the end of %1.", u"%1 の終わりを越えて読もうとしました。",
     u"Se intentó leer %1 más allá de su final."},
    {AFX_IDP_ARCH_NONE, u"No error occurred.", u"エラーはありません。", u"No se produjo ningún error."},
    {AFX_IDP_ARCH_GENERIC, u"%1 could not be used (unknown error).", u"%1 へのアクセス中に不明なエラーが発生しました。",
     u"Error desconocido al acceder a %1."},
    {AFX_IDP_ARCH_READONLY, u"%1 is open for reading only.", u"読み込み用の %1 に書き込もうとしました。",
     u"Se intentó escribir en %1, abierto para lectura."},
    {AFX_IDP_ARCH_ENDOFFILE, u"Reading went past the end of %1.", u"%1 の終わりを越えて読もうとしました。",
     u"Se intentó leer %1 más allá de su final."},
    {AFX_IDP_ARCH_WRITEONLY, u"%1 is open for writing only.", u"書き込み用の %1 から読もうとしました。",
     u"Se intentó leer de %1, abierto para escritura."},
    {AFX_IDP_ARCH_BADINDEX, u"%1 has a bad format.", u"%1 の形式が正しくありません。", u"%1 tiene un formato incorrecto."},
    {AFX_IDP_ARCH_BADCLASS, u"%1 holds an object of an unexpected kind.", u"%1 に予期しないオブジェクトがあります。",
     u"%1 contiene un objeto inesperado."},
    {AFX_IDP_ARCH_BADSCHEMA, u"%1 was written by another version.", u"%1 のスキーマが正しくありません。",
     u"%1 contiene un esquema incorrecto."},
};

}  // namespace

const char16_t* AfxFrameworkStringW(UINT id) {
    for (const FrameworkText& text : kTexts) {
        if (text.id != id) continue;
        switch (PRIMARYLANGID(GetThreadUILanguage())) {
            case LANG_JAPANESE: return text.japanese ? text.japanese : text.english;
            case LANG_SPANISH: return text.spanish ? text.spanish : text.english;
            default: return text.english;
        }
    }
    return nullptr;
}

CString AfxFrameworkString(UINT id) {
    const char16_t* text = AfxFrameworkStringW(id);
    return text ? CString(text) : CString();
}

}  // namespace pennaro
