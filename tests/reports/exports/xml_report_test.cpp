// The XML report: the project document, our style sheet and the pictures in
// one folder; xsltproc makes a page that xmllint reads as HTML and that
// names every object type and event; the installed style sheet survives a
// report into its own folder; an existing document is replaced only when the
// user agrees.
#include "reports/diagram_exports.h"
#include "tests/reports/exports/export_program.h"
#include "tests/support/child_process.h"
#include "tests/support/main_window_entries.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answers the replace question with the button of the caption.
std::unique_ptr<SCOPED_ANSWER<QMessageBox>> answer_replace(const QString& caption, std::shared_ptr<QString> asked) {
    return std::make_unique<SCOPED_ANSWER<QMessageBox>>([caption, asked](QMessageBox* q) {
        *asked = q->windowTitle() + "|" + q->text();
        for (QAbstractButton* b : q->buttons())
            if (b->text() == caption) b->click();
    });
}

}  // namespace

TEST(XmlReport, TheFolderHoldsDocumentStyleSheetAndPicturesThatABrowserShows) {
    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    MM_OBJECT_TYPE* order = p.o_type("Order");
    p.o_type("Customer");
    p.machine(order, "Billing");
    ASSERT_TRUE(main_entry(p.w, "xml_report_entry")->isEnabled());
    const QString folder = p.path("report");
    QDir().mkpath(folder);
    // Through the entry and its folder dialog.
    answer_next_modal<QFileDialog>(
        [&](QFileDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Export a full xml report to a directory");
            d->setDirectory(folder);
            d->selectFile(folder);
            static_cast<QDialog*>(d)->accept();
        },
        120000);
    main_entry(p.w, "xml_report_entry")->trigger();
    EXPECT_EQ(QDir::currentPath(), QFileInfo(folder).canonicalFilePath());
    const QDir d(folder);
    for (const char* name : {"shop.xml", "xml2html.xsl", "shop_EDG.png", "shop_OET.png", "shop_FSM_Order_Billing.png"})
        EXPECT_TRUE(QFileInfo::exists(d.filePath(name))) << name;
    EXPECT_EQ(file_bytes(d.filePath("xml2html.xsl")), file_bytes(QString(TORVALE_TEST_HOME) + "/xml2html.xsl"));
    EXPECT_EQ(run_program("xmllint", {"--noout", d.filePath("shop.xml")}).code, 0);
    EXPECT_TRUE(file_bytes(d.filePath("shop.xml")).contains("href=\"xml2html.xsl\""));

    const RUN_RESULT html = run_program("xsltproc", {d.filePath("xml2html.xsl"), d.filePath("shop.xml")});
    ASSERT_EQ(html.code, 0) << html.err.toStdString();
    const RUN_RESULT lint = run_program("xmllint", {"--html", "--noout", "-"}, html.out);
    EXPECT_EQ(lint.code, 0) << lint.err.toStdString();
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();
    const QString page = QString::fromUtf8(html.out);
    for (MM_OBJECT_TYPE* o : p.db()->o_type_list) EXPECT_TRUE(page.contains(o->name())) << o->name().toStdString();
    for (MM_EVENT* e : p.db()->event_list) EXPECT_TRUE(page.contains(e->name())) << e->name().toStdString();
    for (const char* picture : {"src=\"shop_EDG.png\"", "src=\"shop_OET.png\"", "src=\"shop_FSM_Order_Billing.png\""})
        EXPECT_TRUE(page.contains(picture)) << picture;
    EXPECT_TRUE(page.contains("<title>Project shop</title>"));
}

TEST(XmlReport, AnExistingDocumentIsReplacedOnlyAfterTheQuestion) {
    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    p.o_type("Order");
    const QString folder = p.path("mine");
    QDir().mkpath(folder);
    const QString mine = QDir(folder).filePath("shop.xml");
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("my own notes");
    }
    auto asked = std::make_shared<QString>();
    auto cancel = answer_replace("Cancel", asked);
    EXPECT_FALSE(p.w->export_xml_report_to(folder));
    EXPECT_EQ(*asked,
              "Export a full xml report to a directory|" + mine + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(file_bytes(mine), "my own notes");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"shop.xml"});

    auto ok = answer_replace("OK", asked);
    EXPECT_TRUE(p.w->export_xml_report_to(folder));
    EXPECT_TRUE(file_bytes(mine).contains("name=\"Order\""));
}

// Reporting into the installation folder copies the style sheet onto
// itself, also when the folder is reached through a link: it stays byte for
// byte; a copy that cannot be made leaves the old target as it was.
TEST(XmlReport, TheStyleSheetIsNeverCopiedOntoItselfNorLeftEmpty) {
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    QDir().mkpath(home);
    const QString installed = home + "/xml2html.xsl";
    ASSERT_TRUE(QFile::copy(QString(TORVALE_TEST_HOME) + "/xml2html.xsl", installed));
    const QByteArray before = file_bytes(installed);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(QFile::link(home, dir.filePath("linked")));
    for (const QString& target : {installed, dir.filePath("linked/xml2html.xsl")}) {
        EXPECT_TRUE(VIEW_EXPORTS::copy_style_sheet(installed, target));
        EXPECT_EQ(QCryptographicHash::hash(file_bytes(installed), QCryptographicHash::Sha256),
                  QCryptographicHash::hash(before, QCryptographicHash::Sha256));
    }
    const QString other = dir.filePath("xml2html.xsl");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
    }
    EXPECT_FALSE(VIEW_EXPORTS::copy_style_sheet(dir.filePath("missing.xsl"), other));
    EXPECT_EQ(file_bytes(other), "older");
    EXPECT_TRUE(VIEW_EXPORTS::copy_style_sheet(installed, other));
    EXPECT_EQ(file_bytes(other), before);
}

