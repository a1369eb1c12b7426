/*
 * Picks the settings folder: TORVALE_SETTINGS_DIR exactly as given if it is set, otherwise
 * "torvale" under the user's configuration folder, with APPDATA as the fallback base.
 */
#include "persistence/settings/settings_folder.hpp"

#include <QStandardPaths>
#include <QtGlobal>

namespace torvale {

QString settings_folder()
{
    if (qEnvironmentVariableIsSet("TORVALE_SETTINGS_DIR"))
        return qEnvironmentVariable("TORVALE_SETTINGS_DIR");

    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = qEnvironmentVariable("APPDATA");
    return base + QStringLiteral("/torvale");
}

} // namespace torvale
