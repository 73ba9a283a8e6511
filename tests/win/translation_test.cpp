/*
 * Tests the phrase table that the program carries as a resource, and the choice of the user's
 * language. The table is compared cell by cell with kShippedCells, its raw bytes are checked for
 * their line ends, and Translate is run over it between all the languages. A further test scans
 * the program's own sources with WideLiterals and HasHangul, so that a Korean text added to the
 * code without a block in the table fails here. Two of the later tests work on the state that
 * LoadTranslation keeps, and set or load it before they read it.
 */
#include "win/translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/text_lines.h"
#include "resource_module.h"

namespace vornetta {
namespace {

// The order is part of the table's layout: kCodes[i] is the code of line i in a block and of cell
// i in a row of kShippedCells. Reordering it, or adding a language, means changing the rows, the
// resource and the block length of 9 used below, which is eight languages and an empty line.
constexpr std::array<std::wstring_view, 8> kCodes{L"ko", L"en", L"ja", L"zh", L"ru", L"it", L"fr", L"ar"};

// The phrase table the program ships, one row per block, in the order of kCodes.
const std::wstring_view kShippedCells[][8] = {
    {L"처음화면", L"Home", L"ホーム", L"主页", L"Главная", L"Home", L"Accueil", L"الرئيسية"},
    {L"Vornetta", L"Vornetta", L"Vornetta", L"Vornetta", L"Vornetta", L"Vornetta", L"Vornetta", L"Vornetta"},
    {L"사용함", L"Enable", L"有効化", L"启用", L"Включить", L"Abilita", L"Activer", L"تفعيل"},
    {L"사용안함", L"Disable", L"無効化", L"禁用", L"Отключить", L"Disabilita", L"Désactiver", L"تعطيل"},
    {L"프로그램 이름", L"Program", L"プログラム", L"程序", L"Программа", L"Programma", L"Programme", L"برنامج"},
    {L"출처", L"Loc", L"場所", L"位", L"Мест", L"Pos", L"Loc", L"موقع"},
    {L"파일 저장", L"Save", L"ファイル保存", L"文件保存", L"Сохранить файл", L"Salva file", L"Enregistrer fichier", L"حفظ الملف"},
    {L"텍스트 파일", L"Text", L"テキストファイル", L"文本文件", L"Текстовый файл", L"File di testo", L"Fichier texte", L"ملف نصي"},
    {L"모든 파일", L"All", L"すべてのファイル", L"所有文件", L"Все файлы", L"Tutti i file", L"Tous les fichiers", L"جميع الملفات"},
    {L"전체목록", L"All Programs", L"全プログラム", L"所有程序", L"Все программы", L"Tutti i programmi", L"Tous les programmes", L"جميع البرامج"},
    {L"리소스 로드 실패:", L"Resource load failed:", L"リソースの読み込みに失敗:", L"资源加载失败:", L"Ошибка загрузки ресурса:", L"Caricamento risorsa fallito:", L"Échec du chargement de la ressource:", L"فشل تحميل المورد:"},
    {L"%1 이후 새로 추가됨", L"New since %1", L"%1 以降に追加", L"%1 以来新增", L"Новое с %1", L"Nuovo dal %1", L"Nouveau depuis le %1", L"جديد منذ %1"},
    {L"파일 위치 열기", L"Open file location", L"ファイルの場所を開く", L"打开文件位置", L"Открыть расположение файла", L"Apri percorso file", L"Ouvrir l'emplacement du fichier", L"فتح موقع الملف"},
    {L"레지스트리 편집기에서 열기", L"Open in Registry Editor", L"レジストリ エディターで開く", L"在注册表编辑器中打开", L"Открыть в редакторе реестра", L"Apri nell'Editor del Registro di sistema", L"Ouvrir dans l'Éditeur du Registre", L"فتح في محرر التسجيل"},
    {L"서비스 열기", L"Open Services", L"サービスを開く", L"打开服务", L"Открыть службы", L"Apri Servizi", L"Ouvrir les services", L"فتح الخدمات"},
    {L"작업 스케줄러 열기", L"Open Task Scheduler", L"タスク スケジューラを開く", L"打开任务计划程序", L"Открыть планировщик заданий", L"Apri Utilità di pianificazione", L"Ouvrir le Planificateur de tâches", L"فتح برنامج جدولة المهام"},
    {L"복사", L"Copy", L"コピー", L"复制", L"Копировать", L"Copia", L"Copier", L"نسخ"},
    {L"서명자: %1", L"Signed by %1", L"署名者: %1", L"签名者: %1", L"Подписано: %1", L"Firmato da %1", L"Signé par %1", L"موقّع من %1"},
    {L"서명되지 않음", L"Not signed", L"署名なし", L"未签名", L"Не подписано", L"Non firmato", L"Non signé", L"غير موقّع"},
    {L"서명이 유효하지 않음", L"Signature not valid", L"署名が無効です", L"签名无效", L"Подпись недействительна", L"Firma non valida", L"Signature non valide", L"التوقيع غير صالح"},
    {L"파일을 찾을 수 없음", L"File not found", L"ファイルが見つかりません", L"找不到文件", L"Файл не найден", L"File non trovato", L"Fichier introuvable", L"الملف غير موجود"},
    {L"다음 로그인 때 한 번 실행됨", L"Runs once at the next sign-in", L"次回のサインイン時に一度だけ実行されます", L"在下次登录时运行一次", L"Запускается один раз при следующем входе", L"Viene eseguito una volta al prossimo accesso", L"S'exécute une fois à la prochaine connexion", L"يعمل مرة واحدة عند تسجيل الدخول التالي"},
    {L"정책으로 설정됨", L"Set by policy", L"ポリシーで設定", L"由策略设置", L"Задано политикой", L"Impostato da criterio", L"Défini par une stratégie", L"معيّن بواسطة نهج"},
    {L"Windows 로그인을 대체하거나 추가함", L"Replaces or adds to the Windows sign-in", L"Windows のサインインを置き換えるか追加します", L"替换或添加到 Windows 登录", L"Заменяет или дополняет вход в Windows", L"Sostituisce o integra l'accesso a Windows", L"Remplace ou complète la connexion à Windows", L"يستبدل تسجيل الدخول إلى Windows أو يضيف إليه"},
    {L"시작 앱 설정 열기", L"Open Startup apps settings", L"スタートアップ アプリの設定を開く", L"打开启动应用设置", L"Открыть параметры автозагрузки приложений", L"Apri impostazioni app di avvio", L"Ouvrir les paramètres des applications de démarrage", L"فتح إعدادات تطبيقات بدء التشغيل"},
    {L"온라인에서 검색", L"Search online", L"オンラインで検索", L"在线搜索", L"Искать в Интернете", L"Cerca online", L"Rechercher en ligne", L"البحث عبر الإنترنت"},
    {L"Vornetta 정보", L"About Vornetta", L"Vornetta について", L"关于 Vornetta", L"О программе Vornetta", L"Informazioni su Vornetta", L"À propos de Vornetta", L"حول Vornetta"},
    {L"버전 %1", L"Version %1", L"バージョン %1", L"版本 %1", L"Версия %1", L"Versione %1", L"Version %1", L"الإصدار %1"},
    {L"라이선스: MIT", L"Licence: MIT", L"ライセンス: MIT", L"许可证: MIT", L"Лицензия: MIT", L"Licenza: MIT", L"Licence : MIT", L"الترخيص: MIT"},
    {L"타사 고지", L"Third-party notices", L"サードパーティの通知", L"第三方声明", L"Уведомления о сторонних компонентах", L"Avvisi di terze parti", L"Avis de tiers", L"إشعارات الجهات الخارجية"},
    {L"웹 서비스: %1", L"Web service: %1", L"Web サービス: %1", L"Web 服务: %1", L"Веб-служба: %1", L"Servizio web: %1", L"Service web : %1", L"خدمة الويب: %1"},
    {L"웹 서비스 없음", L"No web service", L"Web サービスなし", L"无 Web 服务", L"Нет веб-службы", L"Nessun servizio web", L"Aucun service web", L"لا توجد خدمة ويب"},
    {L"확인", L"OK", L"OK", L"确定", L"ОК", L"OK", L"OK", L"موافق"},
    {L"실행 취소", L"Undo", L"元に戻す", L"撤销", L"Отменить", L"Annulla", L"Annuler", L"تراجع"},
    {L"실행 취소: %1", L"Undo: %1", L"元に戻す: %1", L"撤销: %1", L"Отменить: %1", L"Annulla: %1", L"Annuler : %1", L"تراجع: %1"},
    {L"켬", L"on", L"オン", L"开", L"вкл.", L"attivo", L"activé", L"تشغيل"},
    {L"끔", L"off", L"オフ", L"关", L"выкл.", L"disattivo", L"désactivé", L"إيقاف"},
    {L"최근 변경 내용…", L"Recent changes…", L"最近の変更…", L"最近的更改…", L"Последние изменения…", L"Modifiche recenti…", L"Modifications récentes…", L"التغييرات الأخيرة…"},
    {L"최근 변경 내용", L"Recent changes", L"最近の変更", L"最近的更改", L"Последние изменения", L"Modifiche recenti", L"Modifications récentes", L"التغييرات الأخيرة"},
    {L"시간", L"Time", L"時刻", L"时间", L"Время", L"Ora", L"Heure", L"الوقت"},
    {L"변경", L"Change", L"変更", L"更改", L"Изменение", L"Modifica", L"Modification", L"التغيير"},
    {L"사용한 도구", L"Made with", L"使用したツール", L"使用的工具", L"Чем", L"Tramite", L"Via", L"بواسطة"},
    {L"되돌리기", L"Switch back", L"切り替えを戻す", L"切换回去", L"Вернуть", L"Ripristina", L"Rétablir", L"إرجاع"},
    {L"닫기", L"Close", L"閉じる", L"关闭", L"Закрыть", L"Chiudi", L"Fermer", L"إغلاق"},
    {L"시작 영향: %1", L"Startup impact: %1", L"スタートアップへの影響: %1", L"启动影响: %1", L"Влияние на запуск: %1", L"Impatto sull'avvio: %1", L"Impact sur le démarrage : %1", L"التأثير على بدء التشغيل: %1"},
    {L"높음", L"High", L"高", L"高", L"Высокое", L"Alto", L"Élevé", L"مرتفع"},
    {L"보통", L"Medium", L"中", L"中", L"Среднее", L"Medio", L"Moyen", L"متوسط"},
    {L"낮음", L"Low", L"低", L"低", L"Низкое", L"Basso", L"Faible", L"منخفض"},
    {L"측정되지 않음", L"Not measured", L"測定されていません", L"未测量", L"Не измерено", L"Non misurato", L"Non mesuré", L"غير مقاس"},
    {L"없음", L"None", L"なし", L"无", L"Нет", L"Nessuno", L"Aucun", L"لا شيء"},
    {L"%1 (마지막 로그인 때 CPU %2, 디스크 %3)", L"%1 (CPU %2, disk %3 at the last sign-in)", L"%1 (前回のサインイン時 CPU %2、ディスク %3)", L"%1 (上次登录时 CPU %2，磁盘 %3)", L"%1 (ЦП %2, диск %3 при последнем входе)", L"%1 (CPU %2, disco %3 all'ultimo accesso)", L"%1 (processeur %2, disque %3 à la dernière connexion)", L"%1 (المعالج %2، القرص %3 عند آخر تسجيل دخول)"},
    {L"시작 영향순 정렬", L"Sort by startup impact", L"スタートアップへの影響で並べ替え", L"按启动影响排序", L"Сортировать по влиянию на запуск", L"Ordina per impatto sull'avvio", L"Trier par impact sur le démarrage", L"الفرز حسب التأثير على بدء التشغيل"},
    {L"실행 취소: 기록을 읽을 수 없음", L"Undo: the history cannot be read", L"元に戻す: 履歴を読み取れません", L"撤销: 无法读取历史记录", L"Отменить: не удаётся прочитать историю", L"Annulla: impossibile leggere la cronologia", L"Annuler : impossible de lire l'historique", L"تراجع: تعذرت قراءة السجل"},
    {L"나중에 시작", L"Start later", L"後で開始", L"稍后启动", L"Запускать позже", L"Avvia più tardi", L"Démarrer plus tard", L"البدء لاحقًا"},
    {L"30초", L"30 seconds", L"30 秒", L"30 秒", L"30 секунд", L"30 secondi", L"30 secondes", L"30 ثانية"},
    {L"1분", L"1 minute", L"1 分", L"1 分钟", L"1 минута", L"1 minuto", L"1 minute", L"دقيقة واحدة"},
    {L"2분", L"2 minutes", L"2 分", L"2 分钟", L"2 минуты", L"2 minuti", L"2 minutes", L"دقيقتان"},
    {L"5분", L"5 minutes", L"5 分", L"5 分钟", L"5 минут", L"5 minuti", L"5 minutes", L"5 دقائق"},
    {L"로그인 시 시작", L"Start at sign-in", L"サインイン時に開始", L"登录时启动", L"Запускать при входе", L"Avvia all'accesso", L"Démarrer à la connexion", L"البدء عند تسجيل الدخول"},
    {L"나중에 시작: %1", L"Start later: %1", L"後で開始: %1", L"稍后启动: %1", L"Запускать позже: %1", L"Avvia più tardi: %1", L"Démarrer plus tard : %1", L"البدء لاحقًا: %1"},
    {L"패키지 앱에는 지연이 없음", L"packaged apps have no delay", L"パッケージ アプリには遅延がありません", L"打包应用没有延迟", L"у упакованных приложений нет задержки", L"le app in pacchetto non hanno ritardo", L"les applications empaquetées n'ont pas de délai", L"لا يوجد تأخير للتطبيقات المحزمة"},
    {L"항목이 꺼져 있음", L"the entry is off", L"この項目はオフです", L"该项已关闭", L"элемент выключен", L"la voce è disattivata", L"l'entrée est désactivée", L"العنصر متوقف"},
    {L"표시만 되는 위치임", L"this place is only shown", L"この場所は表示のみです", L"此位置仅供显示", L"это место только показывается", L"questa posizione è solo mostrata", L"cet emplacement est seulement affiché", L"هذا الموضع للعرض فقط"},
    {L"서비스가 자동으로 시작하지 않음", L"the service does not start automatically", L"このサービスは自動で開始しません", L"该服务不会自动启动", L"служба не запускается автоматически", L"il servizio non si avvia automaticamente", L"le service ne démarre pas automatiquement", L"الخدمة لا تبدأ تلقائيًا"},
    {L"작업이 로그인이나 부팅 때 시작하지 않음", L"the task starts neither at sign-in nor at boot", L"このタスクはサインイン時にも起動時にも開始しません", L"该任务既不在登录时也不在开机时启动", L"задача не запускается ни при входе, ни при загрузке", L"l'attività non si avvia né all'accesso né all'avvio del sistema", L"la tâche ne démarre ni à la connexion ni au démarrage du système", L"المهمة لا تبدأ عند تسجيل الدخول ولا عند الإقلاع"},
    {L"Windows 10 이상 필요", L"needs Windows 10 or later", L"Windows 10 以降が必要です", L"需要 Windows 10 或更高版本", L"нужна Windows 10 или новее", L"richiede Windows 10 o successivo", L"nécessite Windows 10 ou ultérieur", L"يتطلب Windows 10 أو أحدث"},
    {L"%1 (자동 시작 서비스 다음)", L"%1 (after the automatic services)", L"%1 (自動開始サービスの後)", L"%1（在自动启动的服务之后）", L"%1 (после автоматических служб)", L"%1 (dopo i servizi automatici)", L"%1 (après les services automatiques)", L"%1 (بعد الخدمات التلقائية)"},
    {L"%1초", L"%1 s", L"%1 秒", L"%1 秒", L"%1 с", L"%1 s", L"%1 s", L"%1 ث"},
    {L"%1분", L"%1 min", L"%1 分", L"%1 分钟", L"%1 мин", L"%1 min", L"%1 min", L"%1 د"},
    {L"%1시간", L"%1 h", L"%1 時間", L"%1 小时", L"%1 ч", L"%1 h", L"%1 h", L"%1 س"},
    {L"로그인 %1 후에 시작", L"Starts %1 after sign-in", L"サインインの %1 後に開始", L"登录 %1 后启动", L"Запускается через %1 после входа", L"Si avvia %1 dopo l'accesso", L"Démarre %1 après la connexion", L"يبدأ بعد %1 من تسجيل الدخول"},
    {L"자동 시작 서비스 다음에 시작", L"Starts after the automatic services", L"自動開始サービスの後に開始", L"在自动启动的服务之后启动", L"Запускается после автоматических служб", L"Si avvia dopo i servizi automatici", L"Démarre après les services automatiques", L"يبدأ بعد الخدمات التلقائية"},
    {L"두 번 시작됨: 로그인 때와 %1 후", L"Starts twice: at sign-in and %1 later", L"2 回開始されます: サインイン時と %1 後", L"会启动两次：登录时和 %1 后", L"Запускается дважды: при входе и через %1", L"Si avvia due volte: all'accesso e %1 dopo", L"Démarre deux fois : à la connexion et %1 plus tard", L"يبدأ مرتين: عند تسجيل الدخول وبعد %1"},
    {L"한 번만 시작하려면 나중에 시작에서 지연이나 로그인 시 시작을 고르세요", L"To start it once, choose a delay or Start at sign-in under Start later", L"1 回だけ開始するには、[後で開始] で遅延か [サインイン時に開始] を選んでください", L"若只想启动一次，请在“稍后启动”中选择延迟或“登录时启动”", L"Чтобы запускать один раз, выберите задержку или «Запускать при входе» в меню «Запускать позже»", L"Per avviarlo una volta sola, scegli un ritardo o «Avvia all'accesso» in «Avvia più tardi»", L"Pour le démarrer une seule fois, choisissez un délai ou « Démarrer à la connexion » sous « Démarrer plus tard »", L"لبدئه مرة واحدة، اختر تأخيرًا أو «البدء عند تسجيل الدخول» من «البدء لاحقًا»"},
    {L"%1 후", L"%1 later", L"%1 後", L"%1 后", L"через %1", L"%1 dopo", L"%1 plus tard", L"بعد %1"},
    {L"로그인 시", L"at sign-in", L"サインイン時", L"登录时", L"при входе", L"all'accesso", L"à la connexion", L"عند تسجيل الدخول"},
    {L"지연됨", L"delayed", L"遅延", L"已延迟", L"с задержкой", L"ritardato", L"différé", L"مؤجل"},
    {L"두 번 시작", L"starts twice", L"2 回開始", L"启动两次", L"запуск дважды", L"avvio doppio", L"démarre deux fois", L"يبدأ مرتين"},
    {L"시작 지연을 바꿀 수 없음: %1", L"The start delay could not be changed: %1", L"開始の遅延を変更できませんでした: %1", L"无法更改启动延迟: %1", L"Не удалось изменить задержку запуска: %1", L"Impossibile modificare il ritardo di avvio: %1", L"Impossible de modifier le délai de démarrage : %1", L"تعذر تغيير تأخير البدء: %1"},
    {L"%1부터 꺼짐", L"Off since %1", L"%1 から無効", L"自 %1 起已禁用", L"Отключено с %1", L"Disattivato dal %1", L"Désactivé depuis le %1", L"معطّل منذ %1"},
    {L"지금 실행 중", L"Running now", L"現在実行中", L"正在运行", L"Сейчас запущено", L"In esecuzione ora", L"En cours d'exécution", L"قيد التشغيل الآن"},
    {L"지금 실행 중 (프로세스 %1개)", L"Running now (%1 processes)", L"現在実行中 (プロセス %1 個)", L"正在运行（%1 个进程）", L"Сейчас запущено (процессов: %1)", L"In esecuzione ora (%1 processi)", L"En cours d'exécution (%1 processus)", L"قيد التشغيل الآن (عدد العمليات: %1)"},
    {L"끈 상태는 다음 로그인 때부터 적용됨", L"Off takes effect at the next sign-in", L"無効化は次回のサインイン時に有効になります", L"禁用将在下次登录时生效", L"Отключение вступит в силу при следующем входе в систему", L"La disattivazione avrà effetto al prossimo accesso", L"La désactivation prendra effet à la prochaine connexion", L"يسري التعطيل عند تسجيل الدخول التالي"},
    {L"제거", L"Remove", L"削除", L"移除", L"Удалить", L"Rimuovi", L"Supprimer", L"إزالة"},
    {L"제거: %1", L"Remove: %1", L"削除: %1", L"移除: %1", L"Удалить: %1", L"Rimuovi: %1", L"Supprimer : %1", L"إزالة: %1"},
    {L"프로그램 파일을 확인하는 중", L"checking the program's file", L"プログラム ファイルを確認しています", L"正在检查程序文件", L"проверяется файл программы", L"verifica del file del programma in corso", L"vérification du fichier du programme", L"جارٍ التحقق من ملف البرنامج"},
    {L"프로그램 파일이 있음", L"the program's file is there", L"プログラム ファイルがあります", L"程序文件存在", L"файл программы на месте", L"il file del programma è presente", L"le fichier du programme est présent", L"ملف البرنامج موجود"},
    {L"서비스는 여기서 제거하지 않음", L"a service is not removed here", L"サービスはここでは削除しません", L"服务不在此处移除", L"службы здесь не удаляются", L"un servizio non si rimuove da qui", L"un service ne se supprime pas ici", L"لا تتم إزالة الخدمات من هنا"},
    {L"패키지 앱은 여기서 제거하지 않음", L"a packaged app is not removed here", L"パッケージ アプリはここでは削除しません", L"打包应用不在此处移除", L"упакованные приложения здесь не удаляются", L"un'app in pacchetto non si rimuove da qui", L"une application empaquetée ne se supprime pas ici", L"لا تتم إزالة التطبيقات المحزمة من هنا"},
    {L"Windows 로그인은 제거하지 않음", L"the Windows sign-in is not removed", L"Windows のサインインは削除しません", L"不移除 Windows 登录", L"вход в Windows не удаляется", L"l'accesso a Windows non si rimuove", L"la connexion Windows ne se supprime pas", L"لا تتم إزالة تسجيل الدخول إلى Windows"},
    {L"나중에 시작하도록 설정됨", L"it is set to start later", L"後で開始するよう設定されています", L"已设置为稍后启动", L"настроен поздний запуск", L"è impostato per avviarsi più tardi", L"il est réglé pour démarrer plus tard", L"تم تعيينه ليبدأ لاحقًا"},
    {L"프로그램이 없는 항목 모두 제거 (%1)…", L"Remove all whose program is gone (%1)…", L"プログラムがない項目をすべて削除 (%1)…", L"移除所有程序已不存在的项目 (%1)…", L"Удалить все записи без программы (%1)…", L"Rimuovi tutte le voci senza programma (%1)…", L"Supprimer toutes les entrées sans programme (%1)…", L"إزالة كل العناصر التي لم يعد برنامجها موجودًا (%1)…"},
    {L"이 항목의 프로그램 파일이 없습니다. 항목을 제거할까요?", L"This entry's program file is gone. Remove the entry?", L"この項目のプログラム ファイルがありません。項目を削除しますか?", L"此项目的程序文件已不存在。要移除此项目吗?", L"Файла программы этой записи больше нет. Удалить запись?", L"Il file del programma di questa voce non c'è più. Rimuovere la voce?", L"Le fichier du programme de cette entrée n'existe plus. Supprimer l'entrée ?", L"لم يعد ملف برنامج هذا العنصر موجودًا. هل تريد إزالة العنصر؟"},
    {L"실행 취소(Ctrl+Z)로 되돌릴 수 있습니다.", L"Undo (Ctrl+Z) puts it back.", L"元に戻す (Ctrl+Z) で元どおりにできます。", L"撤销 (Ctrl+Z) 可将其恢复。", L"Отмена (Ctrl+Z) вернёт её.", L"Annulla (Ctrl+Z) la ripristina.", L"Annuler (Ctrl+Z) la rétablit.", L"يعيده التراجع (Ctrl+Z)."},
    {L"프로그램 파일이 없는 항목 %1개를 제거할까요?", L"Remove the %1 entries whose program file is gone?", L"プログラム ファイルがない %1 個の項目を削除しますか?", L"要移除程序文件已不存在的 %1 个项目吗?", L"Удалить записи без файла программы (%1)?", L"Rimuovere le %1 voci il cui file del programma non c'è più?", L"Supprimer les %1 entrées dont le fichier du programme n'existe plus ?", L"هل تريد إزالة العناصر التي لم يعد ملف برنامجها موجودًا (%1)؟"},
    {L"각 항목은 실행 취소(Ctrl+Z)로 하나씩 되돌릴 수 있습니다.", L"Undo (Ctrl+Z) puts them back one at a time.", L"元に戻す (Ctrl+Z) で 1 つずつ元どおりにできます。", L"撤销 (Ctrl+Z) 可逐个恢复。", L"Отмена (Ctrl+Z) возвращает их по одной.", L"Annulla (Ctrl+Z) le ripristina una alla volta.", L"Annuler (Ctrl+Z) les rétablit une à une.", L"يعيدها التراجع (Ctrl+Z) واحدًا تلو الآخر."},
    {L"외 %1개", L"and %1 more", L"ほか %1 個", L"以及另外 %1 个", L"и ещё %1", L"e altre %1", L"et %1 de plus", L"و%1 أخرى"},
    {L"%1 항목을 제거할 수 없음: %2", L"Cannot remove %1: %2", L"%1 を削除できません: %2", L"无法移除 %1: %2", L"Не удаётся удалить %1: %2", L"Impossibile rimuovere %1: %2", L"Impossible de supprimer %1 : %2", L"تعذرت إزالة %1: %2"},
    {L"%1 항목을 되돌릴 수 없음: %2", L"Cannot put %1 back: %2", L"%1 を元に戻せません: %2", L"无法恢复 %1: %2", L"Не удаётся вернуть %1: %2", L"Impossibile ripristinare %1: %2", L"Impossible de rétablir %1 : %2", L"تعذرت إعادة %1: %2"},
    {L"실행 취소를 위해 보관하기에 너무 큼", L"it is too large to keep for an undo", L"元に戻すために保存するには大きすぎます", L"太大，无法为撤销而保留", L"слишком велика, чтобы сохранить её для отмены", L"è troppo grande da conservare per l'annullamento", L"elle est trop grande pour être gardée pour l'annulation", L"إنه كبير جدًا بحيث لا يمكن الاحتفاظ به للتراجع"},
    {L"실행 취소를 위해 그대로 보관할 수 없음", L"it cannot be kept exactly for an undo", L"元に戻すためにそのまま保存できません", L"无法为撤销而原样保留", L"её нельзя сохранить в точности для отмены", L"non si può conservare esattamente per l'annullamento", L"elle ne peut pas être gardée à l'identique pour l'annulation", L"لا يمكن الاحتفاظ به كما هو للتراجع"},
    {L"저장된 암호로 실행되는 작업이라 되돌릴 수 없음", L"the task runs with a stored password, so it could not be put back", L"保存されたパスワードで実行するタスクなので元に戻せません", L"该任务使用已保存的密码运行，因此无法恢复", L"задача запускается с сохранённым паролем, поэтому её нельзя было бы вернуть", L"l'attività viene eseguita con una password memorizzata, quindi non si potrebbe ripristinare", L"la tâche s'exécute avec un mot de passe enregistré et ne pourrait pas être rétablie", L"تعمل المهمة بكلمة مرور محفوظة، لذا تتعذر إعادتها"},
    {L"기록을 쓸 수 없어 제거하지 않음: %1", L"the history cannot be written, so nothing was removed: %1", L"履歴を書き込めないため削除しませんでした: %1", L"无法写入历史记录，因此未移除任何内容: %1", L"не удаётся записать историю, поэтому ничего не удалено: %1", L"impossibile scrivere la cronologia, quindi non è stato rimosso nulla: %1", L"impossible d'écrire l'historique, rien n'a donc été supprimé : %1", L"تتعذر كتابة السجل، لذا لم تتم إزالة أي شيء: %1"},
    {L"이미 되돌려짐", L"it was put back already", L"既に元に戻されています", L"已被恢复", L"она уже возвращена", L"è già stata ripristinata", L"elle a déjà été rétablie", L"تمت إعادته بالفعل"},
    {L"기록이 손상되었거나 되돌릴 위치가 아님", L"the history's record is damaged or names no place to put it back to", L"履歴の記録が壊れているか、元に戻す場所ではありません", L"历史记录已损坏或未指明可恢复的位置", L"запись истории повреждена или не указывает место для возврата", L"il record della cronologia è danneggiato o non indica dove ripristinarla", L"l'enregistrement de l'historique est endommagé ou n'indique aucun emplacement où la rétablir", L"سجل المحفوظات تالف أو لا يحدد مكانًا للإعادة"},
    {L"관리자 권한의 프로그램이 기록한 제거가 아님", L"no program with administrator rights recorded this removal", L"管理者権限のプログラムが記録した削除ではありません", L"此移除不是由具有管理员权限的程序记录的", L"это удаление записала не программа с правами администратора", L"questa rimozione non è stata registrata da un programma con diritti di amministratore", L"cette suppression n'a pas été enregistrée par un programme disposant des droits d'administrateur", L"لم يسجل هذه الإزالة برنامج يملك صلاحيات المسؤول"},
    {L"보관한 파일 사본이 없거나 바뀜", L"the copy kept of the file is gone or changed", L"保存したファイルのコピーがないか、変更されています", L"保留的文件副本已不存在或已更改", L"сохранённая копия файла пропала или изменена", L"la copia conservata del file non c'è più o è cambiata", L"la copie gardée du fichier a disparu ou a changé", L"النسخة المحفوظة من الملف مفقودة أو تغيّرت"},
    {L"같은 자리에 다른 항목이 있음", L"something stands in its place again", L"同じ場所に別の項目があります", L"同一位置已有其他项目", L"на её месте уже что-то есть", L"al suo posto c'è di nuovo qualcos'altro", L"quelque chose occupe de nouveau sa place", L"يوجد شيء آخر في مكانه مرة أخرى"},
    {L"제거됨", L"removed", L"削除済み", L"已移除", L"удалено", L"rimossa", L"supprimée", L"تمت الإزالة"},
    {L"기록을 읽거나 쓸 수 없음: %1", L"the history cannot be read or written: %1", L"履歴を読み書きできません: %1", L"无法读取或写入历史记录: %1", L"не удаётся прочитать или записать историю: %1", L"impossibile leggere o scrivere la cronologia: %1", L"impossible de lire ou d'écrire l'historique : %1", L"تتعذر قراءة السجل أو كتابته: %1"},
    {L"로그인 기록…", L"Sign-in history…", L"サインイン履歴…", L"登录历史…", L"История входов…", L"Cronologia accessi…", L"Historique des connexions…", L"سجل تسجيلات الدخول…"},
    {L"로그인 기록", L"Sign-in history", L"サインイン履歴", L"登录历史", L"История входов", L"Cronologia accessi", L"Historique des connexions", L"سجل تسجيلات الدخول"},
    {L"읽는 중…", L"Reading…", L"読み取り中…", L"正在读取…", L"Чтение…", L"Lettura…", L"Lecture…", L"جارٍ القراءة…"},
    {L"CPU 시간", L"CPU time", L"CPU 時間", L"CPU 时间", L"Время ЦП", L"Tempo CPU", L"Temps processeur", L"وقت المعالج"},
    {L"디스크", L"Disk", L"ディスク", L"磁盘", L"Диск", L"Disco", L"Disque", L"القرص"},
    {L"시작 소요 시간", L"Start duration", L"起動所要時間", L"启动耗时", L"Длительность запуска", L"Durata dell'avvio", L"Durée du démarrage", L"مدة بدء التشغيل"},
    {L"시작 소요 시간 %1", L"start took %1", L"起動所要時間 %1", L"启动耗时 %1", L"запуск занял %1", L"avvio durato %1", L"démarrage en %1", L"استغرق بدء التشغيل %1"},
    {L"%1: CPU %2, 디스크 %3, 프로세스 %4개", L"%1: CPU %2, disk %3, %4 processes", L"%1: CPU %2、ディスク %3、プロセス %4 個", L"%1: CPU %2，磁盘 %3，%4 个进程", L"%1: ЦП %2, диск %3, процессов: %4", L"%1: CPU %2, disco %3, %4 processi", L"%1 : processeur %2, disque %3, %4 processus", L"%1: المعالج %2، القرص %3، %4 عملية"},
    {L"%1개 꺼짐", L"%1 switched off", L"%1 件オフ", L"%1 个已关闭", L"выключено: %1", L"%1 disattivati", L"%1 désactivé(s)", L"تم إيقاف %1"},
    {L"%1개 켜짐", L"%1 switched on", L"%1 件オン", L"%1 个已开启", L"включено: %1", L"%1 attivati", L"%1 activé(s)", L"تم تشغيل %1"},
    {L"%1개 지연", L"%1 delayed", L"%1 件遅延", L"%1 个已延迟", L"отложено: %1", L"%1 ritardati", L"%1 différé(s)", L"تم تأجيل %1"},
    {L"시작 소요 시간 없음: Windows가 이 컴퓨터의 시작 기록을 남기지 않습니다", L"No start durations: Windows keeps no log of its starts on this computer", L"起動所要時間なし: Windows はこのコンピューターの起動記録を残していません", L"无启动耗时：Windows 未在此计算机上记录启动日志", L"Нет длительности запусков: Windows не ведёт журнал запусков на этом компьютере", L"Nessuna durata dell'avvio: Windows non registra gli avvii su questo computer", L"Aucune durée de démarrage : Windows ne journalise pas ses démarrages sur cet ordinateur", L"لا توجد مدد بدء التشغيل: لا يحتفظ Windows بسجل لبدء التشغيل على هذا الكمبيوتر"},
    {L"시작 소요 시간 없음: 시작 기록을 읽을 권한이 없습니다", L"No start durations: reading the log of starts needs more rights", L"起動所要時間なし: 起動記録を読み取る権限がありません", L"无启动耗时：没有读取启动日志的权限", L"Нет длительности запусков: нет прав на чтение журнала запусков", L"Nessuna durata dell'avvio: mancano i diritti per leggere il registro degli avvii", L"Aucune durée de démarrage : droits insuffisants pour lire le journal des démarrages", L"لا توجد مدد بدء التشغيل: لا توجد صلاحية لقراءة سجل بدء التشغيل"},
    {L"시작 소요 시간 없음: 시작 기록을 읽을 수 없습니다: %1", L"No start durations: the log of starts cannot be read: %1", L"起動所要時間なし: 起動記録を読み取れません: %1", L"无启动耗时：无法读取启动日志：%1", L"Нет длительности запусков: журнал запусков не читается: %1", L"Nessuna durata dell'avvio: impossibile leggere il registro degli avvii: %1", L"Aucune durée de démarrage : impossible de lire le journal des démarrages : %1", L"لا توجد مدد بدء التشغيل: تتعذر قراءة سجل بدء التشغيل: %1"},
    {L"읽을 수 있는 로그인 기록이 없습니다: 관리자 권한이 필요합니다", L"No sign-in record can be read: it needs administrator rights", L"読み取れるサインイン記録がありません: 管理者権限が必要です", L"没有可读取的登录记录：需要管理员权限", L"Нет доступных записей о входах: нужны права администратора", L"Nessun record di accesso leggibile: servono i diritti di amministratore", L"Aucun enregistrement de connexion lisible : des droits d'administrateur sont nécessaires", L"لا يوجد سجل تسجيل دخول قابل للقراءة: يلزم امتلاك صلاحيات المسؤول"},
    {L"%1 (CPU %2, 디스크 %3)", L"%1 (CPU %2, disk %3)", L"%1 (CPU %2、ディスク %3)", L"%1（CPU %2，磁盘 %3）", L"%1 (ЦП %2, диск %3)", L"%1 (CPU %2, disco %3)", L"%1 (processeur %2, disque %3)", L"%1 (المعالج %2، القرص %3)"},
    {L"비용이 가장 큰 프로세스: %1", L"Costliest processes: %1", L"負荷の大きいプロセス: %1", L"开销最大的进程：%1", L"Самые затратные процессы: %1", L"Processi più costosi: %1", L"Processus les plus coûteux : %1", L"أكثر العمليات تكلفة: %1"},
    {L"%1 (꺼짐)", L"%1 (off)", L"%1 (オフ)", L"%1（已关闭）", L"%1 (выключено)", L"%1 (disattivato)", L"%1 (désactivé)", L"%1 (متوقف)"},
    {L"%1 (켜짐)", L"%1 (on)", L"%1 (オン)", L"%1（已开启）", L"%1 (включено)", L"%1 (attivato)", L"%1 (activé)", L"%1 (مُشغَّل)"},
    {L"%1 (지연)", L"%1 (delayed)", L"%1 (遅延)", L"%1（已延迟）", L"%1 (отложено)", L"%1 (ritardato)", L"%1 (différé)", L"%1 (مؤجل)"},
    {L"로그인 기록 없음: Windows가 이 사용자의 로그인을 기록하지 않았습니다", L"No sign-in record: Windows has recorded none of this user's sign-ins", L"サインイン記録なし: Windows はこのユーザーのサインインを記録していません", L"没有登录记录：Windows 未记录此用户的登录", L"Нет записей о входах: Windows не записывала входы этого пользователя", L"Nessun record di accesso: Windows non ha registrato gli accessi di questo utente", L"Aucun enregistrement de connexion : Windows n'a enregistré aucune connexion de cet utilisateur", L"لا يوجد سجل لتسجيل الدخول: لم يسجّل Windows أي تسجيل دخول لهذا المستخدم"},
    {L"로그인 기록을 읽을 수 없습니다: %1", L"The sign-in records cannot be read: %1", L"サインイン記録を読み取れません: %1", L"无法读取登录记录：%1", L"Не удалось прочитать записи о входах: %1", L"Impossibile leggere i record di accesso: %1", L"Impossible de lire les enregistrements de connexion : %1", L"تعذّرت قراءة سجلات تسجيل الدخول: %1"},
};

// Checks the layout by position. A block takes nine lines, eight of the form code=text and an
// empty one after them, except that nothing follows the last block. Line i of a block is thus
// table[block * 9 + i]: for block 2 and i = 1 that is table[19], "en=Enable".
TEST(ShippedPhraseTableTest, HoldsEveryCellInItsBlock)
{
    const auto table = LoadPhraseTable(ProgramModule().get());
    constexpr std::size_t kBlocks = std::size(kShippedCells);
    // The count is written out, so that a row lost from kShippedCells is noticed even when the
    // resource has lost the same block. Whoever adds a phrase changes three places together: the
    // resource, the rows above and this number.
    ASSERT_EQ(kBlocks, 132u);
    // 132 blocks of nine lines, less the separator that the last one lacks, make 1187, so the
    // highest index used below is 131 * 9 + 7 = 1186. This has to be an ASSERT, since the loops
    // index the table without looking at its size. It also shows that the line break at the end of
    // the resource adds no empty line.
    ASSERT_EQ(table.size(), kBlocks * 9 - 1);
    for (std::size_t block = 0; block < kBlocks; ++block) {
        for (std::size_t i = 0; i < kCodes.size(); ++i) {
            // A row with fewer than eight cells still compiles, and its last cells are then empty
            // views. Expected would be "ar=" alone, say, which differs from a line that holds the
            // Arabic text.
            const std::wstring expected = std::wstring(kCodes[i]) + L"=" + std::wstring(kShippedCells[block][i]);
            EXPECT_EQ(table[block * 9 + i], expected) << "block " << block;
        }
        // The last block has no separator: its index would be 1187, one past the end.
        if (block + 1 < kBlocks) {
            EXPECT_EQ(table[block * 9 + 8], L"") << "after block " << block;
        }
    }
}

// Looks at the resource's raw bytes rather than at the lines LoadPhraseTable makes of them. The
// text opens with the UTF-8 byte order mark and mixes two kinds of line break, and the loader has
// to cope with both: the test above compares whole lines, so a \r or a mark left in one would fail
// there. An editor that evens out the line ends makes this test fail.
TEST(ShippedPhraseTableTest, MixesLineBreaksAndEndsInOne)
{
    const auto bytes = FindRcData(L"TRANSLATE", ProgramModule().get());
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes->ends_with("\r\n"));
    std::size_t bareLineFeeds = 0;
    // Starts at 1 because each step looks at the byte before. Nothing is missed, as the first byte
    // belongs to the mark checked above.
    for (std::size_t i = 1; i < bytes->size(); ++i)
        if ((*bytes)[i] == '\n' && (*bytes)[i - 1] != '\r') ++bareLineFeeds;
    EXPECT_GT(bareLineFeeds, 0u);
    EXPECT_NE(bytes->find("\r\n"), std::string_view::npos);
}

// Takes each cell of each row as the source and each language as the target, the source's own
// included, which makes 132 * 8 * 8 = 8448 lookups. Translate is not told the source language. A
// text may therefore stand in several columns of one row, as 高 does for Japanese and Chinese, but
// two rows that share a text would need equal translations, or one of them fails here.
TEST(ShippedPhraseTableTest, TranslatesEveryPhraseIntoEveryLanguage)
{
    const auto table = LoadPhraseTable(ProgramModule().get());
    for (const auto& row : kShippedCells)
        for (std::size_t to = 0; to < kCodes.size(); ++to)
            for (const auto& phrase : row)
                EXPECT_EQ(Translate(phrase, kCodes[to], table), row[to]);
    // ASCII letters match whatever their case, so "home" finds the row of "Home".
    EXPECT_EQ(Translate(L"home", L"ja", table), L"ホーム");
    // Cyrillic letters do not get that treatment: the lower-case word finds no row, and a phrase
    // without a row comes back unchanged.
    EXPECT_EQ(Translate(L"главная", L"ja", table), L"главная");
    // The whole phrase has to match, and one blank after the colon is enough to miss the row. Code
    // that adds a blank or a value to a phrase has to do so after translating it.
    EXPECT_EQ(Translate(L"리소스 로드 실패: ", L"en", table), L"리소스 로드 실패: ");
    // This is the Korean text of the code that has no block. The scan of the sources below expects
    // just this one to be missing, so both tests have to change if it gets a translation.
    EXPECT_EQ(Translate(L"목록 저장", L"ja", table), L"목록 저장");
    // A language outside kCodes is served the English text, not the phrase itself.
    EXPECT_EQ(Translate(L"사용안함", L"de", table), L"Disable");
}

// The wide string literals of a C++ source, escapes decoded; literals side by side are one.
// Comments, narrow strings and characters are passed over.
std::vector<std::wstring> WideLiterals(const std::string& source)
{
    // Works as a scanner over characters, not as a parser: at each position it passes a comment,
    // takes a literal whole, or steps over one character of code. Narrow strings and character
    // literals go through the same loop as wide ones and are dropped at the end, so that a // or a
    // quote inside them is not mistaken for a comment or a new literal.
    std::vector<std::wstring> literals;
    bool joinNext = false;  // only blanks and comments since the last wide literal
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        if (source.compare(i, 2, "//") == 0) {
            // Stops on the line feed, not behind it. The step for blanks at the bottom then passes
            // it and leaves joinNext as it was. A comment without a line feed runs to the end of
            // the source.
            i = source.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
            continue;
        }
        // An L is a prefix only if it stands directly before a double quote and does not end a
        // longer name. In NAMEL"x" the L is passed as code, and the quote after it opens a narrow
        // string. The test for i == 0 comes first because there is no byte before the first one.
        const bool wide = c == 'L' && i + 1 < source.size() && source[i + 1] == '"' &&
                          (i == 0 || !(std::isalnum(static_cast<unsigned char>(source[i - 1])) || source[i - 1] == '_'));
        if (wide || c == '"' || c == '\'') {
            // The closing quote has to be of the same kind as the opening one, so '"' is one
            // character literal and does not open a string. A wide literal's L is skipped together
            // with its quote, which keeps it from clearing joinNext as other code does.
            const char quote = wide ? '"' : c;
            i += wide ? 2 : 1;
            std::wstring text;
            std::string bytes;  // UTF-8 not yet decoded
            // Plain bytes are gathered and decoded together, since a Korean syllable takes three
            // bytes in UTF-8 and cannot be decoded from one of them. This has to run before an
            // escape adds to text, to keep the order, and once more when the literal ends.
            const auto flush = [&] {
                text += DecodeUtf8(bytes);
                bytes.clear();
            };
            while (i < source.size() && source[i] != quote) {
                // A backslash as the last byte of the source counts as plain text, because there
                // is no byte after it to read.
                if (source[i] != '\\' || i + 1 == source.size()) {
                    bytes += source[i++];
                    continue;
                }
                const char escaped = source[i + 1];
                // Skipping both bytes keeps an escaped quote from ending the literal: L"a\"b" is
                // read through to its last quote and gives a"b.
                i += 2;
                flush();
                if (escaped == 'u') {
                    text += static_cast<wchar_t>(std::stoul(source.substr(i, 4), nullptr, 16));
                    i += 4;
                } else {
                    const std::map<char, wchar_t> simple{{'n', L'\n'}, {'r', L'\r'}, {'t', L'\t'}, {'0', L'\0'}};
                    const auto found = simple.find(escaped);
                    // A character that the map does not list stands for itself, as the quote and
                    // the backslash do.
                    text += found != simple.end() ? found->second : static_cast<wchar_t>(escaped);
                }
            }
            flush();
            // Passes the closing quote. If the source ended inside the literal, i is now one
            // beyond its size, and the outer loop ends all the same.
            ++i;
            if (wide) {
                // joinNext is true only while a wide literal was the last one stored, so back()
                // has an element. L"목록" with L" 저장" on the next line gives the one text "목록 저장",
                // as it does in the compiled program. Stored apart, the halves would be looked up
                // as two phrases.
                if (joinNext) literals.back() += text;
                else literals.push_back(text);
            }
            // A narrow literal ends the run too, so a wide one after it starts a new text.
            joinNext = wide;
            continue;
        }
        // Code between two literals parts them: the comma in {L"a", L"b"} makes two texts. Blanks
        // do not, and comments are passed before this line.
        if (!std::isspace(static_cast<unsigned char>(c))) joinNext = false;
        ++i;
    }
    return literals;
}