// The page names each picture by the rule the program names the files by:
// names with tabs and line breaks, names alike once made safe for a file
// name or alike but for case, a project name with "#" and "%". Every
// picture the page names was written, and every picture written is named
// once.
TEST(XmlReport, ThePageNamesEveryPictureWrittenAndNoOther) {
    EXPORT_PROGRAM p;
    p.name_project("sh#o%p.kvx");
    MM_OBJECT_TYPE* bill = p.o_type("Bill");
    MM_OBJECT_TYPE* bill_x = p.o_type("Bill_x");
    const QStringList names{"tab\there", "two\nlines", "cr\rreturn", "a/b",
                            "A_B",       "a:b",        "x_y",        QString("sk") + QChar(0x01) + "ip",
                            "..",        "__"};
    for (const QString& name : names) ASSERT_NE(p.machine(bill, name), nullptr) << name.toStdString();
    ASSERT_NE(p.machine(bill_x, "y"), nullptr);
    const QString folder = p.path("report");
    QDir().mkpath(folder);
    ASSERT_TRUE(p.w->export_xml_report_to(folder));

    const QDir d(folder);
    const RUN_RESULT html = run_program("xsltproc", {d.filePath("xml2html.xsl"), d.filePath("sh#o%p.xml")});
    ASSERT_EQ(html.code, 0) << html.err.toStdString();
    QStringList named;
    const QRegularExpression source(R"re(<img [^>]*src="([^"]*)")re");
    for (auto m = source.globalMatch(QString::fromUtf8(html.out)); m.hasNext();)
        named << QUrl::fromPercentEncoding(m.next().captured(1).toUtf8());
    named.sort();
    const QStringList written = d.entryList({"*.png"}, QDir::Files, QDir::Name);
    EXPECT_EQ(named, written);
    EXPECT_EQ(written.size(), p.db()->role_fsm_list.count() + 2);
    for (const char* picture :
         {"sh#o%p_FSM_Bill_tab_here.png", "sh#o%p_FSM_Bill_two_lines.png", "sh#o%p_FSM_Bill_a_b_3.png",
          "sh#o%p_FSM_Bill_skip.png", "sh#o%p_FSM_Bill____2.png", "sh#o%p_FSM_Bill_x_y_2.png"})
        EXPECT_TRUE(written.contains(picture)) << picture;
}

// A folder where nothing can be written: one error dialog names the
// document, the style sheet and every picture.
TEST(XmlReport, AFolderThatCannotBeWrittenGivesOneDialogForEveryFile) {
    const auto report_into = [](const std::function<QString(EXPORT_PROGRAM&)>& make_folder) {
        EXPORT_PROGRAM p;
        p.name_project("shop.kvx");
        p.machine(p.o_type("Order"), "Billing");
        const QString folder = make_folder(p);
        ERROR_CATCHER errors;
        errors.expect_one();
        errors.expect_one();
        EXPECT_FALSE(p.w->export_xml_report_to(folder));
        ASSERT_EQ(errors.texts->size(), 1) << errors.texts->join("\n---\n").toStdString();
        const QDir d(folder);
        QStringList lines{d.filePath("shop.xml") + " cannot be opened in write mode",
                          d.filePath("xml2html.xsl") + " cannot be opened in write mode"};
        for (const VIEW_EXPORTS::IMAGE_FILE& image :
             VIEW_EXPORTS::image_files(p.w->main_sub_view(), p.w->main_evh()->mm_db))
            lines << d.filePath(image.name + ".png") + " cannot be opened in write mode";
        EXPECT_EQ(errors.texts->first(), "Error|" + lines.join('\n'));
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(p.w->is_locked());
    };
    // A name under a plain file, which nobody can write into.
    report_into([](EXPORT_PROGRAM& p) {
        QFile plain(p.path("plain"));
        EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
        return p.path("plain");
    });
    // A read-only folder; the superuser writes into those, so the program
    // runs as a plain user then.
    const auto read_only = [&] {
        report_into([](EXPORT_PROGRAM& p) {
            const QString locked = p.path("locked");
            QDir().mkpath(locked);
            EXPECT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
            return locked;
        });
    };
    if (geteuid() != 0) {
        read_only();
    } else {
        test::expect_in_child([&] {
            ASSERT_TRUE(test::become_nobody());
            read_only();
        });
    }
}

TEST(XmlReport, StyleSheetIsCopiedInBlocks) {
    for (int size : {0, 51200, 51201, 120000}) {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7);
        QBuffer source(&data), target;
        source.open(QIODevice::ReadOnly);
        target.open(QIODevice::WriteOnly);
        VIEW_EXPORTS::copy_file(source, target);
        EXPECT_EQ(target.data(), data) << size;
    }
}
