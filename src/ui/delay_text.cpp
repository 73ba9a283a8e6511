#include "ui/delay_text.h"

#include <array>

#include "core/translation.h"

namespace vornetta {
namespace {

// The captions of kDelayChoices, in their order.
constexpr std::array<const wchar_t*, kDelayChoices.size()> kChoiceCaptions{
    L"30\uCD08",  // 30초
    L"1\uBD84",   // 1분
    L"2\uBD84",   // 2분
    L"5\uBD84",   // 5분
};
static_assert(kDelayChoices == std::array<std::uint32_t, 4>{30, 60, 120, 300}, "each choice has its caption");

}  // namespace

std::wstring DelayChoiceCaption(std::size_t choice)
{
    return Translate(kChoiceCaptions.at(choice));
}

std::wstring NoDelayReason(NoDelay why)
{
    switch (why) {
    case NoDelay::PackagedApp: return Translate(L"\uD328\uD0A4\uC9C0 \uC571\uC5D0\uB294 \uC9C0\uC5F0\uC774 \uC5C6\uC74C");  // 패키지 앱에는 지연이 없음
    case NoDelay::Off: return Translate(L"\uD56D\uBAA9\uC774 \uAEBC\uC838 \uC788\uC74C");  // 항목이 꺼져 있음
    case NoDelay::ShownOnly: return Translate(L"\uD45C\uC2DC\uB9CC \uB418\uB294 \uC704\uCE58\uC784");  // 표시만 되는 위치임
    case NoDelay::NotAutomatic:  // 서비스가 자동으로 시작하지 않음
        return Translate(L"\uC11C\uBE44\uC2A4\uAC00 \uC790\uB3D9\uC73C\uB85C \uC2DC\uC791\uD558\uC9C0 \uC54A\uC74C");
    case NoDelay::NotAtSignIn:  // 작업이 로그인이나 부팅 때 시작하지 않음
        return Translate(L"\uC791\uC5C5\uC774 \uB85C\uADF8\uC778\uC774\uB098 \uBD80\uD305 \uB54C \uC2DC\uC791\uD558\uC9C0 \uC54A\uC74C");
    case NoDelay::BeforeWindows10: return Translate(L"Windows 10 \uC774\uC0C1 \uD544\uC694");  // Windows 10 이상 필요
    case NoDelay::Possible: break;
    }
    return {};
}

std::wstring DelayDuration(std::uint32_t seconds)
{
    if (seconds >= 3600 && seconds % 3600 == 0)
        return WithValue(Translate(L"%1\uC2DC\uAC04"), std::to_wstring(seconds / 3600));  // %1시간
    if (seconds >= 60 && seconds % 60 == 0) return WithValue(Translate(L"%1\uBD84"), std::to_wstring(seconds / 60));  // %1분
    return WithValue(Translate(L"%1\uCD08"), std::to_wstring(seconds));  // %1초
}

std::wstring DelayWord(bool service, std::uint32_t seconds)
{
    if (seconds == 0) return Translate(L"\uB85C\uADF8\uC778 \uC2DC");  // 로그인 시
    if (service) return Translate(L"\uC9C0\uC5F0\uB428");  // 지연됨
    return WithValue(Translate(L"%1 \uD6C4"), DelayDuration(seconds));  // %1 후
}

std::wstring RowNameText(const TAutorunItem& item)
{
    if (!item.Enabled || item.Delay == 0) return item.FileName;
    const std::wstring mark = item.StartsTwice ? Translate(L"\uB450 \uBC88 \uC2DC\uC791")  // 두 번 시작
                                               : DelayWord(item.Place == AutorunPlace::Service, item.Delay);
    return item.FileName + L" (" + mark + L")";
}

std::wstring DelayHint(const TAutorunItem& item)
{
    if (!item.Enabled || item.Delay == 0) return {};
    if (item.Place == AutorunPlace::Service)
        return Translate(L"\uC790\uB3D9 \uC2DC\uC791 \uC11C\uBE44\uC2A4 \uB2E4\uC74C\uC5D0 \uC2DC\uC791");  // 자동 시작 서비스 다음에 시작
    const std::wstring delay = DelayDuration(item.Delay);
    if (!item.StartsTwice)
        return WithValue(Translate(L"\uB85C\uADF8\uC778 %1 \uD6C4\uC5D0 \uC2DC\uC791"), delay);  // 로그인 %1 후에 시작
    // 두 번 시작됨: 로그인 때와 %1 후
    const std::wstring twice = WithValue(Translate(L"\uB450 \uBC88 \uC2DC\uC791\uB428: \uB85C\uADF8\uC778 \uB54C\uC640 %1 \uD6C4"), delay);
    // 한 번만 시작하려면 나중에 시작에서 지연이나 로그인 시 시작을 고르세요
    return twice + L"\r\n" +
           Translate(L"\uD55C \uBC88\uB9CC \uC2DC\uC791\uD558\uB824\uBA74 \uB098\uC911\uC5D0 \uC2DC\uC791\uC5D0\uC11C "
                     L"\uC9C0\uC5F0\uC774\uB098 \uB85C\uADF8\uC778 \uC2DC \uC2DC\uC791\uC744 \uACE0\uB974\uC138\uC694");
}

}  // namespace vornetta
