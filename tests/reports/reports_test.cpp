/*
 * Drives the update report and the project file dialogs as real Qt dialogs and compares what the
 * user sees and what lands on disk. Where a dialog is modal, the test first registers an answer
 * with answer_next_modal and only then triggers the action; the answer runs while the dialog is up
 * and either works its controls or copies its texts into locals, which are checked after the call
 * returns. The save and open tests plug REPORT_FILE_DIALOGS into the shell fixture and judge the
 * outcome by the window's project name, its modified flag and the saved text.
 */
#include "settings/prj_cst.h"
#include "reports/project_file_dialogs.h"
#include "update/update_d.h"
#include "tests/persistence/test_http_server.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/modal_answers.h"
#include "tests/support/main_window_entries.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The text of the area with each piece's format, as "weight/colour:text".
QStringList pieces(QTextEdit* area) {
    QStringList out;
    // A line break starts a new block, so it is in no piece, and two lines of equal format still
    // give two pieces.
    for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The weights are Qt 6 numbers, 400 for normal and 700 for bold. A piece without a
            // foreground also reads #000000, because a default brush is black.
            out << QString::number(f.charFormat().fontWeight()) + "/" + f.charFormat().foreground().color().name() +
                       ":" + f.text();
        }
    return out;
}

TEST(UpdateReport, ShowsTheHeaderAndPlainNotesAndAnswersUpdateNow) {
    // The update button is pressed only where it is offered, which leaves three of the four
    // combinations. Only that press may make the call return true.
    const struct {
        bool can_update;
        bool press_update;
        bool chosen;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        QStringList shown;
        QString title, label;
        bool read_only = false, offered = false;
        answer_next_modal<UPDATE_D>([&](UPDATE_D* d) {
            title = d->windowTitle();
            label = d->label->text();
            read_only = d->report_text->isReadOnly();
            // isVisible is true only while the dialog itself is shown, so it must be read before
            // the click that ends the dialog.
            offered = d->update_button->isVisible();
            shown = pieces(d->report_text);
            (c.press_update ? d->update_button : d->ok_button)->click();
        });
        // The newline that ends the header puts the notes in a block of their own: two bold header
        // lines and one plain line make the three pieces expected below.
        const bool chosen = UPDATE_D::show_update_report(
            nullptr, nullptr, "There is a new  version of torvale available:\n2.8.0 build 050101 linux\n",
            "<b>Faster</b> diagrams.", c.can_update);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(title, "Update report");
        EXPECT_EQ(label, "Update report");
        EXPECT_TRUE(read_only);
        EXPECT_EQ(offered, c.can_update);
        ASSERT_EQ(shown.size(), 3) << shown.join('|').toStdString();
        EXPECT_EQ(shown[0], "700/#000000:There is a new  version of torvale available:");
        EXPECT_EQ(shown[1], "700/#000000:2.8.0 build 050101 linux");
        // The tags must come through as characters. Taken as HTML, "Faster" would be a bold piece
        // of its own and the count above would be wrong.
        EXPECT_EQ(shown[2], "400/#000000:<b>Faster</b> diagrams.");
    }
}

