/*
 * Picks the settings path by preference; an override that is set wins, even when empty, and gets
 * no "/torvale" added.
 */
#include "settings/settings_folder.h"

#include <QStandardPaths>
#include <QtGlobal>


QString settings_folder() {
    if (qEnvironmentVariableIsSet("TORVALE_SETTINGS_DIR")) return qEnvironmentVariable("TORVALE_SETTINGS_DIR");

    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = qEnvironmentVariable("APPDATA");
    return base + QStringLiteral("/torvale");
}
