// The text report: its sections and order, CR LF and UTF-8 as outside
// programs read them, English dates, and a report that cannot be written.
#include "reports/report_files.h"
#include "reports/text_report.h"
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/reports/exports/export_program.h"
#include "tests/support/main_window_entries.h"

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>

namespace {

// Passing a fixed time to text() makes the heading predictable, so the tests can compare whole
// strings.
const QDateTime moment(QDate(2007, 6, 7), QTime(9, 5, 3));

// Cuts the report after its first blank line, which ends the dated heading, so the tests compare
// only the sections. It relies on the heading being followed by "\n\n", as the first test checks.
QString body(const REPORT& r) {
    const QString text = r.text(moment);
    return text.mid(text.indexOf("\n\n") + 2);
}

}  // namespace

TEST(TextReport, FirstLineHasEnglishNamesWhateverTheLocale) {
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    // EXPECT_EQ does not leave the test on a mismatch, so the restore still runs.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Without a database and a table the report is the heading alone.
    REPORT r(nullptr, nullptr);
    EXPECT_EQ(r.text(moment), "VORANE PROJECT generated on THU JUN 07 9:05:03 2007\n\n");
    QLocale::setDefault(before);
}

TEST(TextReport, SectionsAndOrders) {
    // The columns are made as beta, Alpha, alpha and the rows as ship, pay. Neither is
    // alphabetical, so sorting by name and following the table give different texts.
    OET_FIXTURE f;
    MM_OBJECT_TYPE* beta = f.column("beta");
    MM_OBJECT_TYPE* alpha_upper = f.column("Alpha");
    MM_OBJECT_TYPE* alpha = f.column("alpha");
    beta->id = 3;
    alpha_upper->id = 1;
    alpha->id = 2;
    alpha_upper->description = "a\nb";
    // Makes beta a dependent of alpha, printed below as "7 beta 0 *" with tabs between the fields.
    MM_DEPENDENCY* d = f.model.dependency(alpha, beta, 2);
    (void)d;
    MM_EVENT* ship = f.row("ship");
    MM_EVENT* pay = f.row("pay");
    MM_OWNED_METHOD* m_pay = f.cell(f.model.owned(beta, pay, 'C'));
    MM_OWNED_METHOD* m_ship = f.cell(f.model.owned(beta, ship, 'E'));
    // The ids run against the row order: ship has 12 and pay 11, yet ship must come first when the
    // report follows the table.
    m_pay->id = 11;
    m_ship->id = 12;
    m_ship->precondition = "paid";
    // Changed after the dependency and the methods were made: the report must show 7 everywhere,
    // so it reads the id when the text is built.
    beta->id = 7;
    f.model.db.comment_list.extend(AC_COMMENT(&f.model.db, &f.model.error).create_comment(0, "note"));

    REPORT r(&f.model.db, &f.table);
    r.alpha = true;
    const QString all = body(r);
    EXPECT_LT(all.indexOf(": Alpha\n"), all.indexOf(": alpha\n"));
    EXPECT_LT(all.indexOf(": alpha\n"), all.indexOf(": beta\n"));
    // Each line of a description gets its own tab, so "a\nb" becomes two indented lines.
    EXPECT_TRUE(all.contains("Description :\n\ta\n\tb\n\n\n"));
    EXPECT_TRUE(all.contains("Dependents :\nId\tName\tMin\tMax\n7\tbeta\t0\t*\n\n\n"));
    EXPECT_TRUE(all.endsWith("\n\nComment:\nnote"));
    EXPECT_FALSE(all.contains("Method detail :"));

    // Only the methods: the heading and the table, grouped by the rows.
    for (bool* flag : {&r.description, &r.constraints, &r.attributes, &r.dependents, &r.masters, &r.super_types,
                       &r.sub_types, &r.comments})
        *flag = false;
    r.alpha = false;
    r.oet_order = true;
    // Types follow the columns (7, 1, 2) and methods the rows (12, 11). Only ship has a
    // precondition, hence its single "yes". A type without methods still gets the heading and the
    // column titles.
    EXPECT_EQ(body(r), "Domain object type 7: beta\n\n"
                       "Methods :\nId\tName\tProv\tType\tPre\tImpl\tPost\tAtt\n"
                       "12\tship\tO\tE\tyes\tno\tno\tno\n11\tpay\tO\tC\tno\tno\tno\tno\n\n"
                       "Domain object type 1: Alpha\n\nMethods :\nId\tName\tProv\tType\tPre\tImpl\tPost\tAtt\n\n"
                       "Domain object type 2: alpha\n\nMethods :\nId\tName\tProv\tType\tPre\tImpl\tPost\tAtt\n\n");
    r.methods = false;
    r.method_detail = true;
    // An empty implementation or postcondition still prints its title and a line holding just two
    // tabs.
    EXPECT_TRUE(body(r).startsWith("Domain object type 7: beta\n\nMethod detail :\n\nship\n\tPrecondition:\n\t\tpaid\n"
                                   "\tImplementation:\n\t\t\n\tPostcondition:\n\t\t\n\n"));
}

