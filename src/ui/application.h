#pragma once
// What the toolkit's application object keeps: the main form and the application title.

#include <string>

namespace vornetta {

class TForm;

TForm* ApplicationMainForm();
void SetApplicationMainForm(TForm* form);
const std::wstring& ApplicationTitle();
void SetApplicationTitle(std::wstring title);

}  // namespace vornetta
