/*
 * Keeps the toolkit's process-wide state in one object behind plain get and set functions, which
 * take no lock.
 */
#include "ui/application.h"

namespace vornetta {
namespace {

struct Application {
    TForm* mainForm = nullptr;
    std::wstring title;
    int modalShows = 0;
    bool rightToLeft = false;
};

Application& App()
{
    // Built on the first call, so it is ready whenever another file first asks.
    static Application application;
    return application;
}

}  // namespace

TForm* ApplicationMainForm()
{
    return App().mainForm;
}

void SetApplicationMainForm(TForm* form)
{
    App().mainForm = form;
}

const std::wstring& ApplicationTitle()
{
    return App().title;
}

void SetApplicationTitle(std::wstring title)
{
    App().title = std::move(title);
}

int ApplicationModalShows()
{
    return App().modalShows;
}

void NoteModalShown()
{
    // The count never goes down, so two equal readings mean no modal form was noted between them.
    ++App().modalShows;
}

bool ApplicationRightToLeft()
{
    return App().rightToLeft;
}

void SetApplicationRightToLeft(bool rightToLeft)
{
    App().rightToLeft = rightToLeft;
}

}  // namespace vornetta
