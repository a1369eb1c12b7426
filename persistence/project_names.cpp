/*
 * Cuts paths at the last slash and file names at the last dot; the extension methods take the file
 * name first, so the dot in "j.smith/shop" isn't mistaken for an extension.
 */
#include "persistence/project_names.h"

QString PROJECT_NAMES::file_name(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString PROJECT_NAMES::directory(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    // The root folder keeps its separator.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString PROJECT_NAMES::name_without_extension(const QString& path) {
    const QString name = file_name(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot cuts: "a.b.kvx" gives "a.b", and ".kvx" gives an empty name.
    return dot < 0 ? name : name.left(dot);
}

QString PROJECT_NAMES::file_extension(const QString& path) {
    const QString name = file_name(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString PROJECT_NAMES::base_name(const QString& path) { return name_without_extension(path); }

QString PROJECT_NAMES::with_extension(const QString& name, const QString& extension) {
    // Case is ignored, so "Shop.KVX" is kept for ".kvx"; the extension must bring its own dot.
    if (extension.isEmpty() || name.endsWith(extension, Qt::CaseInsensitive)) return name;
    return name + extension;
}
