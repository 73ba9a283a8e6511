#include "win/sign_in_history.h"

#include "win/history_file.h"
#include "win/sign_in_record.h"
#include "win/win32_error.h"

namespace vornetta {

BootLogAnswer AnswerOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS: return BootLogAnswer::Read;
    case ERROR_EVT_CHANNEL_NOT_FOUND:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED: return BootLogAnswer::NoLog;
    case ERROR_ACCESS_DENIED: return BootLogAnswer::NoRights;
    default: return BootLogAnswer::Failed;
    }
}

SignInHistory ReadSignInHistory(const std::wstring& folder, const std::wstring& sid, const BootEventSource& source,
                                const std::wstring& historyPath, const std::vector<ListedProgram>& listed)
{
    SignInHistory read;
    const std::vector<SignInRecord> records = ReadSignIns(folder, sid, read.RecordsError);
    if (records.empty()) return read;
    const BootDurations durations = ReadBootDurations(source);
    read.DurationsError = durations.Error;
    std::vector<HistoryRecord> switches;
    try {
        switches = ReadHistory(historyPath);
    } catch (const Win32Error& error) {
        read.SwitchesError = error.Code();
    }
    read.SignIns = SummariseSignIns(records, durations.Durations, switches, listed);
    return read;
}

SignInHistory ReadSignInHistory(const std::vector<ListedProgram>& listed)
{
    return ReadSignInHistory(SignInRecordFolder(), CurrentUserSid(), QueryBootEvents, UserHistoryFilePath(), listed);
}

}  // namespace vornetta
