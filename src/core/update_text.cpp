/*
 * Picks one of the update client's texts by scanning a constant table for the current language
 * code. The scan starts with the last row as its answer and replaces it when a code matches, so
 * there is always a row to read from. The returned views point at string literals and stay valid
 * for the whole run.
 */
#include "core/update_text.h"

#include <array>

#include "core/language.h"

namespace vornetta {
namespace {

struct UpdateTextRow {
    std::wstring_view language;  // empty on the last row, which every other code gets
    // In the order of TUpdateTextKind, whose value is the index: utYes is 2 and reads the third
    // text. Reordering the enum or a row alone shows wrong words without a compile error.
    std::array<std::wstring_view, 4> texts;
};

// Each question has three paragraphs, separated by two carriage returns.
constexpr std::array<UpdateTextRow, 8> kRows{{
    {L"ko", {L"업데이트 정보가 있습니다.\r\r안정적으로 사용하기 위해 업데이트를 하시길 권장합니다.\r\r다운로드 받으시겠습니까?",
          L"업데이트 가능",
          L"예",
          L"아니오"}},
    {L"ja", {L"このプログラムがアップデートされました。\r\r安定的に使用するために新しくダウンロード·実行することをお勧めします。\r\rダウンロードしますか。",
          L"アップデート可",
          L"はい",
          L"いいえ"}},
    {L"zh", {L"该程序已更新。\r\r建议下载并执行新程序以稳定使用。\r\r您要下载吗？",
          L"可更新",
          L"是",
          L"否"}},
    {L"de", {L"Dieses Programm ist aktualisiert worden.\r\rEs wird empfohlen, es herunterzuladen und neu auszuführen, um es stabil zu verwenden.\r\rMöchten Sie es herunterladen?",
          L"Update möglich",
          L"Ja",
          L"Nein"}},
    {L"ru", {L"Данная программа была обновлена.\r\rРекомендуется скачать и выполнить новое для стабильного использования.\r\rВы хотите загрузить ее?",
          L"Обновление",
          L"Да",
          L"Нет"}},
    {L"it", {L"È disponibile una nuova versione del programma.\r\rTi suggeriamo di scaricare ed aggiornare il programma.\r\rVuoi scaricare la nuova versione del programma?",
          L"Aggiornabile",
          L"Sì",
          L"No"}},
    {L"fr", {L"Ce programme a été mis à jour.\r\rIl est recommandé de télécharger et d'exécuter la nouvelle version pour une utilisation stable.\r\rVoulez-vous le télécharger?",
          L"Maj dispo",
          L"Oui",
          L"Non"}},
    {L"", {L"This program has been updated.\r\rIt is recommended to download and execute new for stable use.\r\rDo you want to download it?",
          L"Update available",
          L"Yes",
          L"No"}},
}};

}  // namespace

std::wstring_view UpdateText(TUpdateTextKind kind)
{
    const std::wstring& language = CurrentLanguage();
    const UpdateTextRow* row = &kRows.back();
    for (const auto& candidate : kRows) {
        // "de" stops at the fourth row; "en" matches none and keeps the English row set above.
        if (!candidate.language.empty() && candidate.language == language) {
            row = &candidate;
            break;
        }
    }
    return row->texts[static_cast<std::size_t>(kind)];
}

}  // namespace vornetta