bool HasHangul(std::wstring_view text)
{
    // This is the range of the composed syllables, 가 to 힣; single letters such as ㄱ (U+3131) lie
    // outside it. One syllable is enough, so "CPU 시간" counts as Korean, while a text such as "OK"
    // is passed over by the scan below.
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0xAC00 && c <= 0xD7A3; });
}

// Every Korean text the program's code holds is a phrase it translates (its windows' captions,
// menu items, tips and messages), read from the sources as they are now; each must be a block of
// the shipped table with a text in each of the eight languages, in their order. The update texts
// have a table of their own, and the menu's "목록 저장" is left untranslated on purpose.
TEST(ShippedPhraseTableTest, HoldsEveryPhraseTheCodeTranslatesInEveryLanguage)
{
    // The folder comes from a macro, and the files are read when the test runs, so the source tree
    // has to be present on the machine that runs it, with src beside the folder that the macro
    // names.
    const std::filesystem::path sources = std::filesystem::path(VORNETTA_TEST_SOURCE_DIR).parent_path() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(sources)) << sources.string();
    // emplace keeps the first entry, so a phrase used in several files is checked once and
    // reported under the file met first. The map's order is also the order in which missing is
    // filled.
    std::map<std::wstring, std::string> phrases;  // and the file that holds it
    for (const auto& file : std::filesystem::recursive_directory_iterator(sources)) {
        const auto extension = file.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        if (file.path().filename() == "update_text.cpp") continue;
        // Opened as binary, so that the scanner gets the bytes as they are, without the line end
        // and end-of-file handling of text mode on Windows.
        std::ifstream in(file.path(), std::ios::binary);
        const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (auto& literal : WideLiterals(source))
            if (HasHangul(literal)) phrases.emplace(std::move(literal), file.path().filename().string());
    }
    // Without any phrase the loop below would check nothing, and only the last comparison would
    // fail, with no hint that the scan had found no text.
    ASSERT_FALSE(phrases.empty()) << "no Korean text found in " << sources.string();

    const auto table = LoadPhraseTable(ProgramModule().get());
    std::vector<std::wstring> missing;
    for (const auto& [phrase, file] : phrases) {
        // Adds the phrase and its file to the failure messages of this turn of the loop, as the
        // checks below do not name the file themselves.
        SCOPED_TRACE(EncodeUtf8(phrase) + " in " + file);
        // Compares whole lines, so a phrase is not taken for a longer one that begins with it: "시작
        // 소요 시간" and "시작 소요 시간 %1" are blocks of their own.
        const auto ko = std::find(table.begin(), table.end(), L"ko=" + phrase);
        if (ko == table.end()) {
            // Gathered rather than reported at once, since one phrase is expected to be missing.
            missing.push_back(phrase);
            continue;
        }
        // The ko line and the seven after it are read through ko[i] below, so all eight have to
        // lie within the table. The ASSERT ends the test where they do not.
        ASSERT_GE(table.end() - ko, 8);
        for (std::size_t i = 0; i < kCodes.size(); ++i) {
            const std::wstring prefix = std::wstring(kCodes[i]) + L"=";
            // i counts from the ko line: ko[0] is that line itself, and ko[3] has to be the zh
            // line. A language left out of a block moves the later ones up, and the prefix check
            // fails.
            const std::wstring& line = ko[static_cast<std::ptrdiff_t>(i)];
            // An ASSERT, because the substr below cuts off the prefix by its length alone. On a
            // line without "ja=", say, it would drop three characters of something else.
            ASSERT_TRUE(line.starts_with(prefix)) << EncodeUtf8(line);
            EXPECT_GT(line.size(), prefix.size()) << "no text in " << EncodeUtf8(prefix);
            // Asks Translate as well, so the block found here by its position and the text that
            // the program would show have to agree.
            EXPECT_EQ(Translate(phrase, kCodes[i], table), line.substr(prefix.size()));
        }
    }
    // The list has to be exactly this one phrase. A new phrase without a block makes the test
    // fail, and so does giving this one a block or taking it out of the code.
    EXPECT_EQ(missing, std::vector<std::wstring>{L"\uBAA9\uB85D \uC800\uC7A5"});  // 목록 저장
}

