/*
 * Passes each dialog to the current platform, which shows it and returns its result.
 */
#include "ui/dialogs.h"

#include "ui/application.h"

namespace pravik::ui {

bool OpenPictureDialog::Execute() { return Application::Current().GetPlatform().ExecuteOpenDialog(*this); }

bool SaveDialog::Execute() { return Application::Current().GetPlatform().ExecuteSaveDialog(*this); }

}  // namespace pravik::ui
