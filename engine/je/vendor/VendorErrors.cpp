#include "engine/je/vendor/VendorErrors.h"

#include <map>
#include <string_view>

#include "platform/text/CodePage.h"

namespace pennaro::je {

namespace {

struct ErrorText {
    int code;
    std::string_view utf8;
};

constexpr ErrorText kErrorTexts[] = {
    {kVendorSuccess, "正常に終了しました。"},
    {kDictionaryExists, "同じ名前のユーザー辞書が既にあります。"},
    {kMemoryExists, "同じ名前の事例文ファイルが既にあります。"},
    {kVendorInternalError, "翻訳ライブラリの内部エラーです。"},
    {kLibraryNotInitialized, "翻訳ライブラリが初期化されていません。"},
    {kBadSettingsRecord, "初期化の設定が正しくありません。"},
    {kJePathMissing, "レジストリに JEPATH が設定されていません。"},
    {kJePathFolderMissing, "JEPATH のフォルダが見つかりません。"},
    {kSystemDataFileMissing, "システムデータファイル jeuser.master が JEPATH のフォルダにありません。"},
    {kUserFolderMissing, "ユーザー辞書のフォルダ JEPATH_USER が設定されていません。"},
    {kNoSuchContext, "指定されたコンテキストはありません。"},
    {kUnsupportedContext, "コンテキスト番号は 1 だけが使えます。"},
    {kUnknownEnvironmentName, "環境設定の名前が正しくありません。"},
    {kEnvironmentValueNotAllowed, "環境設定の値が正しくありません。"},
    {kDictionaryNotFound, "指定された辞書が見つかりません。"},
    {kTooManyDictionaries, "同時に使える辞書の数を超えています。"},
    {kMemoryNotFound, "指定された事例文ファイルが見つかりません。"},
    {kBadDictionaryName, "辞書の名前が正しくありません。"},
    {kBadFileMagic, "辞書ファイルの形式が正しくありません。"},
    {kSystemDictionaryUnusable, "システム辞書がないか、壊れています。"},
    {kClauseRulesUnusable, "翻訳規則ファイルがないか、壊れています。"},
    {kNewerFileVersion, "辞書ファイルのバージョンがこのライブラリより新しいため開けません。"},
    {kFileUnreadable, "辞書ファイルを読み込めません。"},
    {kFileNotCreated, "ファイルを作成できません。"},
    {kNotAvailableYet, "この機能はまだ使えません。"},
    {kNotSupported, "この機能はサポートされていません。"},
    {kInvalidArgument, "引数が正しくありません。"},
    {kEntryTextInvalid, "辞書項目の形式が正しくありません。"},
    {kEntryDelimiterInField, "見出し語、品詞または属性名に区切り文字が含まれています。"},
    {kEntryNotInDictionary, "指定された項目はユーザー辞書にありません。"},
    {kEntryAlreadyInDictionary, "同じ項目がユーザー辞書に既にあります。"},
    {kUserDictionaryDamaged, "ユーザー辞書ファイルが壊れています。"},
    {kMemoryPairNotInMemory, "指定された事例は事例文ファイルにありません。"},
    {kMemoryDamaged, "事例文ファイルが壊れています。"},
    {kNoMemoryImport, "事例文の読み込みが開始されていません。"},
};

constexpr std::string_view kUnknownCodeText = "不明なエラーコードです。";

std::string ToCp932(std::string_view utf8) {
    const auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    return wide ? EncodeCodePage(*wide, kCodePageShiftJis).value_or(std::string()) : std::string();
}

struct MessageTable {
    std::map<int, std::string> texts;
    std::string unknown;
    MessageTable() : unknown(ToCp932(kUnknownCodeText)) {
        for (const ErrorText& entry : kErrorTexts) texts.emplace(entry.code, ToCp932(entry.utf8));
    }
};

}  // namespace

const std::string& VendorErrorMessage(int code) {
    static const MessageTable table;
    const auto found = table.texts.find(code);
    return found == table.texts.end() ? table.unknown : found->second;
}

}  // namespace pennaro::je
