#include "reports/code_gen_d.h"

#include "dialogs/message_dialogs.h"
#include "persistence/xml_putter.h"

#include <QApplication>
#include <QTextEdit>

namespace {

// Shows what the reserved-words file could not give in an error dialog over
// the active window.
class ERROR_REPORTER : public XML_IO_REPORTER {
public:
    void show_error(const QString& message) override {
        ERROR_DIALOG dialog(message, QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Error"));
        dialog.exec();
    }
    void set_status_text(const QString&) override {}
    void set_progress_text(const QString&) override {}
    void clear_status_label() override {}
    void set_busy() override {}
    void set_idle() override {}
};

// Lower case of A to Z only.
QString ascii_lower(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

}  // namespace

CODE_GEN_D::CODE_GEN_D(MAIN_EVH* evh, QWidget* parent) : REPORT_D(parent), main(evh) {
    main_evh = evh;
}

std::unique_ptr<CODE_GEN_D> CODE_GEN_D::make_for_name_check(MAIN_EVH* evh, XML_IO_REPORTER* reporter) {
    std::unique_ptr<CODE_GEN_D> checker(new CODE_GEN_D(evh));
    checker->load_reserved_words(reserved_words_file(), reporter);
    return checker;
}

QString CODE_GEN_D::reserved_words_file() {
    return home_directory() + QStringLiteral("/reserved_words.xml");
}

const QString& CODE_GEN_D::invalid_characters() {
    static const QString list = [] {
        const char16_t codes[] = {0x20, 0x26, 0x7C, 0x40, 0x23, 0x22, 0x27, 0x28, 0xA7, 0x5E, 0x21, 0x7B,
                                  0x7D, 0x29, 0xB0, 0x2D, 0xA8, 0x2A, 0x24, 0x5B, 0x5D, 0x25, 0xA3, 0xB4,
                                  0x60, 0x2B, 0x7E, 0x3A, 0x3B, 0x3F, 0x3C, 0x3E, 0x2F, 0x5C, 0x2C, 0x2E};
        QString s;
        for (char16_t c : codes) s += QChar(c);
        return s;
    }();
    return list;
}

void CODE_GEN_D::load_reserved_words(const QString& path, XML_IO_REPORTER* reporter) {
    reserved.clear();
    ERROR_REPORTER fallback;
    XML_INPUTTER input(path, reporter ? *reporter : fallback);
    // Without a root the check goes on with the other rules.
    const XML_ELEMENT* root = input.root_element();
    if (!root) return;
    for (const auto& child : root->children())
        if (child->kind() == XML_NODE::KIND::element)
            reserved << static_cast<const XML_ELEMENT&>(*child).name();
}

bool CODE_GEN_D::check_name(const QString& name) {
    append(QStringLiteral("checking ") + name + QStringLiteral(" ... "), default_format);
    bool result = true;
    const QString lower = ascii_lower(name);
    for (const QString& word : reserved)
        if (lower == word) {
            append(QStringLiteral("\nIt is a reserved word"), not_ok_format);
            result = false;
        }
    for (QChar c : name) result = check_character(c) && result;
    if (!name.isEmpty() && name.at(0) >= u'0' && name.at(0) <= u'9') {
        append(QStringLiteral("\nIt may not start with a digit"), not_ok_format);
        result = false;
    }
    return result;
}

bool CODE_GEN_D::check_character(QChar c) {
    if (invalid_characters().contains(c)) {
        append(QStringLiteral("\n'") + c + QStringLiteral("' is an invalid character"), not_ok_format);
        return false;
    }
    const bool known = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    if (!known) append(QStringLiteral("\nWarning: '") + c + QStringLiteral("' is an unknown character"), not_ok_format);
    return true;
}

QString CODE_GEN_D::explanation() const {
    return report_text->toPlainText();
}