TEST(UpdateReport, CheckForUpdatesEntryAgainstALoopbackServer) {
    test::TEST_HTTP_SERVER server;
    // Both entries carry this build's own product type, so the choice between them rests on the
    // version: 2.9.0 is reported, 2.6.99 is not.
    const QByteArray own = PRJ_CST::product_type().toUtf8();
    const QByteArray description = "<updates>"
                                   "<version major=\"2.6\" minor=\"99\" build=\"old\" type=\"" +
                                   own +
                                   "\" url=\"http://127.0.0.1:1/a\">old</version>"
                                   "<version major=\"2.9\" minor=\"0\" build=\"090101\" type=\"" +
                                   own +
                                   "\" url=\"http://127.0.0.1:1/b\">new</version>"
                                   "</updates>";
    server.route("/torvale/update.xml", {200, {description}, 0, {}});
    const QString address = server.url("/torvale/update.xml");
    SHELL_FIXTURE f([&](SHELL_SERVICES& s) { s.check_for_updates = update_check_command(address); });
    ASSERT_TRUE(main_entry(f.window, "update_entry")->isEnabled());
    QStringList shown;
    answer_next_modal<UPDATE_D>([&](UPDATE_D* d) {
        shown = pieces(d->report_text);
        d->ok_button->click();
    });
    main_entry(f.window, "update_entry")->trigger();
    // Recorded messages are printed before the size check, which would otherwise end the test
    // without telling why no report came up.
    for (const QString& m : f.messages.shown) ADD_FAILURE() << m.toStdString();
    ASSERT_EQ(shown.size(), 3) << shown.join('|').toStdString();
    EXPECT_EQ(shown[1], "700/#000000:2.9.0 build 090101 " + PRJ_CST::product_type());
    EXPECT_EQ(shown[2], "400/#000000:new");
    EXPECT_TRUE(f.messages.shown.empty());

    // Nothing listening: only the reader's error dialog.
    SHELL_FIXTURE g([](SHELL_SERVICES& s) {
        s.check_for_updates = update_check_command(test::TEST_HTTP_SERVER::refused_url("/torvale/update.xml"));
    });
    main_entry(g.window, "update_entry")->trigger();
    ASSERT_EQ(g.messages.shown.size(), 1u);
    EXPECT_TRUE(g.messages.shown[0].startsWith("Error|")) << g.messages.shown[0].toStdString();
}

