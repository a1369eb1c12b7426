#include "reports/code_gen_d.h"

#include "dialogs/message_dialogs.h"
#include "editing/main_evh.h"
#include "editing/ports.h"
#include "model/mm_db.h"
#include "persistence/xml_putter.h"
#include "reports/consistency_report_d.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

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
    mm_db = evh ? evh->mm_db : nullptr;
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

// ---- The verification report ------------------------------------------------------

std::unique_ptr<CODE_GEN_D> CODE_GEN_D::make(MAIN_EVH* evh, QWidget* parent, XML_IO_REPORTER* reporter) {
    std::unique_ptr<CODE_GEN_D> report(new CODE_GEN_D(evh, parent));
    report->load_reserved_words(reserved_words_file(), reporter);
    report->REPORT_D::make(QStringLiteral("Verify Code Generator Requirements"), evh);
    report->run_checks();
    report->put_text();
    return report;
}

void CODE_GEN_D::build_widgets() {
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    ok_button->setFocus();
}

void CODE_GEN_D::build_layout() {
    lay_out_report(nullptr, ok_button, nullptr, 400, 300);
    form = qobject_cast<QVBoxLayout*>(layout());
}

void CODE_GEN_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, [this] { close_report(); });
    report_text->installEventFilter(this);
    report_text->viewport()->installEventFilter(this);
    connect(report_text, &QTextEdit::selectionChanged, this, [this] {
        if (report_text->textCursor().hasSelection()) keep_focus_on_ok();
    });
}

void CODE_GEN_D::keep_focus_on_ok() {
    QTextCursor cursor = report_text->textCursor();
    if (cursor.hasSelection()) {
        cursor.clearSelection();
        report_text->setTextCursor(cursor);
    }
    if (ok_button) ok_button->setFocus();
}

bool CODE_GEN_D::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == report_text) keep_focus_on_ok();
    if (event->type() == QEvent::MouseButtonRelease && watched == report_text->viewport()) keep_focus_on_ok();
    return REPORT_D::eventFilter(watched, event);
}

void CODE_GEN_D::run_checks() {
    append(QStringLiteral("Model Consistency:\n"), header_format);
    CONSISTENCY_SECTIONS::write(*this, mm_db);
    append(QStringLiteral("\n\n"), default_format);
    check_o_types();
    check_events();
    check_fsms();
    check_dependencies();
    check_inheritances();
}

void CODE_GEN_D::check_o_types() {
    append(QStringLiteral("Object-Types:\n"), header_format);
    if (!mm_db) return;
    for (MM_OBJECT_TYPE* o : mm_db->o_type_list) {
        if (!o) continue;
        append(QStringLiteral("\n"), default_format);
        bool passed = check_name(o->name());
        if (o->has_attributes.is_empty()) {
            append(QStringLiteral("\nrequires at least one attribute"), not_ok_format);
            continue;
        }
        for (MM_ATTRIBUTE* a : o->has_attributes) {
            append(QStringLiteral("\n\t"), default_format);
            passed = check_name(a ? a->name() : QString()) && passed;
        }
        if (passed) append(QStringLiteral("Ok\n"), ok_format);
    }
}

void CODE_GEN_D::check_events() {
    append(QStringLiteral("\n\nEvents:\n"), header_format);
    if (!mm_db) return;
    for (MM_EVENT* e : mm_db->event_list) {
        if (!e) continue;
        append(QStringLiteral("\n"), default_format);
        if (check_name(e->name())) append(QStringLiteral("Ok"), ok_format);
    }
}

void CODE_GEN_D::check_fsms() {
    append(QStringLiteral("\n\nFsms:\n"), header_format);
    if (!mm_db) return;
    FSM_HANDLER_PORT* analysis = main ? main->fsm_evh : nullptr;
    for (MM_ROLE_FSM* m : mm_db->role_fsm_list) {
        if (!m) continue;
        append(QStringLiteral("\nchecking ") + m->name() + QStringLiteral(":"), default_format);
        if (analysis) analysis->check_fsm(m);
        bool problem = false;
        for (MM_STATE* s : m->state_list) {
            if (!s) continue;
            append(QStringLiteral("\n\t"), default_format);
            if (!check_name(s->name())) problem = true;
            if (!s->forward_accessible) {
                append(QStringLiteral("\nThis state is forward inaccessible"), not_ok_format);
                problem = true;
            }
            if (!s->backward_accessible) {
                append(QStringLiteral("\nThis state is backward inaccessible"), not_ok_format);
                problem = true;
            }
            for (MM_TRANSITION* t : s->transition_list) {
                if (t && t->from_state == s && !t->non_determinism) {
                    append(QStringLiteral("\nThe transitions of this state are non determinism"), not_ok_format);
                    problem = true;
                    break;
                }
            }
        }
        if (!problem) append(QStringLiteral("Ok"), ok_format);
    }
}

void CODE_GEN_D::check_dependencies() {
    append(QStringLiteral("\n\nDependencies:"), header_format);
    if (!mm_db) return;
    // Dependencies between the same master and dependent: how many, and how
    // many of them are unnamed.
    struct PARALLEL {
        int count = 0;
        int unnamed = 0;
    };
    QHash<std::pair<const MM_OBJECT_TYPE*, const MM_OBJECT_TYPE*>, PARALLEL> parallel;
    for (MM_DEPENDENCY* d : mm_db->dependency_list) {
        if (!d) continue;
        PARALLEL& p = parallel[{d->master, d->dependent}];
        ++p.count;
        if (d->name().isEmpty()) ++p.unnamed;
    }
    for (MM_DEPENDENCY* d : mm_db->dependency_list) {
        if (!d) continue;
        append(QStringLiteral("\nchecking ") + d->display_name() + QStringLiteral(":"), default_format);
        bool passed = check_name(d->name());
        // Another dependency beside it, and this one or another unnamed.
        const PARALLEL& p = parallel[{d->master, d->dependent}];
        const bool unnamed = d->name().isEmpty();
        if (p.count > 1 && (unnamed || p.unnamed - (unnamed ? 1 : 0) > 0)) passed = false;
        if (passed) append(QStringLiteral("Ok"), ok_format);
    }
}

void CODE_GEN_D::check_inheritances() {
    append(QStringLiteral("\n\nInheritances:\n"), header_format);
    if (!mm_db || mm_db->inheritance_list.is_empty()) append(QStringLiteral("Ok"), ok_format);
    else append(QStringLiteral("\tUsing inheritance is forbidden"), not_ok_format);
}