TEST(TextReport, TheFileIsUtf8WithCrLfAndAFailedWriteKeepsTheOldOne) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* o = f.column("Zahlung");
    o->description = "Größe\n€ 5";
    REPORT r(&f.model.db, &f.table);
    r.alpha = true;
    QTemporaryDir dir;
    const QString file = dir.filePath("r.txt");
    ASSERT_TRUE(r.generate(file));
    const QByteArray bytes = file_bytes(file);
    // Equal counts mean that no line feed stands without a carriage return, including those that
    // came from the description.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_TRUE(bytes.contains(QString("\tGröße\r\n\t€ 5\r\n").toUtf8()));
    // Decoding fails on invalid UTF-8, and the pattern wants a two-digit day but an hour without a
    // leading zero, as in "07 9:05:03".
    const QString check = "import re, sys\n"
                          "b = open(sys.argv[1], 'rb').read()\n"
                          "t = b.decode('utf-8')\n"
                          "assert re.match(r'VORANE PROJECT generated on (SUN|MON|TUE|WED|THU|FRI|SAT) "
                          "(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) \\d\\d "
                          "([0-9]|1[0-9]|2[0-3]):\\d\\d:\\d\\d \\d{4}\\r\\n\\r\\n', t)\n"
                          "assert b.count(b'\\n') == b.count(b'\\r\\n')\n";
    const RUN_RESULT py = run_program("python3", {"-c", check, file});
    EXPECT_EQ(py.code, 0) << py.err.toStdString();
    EXPECT_TRUE(run_program("file", {file}).out.contains("with CRLF line terminators"));
    // Writing where a folder stands fails and leaves the old file alone.
    QDir().mkpath(dir.filePath("taken.txt"));
    EXPECT_FALSE(r.generate(dir.filePath("taken.txt")));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.txt")).isDir());
    // With a new description a successful write would change the bytes, so equality below shows
    // that the old file stayed.
    o->description = "changed";
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // The superuser can create files here despite the mode, so a probe decides whether the refusal
    // can be tested. The report file itself stays writable; only its folder is locked.
    const bool locked = !QFile(dir.filePath("probe")).open(QIODevice::WriteOnly);
    if (locked) {
        EXPECT_FALSE(r.generate(file));
        EXPECT_EQ(file_bytes(file), bytes);
    }
    // The temporary folder can only delete its contents once it is writable again.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The whole command in the main window: options, file, report; a file that
// cannot be written is named in an error dialog.
TEST(TextReport, GenerateReportAsksOptionsThenFile) {
    EXPORT_PROGRAM p;
    p.o_type("Order");
    ASSERT_TRUE(main_entry(p.w, "report_entry")->isEnabled());
    QStringList seen;
    // The answer is set up before the trigger, because the command blocks in its modal dialogs.
    // The answer for the file dialog is set up inside the first one, so it is waiting when that
    // dialog opens.
    answer_next_modal<SELECT_REPORT_OPTIONS_D>(
        [&](SELECT_REPORT_OPTIONS_D* d) {
            seen << d->windowTitle();
            // Switched off so that the missing "Methods :" below proves the choice reached the
            // report.
            d->methods->setChecked(false);
            d->ok_button->click();
            answer_next_modal<SELECT_REPORT_DIR_D>(
                [&](SELECT_REPORT_DIR_D* files) {
                    seen << files->windowTitle();
                    // Chosen without a suffix; the report is read back from "report.txt".
                    files->selectFile(p.path("report"));
                    // QFileDialog makes accept() protected, so it is called through QDialog, where
                    // it is public.
                    static_cast<QDialog*>(files)->accept();
                },
                120000);
        },
        120000);
    main_entry(p.w, "report_entry")->trigger();
    EXPECT_EQ(seen, (QStringList{"Report generation options", "Choose file to save report to:"}));
    const QString text = QString::fromUtf8(file_bytes(p.path("report.txt")));
    EXPECT_TRUE(text.contains(": Order\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("Methods :"));

    // Cancelled options write nothing.
    answer_next_modal<SELECT_REPORT_OPTIONS_D>([](SELECT_REPORT_OPTIONS_D* d) { d->cancel_button->click(); }, 120000);
    main_entry(p.w, "report_entry")->trigger();
    EXPECT_FALSE(QFileInfo::exists(p.path("other.txt")));

    // A file that cannot be made is named in an error dialog.
    REPORT report(p.db(), p.w->project()->main_view()->oet);
    SELECT_REPORT_DIR_D files(p.w, &report, &p.parts->dialogs);
    ERROR_CATCHER errors;
    errors.expect_one();
    // The folder "missing" does not exist, so opening the file fails. Calling save() directly
    // skips the choice of a file, and the catcher must already expect the error box that this call
    // brings up.
    files.save(p.path("missing/r.txt"));
    ASSERT_EQ(errors.texts->size(), 1);
    EXPECT_EQ(errors.texts->first(), "Error|" + p.path("missing/r.txt") + " cannot be opened in write mode");
}