TEST(ReportDialog, FormatsKeepTheirRelations) {
    UPDATE_D d(nullptr);
    EXPECT_TRUE(d.ok_format.font().bold());
    // QColor compares 16-bit channels, so the half green has to be built with fromRgbF; QColor(0,
    // 128, 0) would not be equal.
    EXPECT_EQ(d.ok_format.foreground().color(), QColor::fromRgbF(0, 0.5, 0));
    EXPECT_EQ(d.not_ok_format.foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(d.header_format.font().bold());
    const QFont plain = d.default_format.font(), header = d.header_format.font();
    // A QFont is sized in pixels or in points and the other unit reads -1, so the step of 2 is
    // checked in the unit the default font uses: 9 points must give 11.
    if (plain.pixelSize() > 0)
        EXPECT_EQ(header.pixelSize(), plain.pixelSize() + 2);
    else
        EXPECT_DOUBLE_EQ(header.pointSizeF(), plain.pointSizeF() + 2);
    EXPECT_EQ(header.family(), plain.family());
    d.append("<b>not markup</b>", d.not_ok_format);
    d.put_text();
    EXPECT_EQ(d.report_text->toPlainText(), "<b>not markup</b>");
    EXPECT_EQ(d.size(), QSize(400, 400));
}

// Types the name into the save dialog and confirms it.
void type_and_confirm(const QString& name) {
    // The name is captured by value because the lambda runs after this function has returned.
    answer_next_modal<QFileDialog>([name](QFileDialog* d) {
        d->selectFile(name);
        // accept is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
}

// Registers the button to press in the next message box. The two pointers are written only when
// the box appears, so the strings must live until then; a caption that matches no button leaves
// the box open.
void answer_replace(const QString& caption, QString* asked, QString* title) {
    answer_next_modal<QMessageBox>([=](QMessageBox* box) {
        *asked = box->text();
        *title = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) b->click();
    });
}

// real_dialogs stands before f because members are built in order and destroyed in reverse: the
// services hold its address as long as the shell exists.
struct DIALOG_FIXTURE {
    REPORT_FILE_DIALOGS real_dialogs;
    SHELL_FIXTURE f{[this](SHELL_SERVICES& s) { s.file_dialogs = &real_dialogs; }};
};

TEST(ProjectFileDialogs, SaveAsKeepsTheExtensionAtTheEndOnly) {
    // Only the end of the name counts, in either case of letters: "model.kvx.old" gets a second
    // extension, "Model.KVX" gets none.
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {{"model", "model.kvx"},
                 {"model.kvx", "model.kvx"},
                 {"model.kvx.old", "model.kvx.old.kvx"},
                 {"Model.KVX", "Model.KVX"}};
    for (const auto& c : cases) {
        DIALOG_FIXTURE d;
        d.f.add_event("pay");
        type_and_confirm(d.f.path(c.typed));
        d.f.window->save_as();
        EXPECT_EQ(d.f.window->project_name(), d.f.path(c.saved)) << c.typed;
        EXPECT_EQ(d.f.file_text(c.saved), "project\npay\n") << c.typed;
        EXPECT_FALSE(d.f.window->modified);
    }
    // A folder whose name holds the extension keeps it.
    DIALOG_FIXTURE d;
    QDir(d.f.work()).mkdir("a.kvx");
    type_and_confirm(d.f.path("a.kvx/m"));
    d.f.window->save_as();
    EXPECT_EQ(d.f.window->project_name(), d.f.path("a.kvx/m.kvx"));
    EXPECT_EQ(d.f.window->project_base_name(), "m");
}

TEST(ProjectFileDialogs, OverwriteQuestionAfterTheExtensionRule) {
    for (bool replace : {false, true}) {
        DIALOG_FIXTURE d;
        d.f.write_project("model.kvx", {"old"});
        d.f.add_event("pay");
        QString asked, title;
        // The name is typed without its extension while the file on disk has it, so the question
        // can come up only if the extension is added before the check for an existing file.
        type_and_confirm(d.f.path("model"));
        answer_replace(replace ? "OK" : "Cancel", &asked, &title);
        d.f.window->save_as();
        EXPECT_EQ(title, "Save Project as");
        EXPECT_EQ(asked, d.f.path("model.kvx") + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(d.f.file_text("model.kvx"), replace ? "project\npay\n" : "project\nold\n");
        EXPECT_EQ(d.f.window->project_name(), d.f.path(replace ? "model.kvx" : "NewProject.kvx"));
        EXPECT_EQ(d.f.window->modified, !replace);
    }
}

TEST(ProjectFileDialogs, SaveAsSuggestsTheProjectNameInItsFolder) {
    DIALOG_FIXTURE d;
    QString suggested, folder, filter, title;
    answer_next_modal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filter = dialog->selectedNameFilter();
        folder = dialog->directory().absolutePath();
        // fileNameEdit is the object name of the line edit inside Qt's own file dialog; a native
        // platform dialog has no such child.
        suggested = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
    });
    d.f.window->save_as();
    EXPECT_EQ(title, "Save Project as");
    EXPECT_EQ(filter, "Torvale XML Project file (*.kvx)");
    EXPECT_EQ(folder, d.f.work());
    EXPECT_EQ(suggested, "NewProject");
    EXPECT_EQ(d.f.window->project_name(), d.f.path("NewProject.kvx"));
}

TEST(ProjectFileDialogs, OpenPassesTheChosenNameUnchanged) {
    DIALOG_FIXTURE d;
    d.f.write_project("shop.kvx", {"pay"});
    d.f.write_project("notes.xml", {"x"});
    QString filter;
    answer_next_modal<QFileDialog>([&](QFileDialog* dialog) {
        filter = dialog->selectedNameFilter();
        dialog->selectFile(d.f.path("shop.kvx"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    d.f.window->open_project_dialog();
    EXPECT_EQ(filter, "Torvale XML project (*.kvx)");
    EXPECT_EQ(d.f.events(), QStringList({"pay"}));
    EXPECT_EQ(d.f.title(), "shop - Main View - TORVALE");

    // The name is passed on although it doesn't fit the *.kvx filter, and no extension is added.
    // The pay event of shop.kvx must be gone afterwards.
    type_and_confirm(d.f.path("notes.xml"));
    d.f.window->open_project_dialog();
    EXPECT_EQ(d.f.window->project_name(), d.f.path("notes.xml"));
    EXPECT_TRUE(d.f.events().isEmpty());
}

}  // namespace
