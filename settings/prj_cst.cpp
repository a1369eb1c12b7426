/*
 * Supplies fixed names, version texts and a few paths read from the environment. Most of the
 * functions keep their value in a function-local static, which C++ initialises once even when
 * threads race for the first call, and hand out a reference to it. A change to TORVALE_HOME,
 * windir or the current directory after that first call therefore goes unnoticed. The path rule is
 * split off into home_directory_for, which depends on its arguments alone and can be called with
 * any values.
 */
#include "settings/prj_cst.h"

#include <QSysInfo>
#include <QDir>
#include <QtGlobal>


namespace {

// Keeps unset apart from set but empty: the first gives no value, the second an optional that
// holds an empty string.
std::optional<QString> environment_value(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qEnvironmentVariable(name);
}

}  // namespace

QString PRJ_CST::home_directory_for(const std::optional<QString>& torvale_home, const QString& current_directory) {
    // The current directory stands in only for an unset variable; one that is set but empty gives
    // an empty home.
    QString home = torvale_home ? *torvale_home : current_directory;
    // One separator goes at most: with / as separator, "/opt/t/" becomes "/opt/t" and "/opt/t//"
    // becomes "/opt/t/". The root "/" becomes empty, so adding "/doc" to it still starts at the
    // root.
    if (home.endsWith(QDir::separator())) home.chop(1);
    return home;
}

const QString& PRJ_CST::home_directory() {
    // The path from Qt uses forward slashes; it is converted because home_directory_for looks for
    // the platform's own separator.
    static const QString value =
        home_directory_for(environment_value("TORVALE_HOME"), QDir::toNativeSeparators(QDir::currentPath()));
    return value;
}

const std::optional<QString>& PRJ_CST::windows_directory() {
    static const std::optional<QString> value = environment_value("windir");
    return value;
}

const QString& PRJ_CST::help_file_name() {
    static const QString value = QStringLiteral("doc\\torvale.chm");
    return value;
}

const QString& PRJ_CST::help_manual_file() {
    static const QString value = QStringLiteral("doc/index.html");
    return value;
}

const QString& PRJ_CST::help_web_address() {
    static const QString value = QStringLiteral("https://torvale.org/");
    return value;
}

const QString& PRJ_CST::new_project_file_name() {
    static const QString value = QStringLiteral("NewProject.kvx");
    return value;
}

const QString& PRJ_CST::project_extension() {
    static const QString value = QStringLiteral(".kvx");
    return value;
}

const QString& PRJ_CST::csv_extension() {
    static const QString value = QStringLiteral(".csv");
    return value;
}

const QString& PRJ_CST::backup_file_name() {
    static const QString value = QStringLiteral("save.kvx");
    return value;
}

const QString& PRJ_CST::stylesheet_file_name() {
    static const QString value = QStringLiteral("xml2html.xsl");
    return value;
}

const QString& PRJ_CST::config_file_name() {
    static const QString value = QStringLiteral("config.xml");
    return value;
}

const QString& PRJ_CST::calculated_name() {
    static const QString value = QStringLiteral("Calculated");
    return value;
}

const QString& PRJ_CST::forbidden_name_characters() {
    static const QString value;
    return value;
}

const QString& PRJ_CST::product_version() {
    static const QString value = QStringLiteral("2.7");
    return value;
}

const QString& PRJ_CST::product_subversion() {
    static const QString value = QStringLiteral("15");
    return value;
}

const QString& PRJ_CST::product_build() {
    static const QString value = QStringLiteral("040607");
    return value;
}

const QString& PRJ_CST::product_type() {
    // The platform and processor of this build: only installers made for
    // them are offered.
    static const QString value = QSysInfo::kernelType() + QLatin1Char('_') + QSysInfo::buildCpuArchitecture();
    return value;
}

const QString& PRJ_CST::update_url() {
    // QStringLiteral needs a string literal, so the server macro must expand to one when this is
    // compiled.
    static const QString value = QStringLiteral(TORVALE_UPDATE_SERVER) + QStringLiteral("/torvale/update.xml");
    return value;
}

std::optional<QString> PRJ_CST::temp_directory() {
    std::optional<QString> temp = environment_value("TEMP");
    if (temp) *temp += QDir::separator();
    return temp;
}