TEST(TranslationStartTest, ProgramWithoutTableTranslatesNothing)
{
    // The test program carries no "translate" resource.
    SetPhrases({L"ko=x", L"en=y"});
    // Has to replace the two phrases set just before. They are there so that an empty table
    // afterwards shows that LoadTranslation cleared it, and not merely that nothing had been set
    // yet.
    LoadTranslation();
    EXPECT_TRUE(Phrases().empty());
    // With an empty table the phrase comes back as it is, whatever the user's language. The
    // language itself is still chosen from the user's, as the next check shows.
    EXPECT_EQ(Translate(L"처음화면"), L"처음화면");
    EXPECT_EQ(CurrentLanguage(), LanguageFromIsoName(GetUserLanguage()));
}

TEST(TranslationStartTest, UserLanguageIsALowerCaseIsoName)
{
    const auto language = GetUserLanguage();
    // Two letters or more, since some languages have only a three-letter ISO name. A tag such as
    // "ko-KR" or an upper-case "KO" fails below at the characters outside a to z.
    ASSERT_GE(language.size(), 2u);
    for (wchar_t c : language) EXPECT_TRUE(c >= L'a' && c <= L'z') << testing::PrintToString(language);
}

// Run by CTest as a Korean and as a Japanese user (LANG); skipped when run without a wish.
TEST(UserLocaleTest, ChoosesTheUsersLanguageAtStart)
{
    const char* expected = std::getenv("VORNETTA_EXPECT_LOCALE");
    // An unset variable gives null, and the skip returns from the test before expected is used.
    if (!expected) GTEST_SKIP() << "no locale asked for";
    // Takes the first two characters, so "ko" and "ko_KR" both ask for "ko". The variable has to
    // hold at least two.
    const std::wstring language(expected, expected + 2);
    EXPECT_EQ(GetUserLanguage(), language);
    LoadTranslation();
    // Expects the user's language unchanged, so the locale asked for has to be one that
    // LanguageFromIsoName hands back as it is. That the test program has no phrase table does not
    // matter here.
    EXPECT_EQ(CurrentLanguage(), language);
}

}  // namespace
}  // namespace vornetta
