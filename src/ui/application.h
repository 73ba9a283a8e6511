#pragma once
// What the toolkit's application object keeps: the main form and the application title.

#include <string>

namespace vornetta {

class TForm;

TForm* ApplicationMainForm();
void SetApplicationMainForm(TForm* form);
const std::wstring& ApplicationTitle();
void SetApplicationTitle(std::wstring title);
// How many times a modal form has been shown in this process; what was read before one showed may
// have changed while it waited for the user.
int ApplicationModalShows();
void NoteModalShown();
// Forms made from now on are mirrored, for a language read from right to left.
bool ApplicationRightToLeft();
void SetApplicationRightToLeft(bool rightToLeft);

}  // namespace vornetta
