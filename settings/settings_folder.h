#pragma once

#include <QString>


// The program's per-user settings folder, which holds the settings file and
// the preference store: $TORVALE_SETTINGS_DIR when that is set, otherwise the
// folder "torvale" in the user's configuration folder (or in $APPDATA when the
// platform gives none). Looked up on every call; the folder is not created.
QString settings_folder();
