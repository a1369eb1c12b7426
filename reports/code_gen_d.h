// The naming rules of the code generator: one definition, used by the
// naming dialogs and by the code-generator verification report. A name must
// not be a reserved word of the installation's list, must not contain an
// invalid character, should hold only ASCII letters, digits and underscores,
// and must not start with a digit. Each check writes its explanation.
#pragma once

#include "settings/prj_cst.h"
#include "reports/report_d.h"

#include <QStringList>

#include <memory>

class MM_DB;
class QPushButton;
class QVBoxLayout;
class XML_IO_REPORTER;

class CODE_GEN_D : public REPORT_D, public PRJ_CST {
    Q_OBJECT
public:
    // A checker only: the reserved words are read from the installation's
    // file (a failure is shown through the reporter, the main window's
    // error dialog when null); no window is shown.
    static std::unique_ptr<CODE_GEN_D> make_for_name_check(MAIN_EVH* evh, XML_IO_REPORTER* reporter = nullptr);
    // The verification report "Verify Code Generator Requirements" over the
    // handler's model, written and ready to be shown.
    static std::unique_ptr<CODE_GEN_D> make(MAIN_EVH* evh, QWidget* parent = nullptr,
                                            XML_IO_REPORTER* reporter = nullptr);

    // The installation's reserved-words file.
    static QString reserved_words_file();
    // The 36 characters no name may contain, in their fixed order.
    static const QString& invalid_characters();

    MAIN_EVH* main = nullptr;
    MM_DB* mm_db = nullptr;
    QVBoxLayout* form = nullptr;
    QPushButton* ok_button = nullptr;
    // The reserved words, in the file's order.
    QStringList reserved;

    // Replaces the reserved words by the element names of the children of
    // the file's root; none when the file cannot be read.
    void load_reserved_words(const QString& path, XML_IO_REPORTER* reporter = nullptr);
    // True when the name obeys the rules; the explanation is appended.
    bool check_name(const QString& name);
    // False for an invalid character; a warning for any other character
    // that is no ASCII letter, digit or underscore.
    bool check_character(QChar c);
    // The explanations appended so far, in the area after put_text.
    QString explanation() const;

    // The sections of the verification report: the model's consistency,
    // then the names and rules of object types, events, state machines,
    // dependencies and inheritances.
    void run_checks();
    void check_o_types();
    void check_events();
    void check_fsms();
    void check_dependencies();
    void check_inheritances();

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;
    // A click into the text leaves no selection, and the focus goes back
    // to Ok.
    void keep_focus_on_ok();

protected:
    explicit CODE_GEN_D(MAIN_EVH* evh, QWidget* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
