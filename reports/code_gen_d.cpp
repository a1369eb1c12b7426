#include "reports/code_gen_d.h"

#include "dialogs/message_dialogs.h"

#include <QApplication>
#include <QTextEdit>

CODE_GEN_D::CODE_GEN_D(MAIN_EVH* evh, QWidget* parent) : REPORT_D(parent), main(evh) {
    main_evh = evh;
    QString error;
    rules = NAMING_RULES::installed(&error);
    if (!error.isEmpty()) {
        ERROR_DIALOG dialog(error, parent ? parent : QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Error"));
        dialog.exec();
    }
}

bool CODE_GEN_D::check_name(const QString& name) {
    std::vector<NAMING_NOTE> notes;
    const bool ok = rules.check_name(name, &notes);
    for (const NAMING_NOTE& each : notes) append(each.text, each.problem ? not_ok_format : default_format);
    return ok;
}

QString CODE_GEN_D::explanation() const {
    return report_text->toPlainText();
}
