/*
 * Resolves the picture folder once and keeps it in function-local statics, so the first call fixes
 * the result and later environment changes have no effect.
 */
#include "widgets/bmp_cst.h"

#include "settings/prj_cst.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString BMP_CST::home_directory_for(const std::optional<QString>& torvale_home, const QString& executable_directory) {
    if (torvale_home) return PRJ_CST::home_directory_for(torvale_home, QString());
    if (!executable_directory.isEmpty()) {
        const QDir exe(executable_directory);
        // The Png subfolder decides, and the executable's own folder wins; for /opt/bin the second
        // candidate is cleaned to /opt/share/torvale.
        for (const QString& candidate : {exe.path(), exe.filePath(QStringLiteral("../share/torvale"))}) {
            if (QFileInfo(QDir(candidate).filePath(QStringLiteral("Png"))).isDir()) return QDir::cleanPath(candidate);
        }
    }
    return PRJ_CST::home_directory();
}

const QString& BMP_CST::home_directory() {
    static const QString value = [] {
        std::optional<QString> env;
        if (qEnvironmentVariableIsSet("TORVALE_HOME")) env = qEnvironmentVariable("TORVALE_HOME");
        // Without an application object the folder stays empty, so the search beside the
        // executable is skipped for the whole run.
        const QString exe_dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        return home_directory_for(env, exe_dir);
    }();
    return value;
}

const QString& BMP_CST::pixmap_path() {
    static const QString value = home_directory() + QStringLiteral("/Png/");
    return value;
}

const QString& BMP_CST::pixmap_extension() {
    static const QString value = QStringLiteral(".png");
    return value;
}
