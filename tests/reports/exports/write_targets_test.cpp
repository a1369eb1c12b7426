// Every writer of the program that replaces a file, on the targets that a
// write must not harm: a read-only file is refused with its name in the
// error dialog and left as it was, a file that may be written keeps its
// mode, and a full disk (a file-size limit stands in) leaves every old file
// whole and names the files that could not be written.
#include "reports/diagram_exports.h"
#include "reports/text_report.h"
#include "tests/reports/exports/export_program.h"
#include "tests/support/child_process.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <algorithm>
#include <map>

namespace write_targets {

// Answers every message box while it lives: the question whether to replace
// a file with "OK"; every other box, an error, is noted as "title|text" and
// closed.
class MESSAGE_BOXES {
public:
    MESSAGE_BOXES() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [errors = errors] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (box->text().endsWith("Do you want to replace it?")) {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "OK") b->click();
                return;
            }
            *errors << box->windowTitle() + "|" + box->text();
            box->reject();
        });
        timer_.start();
    }

    std::shared_ptr<QStringList> errors = std::make_shared<QStringList>();

private:
    QTimer timer_;
};

mode_t mode_of(const QString& path) {
    struct stat s {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &s), 0) << path.toStdString();
    return s.st_mode & 07777;
}

void make_file(const QString& path, const QByteArray& bytes, mode_t mode) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ::chmod(QFile::encodeName(path).constData(), 0600);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList files_in(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// One writer of the program: the file it replaces and the user's command
// that writes it.
struct WRITER {
    QString what;
    QString target;
    std::function<void()> run;
};

// A small project with a machine, and each writer aimed at a file of its
// own in the program's folder.
struct WRITERS : EXPORT_PROGRAM {
    WRITERS() {
        name_project("shop.kvx");
        MM_OBJECT_TYPE* order = o_type("Order");
        machine(order, "Billing");
        views().edg_w()->drawing_area()->redraw();
    }

    std::vector<WRITER> all() {
        DRAW_AREA* area = views().edg_w()->drawing_area();
        auto image = [area](int filter) {
            return [area, filter](const QString& file) {
                EXPORT_DA_DIALOG dialog(area, "shop_EDG");
                dialog.selectNameFilter(dialog.nameFilters().at(filter));
                dialog.save(file);
            };
        };
        auto png = image(0);
        auto bmp = image(1);
        const QString report = path("report");
        return {
            {"Save", path("shop.kvx"), [this] { w->save_project(); }},
            {"XML report, the document", QDir(report).filePath("shop.xml"),
             [this, report] { w->export_xml_report_to(report); }},
            {"XML report, the style sheet", QDir(report).filePath("xml2html.xsl"),
             [this, report] { w->export_xml_report_to(report); }},
            {"text report", path("shop.txt"),
             [this] {
                 REPORT text(db(), w->project()->main_view()->oet);
                 SELECT_REPORT_DIR_D(w, &text, &parts->dialogs).save(path("shop.txt"));
             }},
            {"table", path("shop_OET.csv"),
             [this] {
                 EXPORT_EXCEL_DIALOG(w, w->project()->main_view()->oet, evh(), "shop_OET").save(path("shop_OET.csv"));
             }},
            {"PNG picture", path("picture.png"), [png, this] { png(path("picture.png")); }},
            {"BMP picture", path("picture.bmp"), [bmp, this] { bmp(path("picture.bmp")); }},
            {"Export All Images", path("images/shop_EDG.png"), [this] { w->export_all_images(path("images")); }},
        };
    }
};

}  // namespace write_targets

using namespace write_targets;

TEST(WriteTargets, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    WRITERS p;
    for (const WRITER& writer : p.all()) {
        SCOPED_TRACE(writer.what.toStdString());
        make_file(writer.target, "old", 0444);
        {
            MESSAGE_BOXES boxes;
            writer.run();
            EXPECT_EQ(*boxes.errors, QStringList{"Error|" + writer.target + " cannot be opened in write mode"});
        }
        EXPECT_EQ(file_bytes(writer.target), "old");
        EXPECT_EQ(mode_of(writer.target), 0444u);
        for (const QString& name : files_in(QFileInfo(writer.target).absolutePath()))
            EXPECT_FALSE(name.contains(".saving-")) << name.toStdString();
        ::chmod(QFile::encodeName(writer.target).constData(), 0644);
        QFile::remove(writer.target);
    }
}

TEST(WriteTargets, AFileThatMayBeWrittenIsReplacedAndKeepsItsMode) {
    WRITERS p;
    for (const WRITER& writer : p.all()) {
        SCOPED_TRACE(writer.what.toStdString());
        make_file(writer.target, "old", 0640);
        {
            MESSAGE_BOXES boxes;
            writer.run();
            EXPECT_TRUE(boxes.errors->isEmpty()) << boxes.errors->join("\n").toStdString();
        }
        EXPECT_NE(file_bytes(writer.target), "old");
        EXPECT_FALSE(file_bytes(writer.target).isEmpty());
        EXPECT_EQ(mode_of(writer.target), 0640u);
        QFile::remove(writer.target);
    }
}

// Each writer once more with the disk full halfway through its file: the
// old file stays byte for byte, nothing is left beside it, and the error
// dialog names the file.
TEST(WriteTargets, AFullDiskLeavesTheOldFileWholeAndSaysSo) {
    test::expect_in_child([] {
        WRITERS p;
        for (const WRITER& writer : p.all()) {
            SCOPED_TRACE(writer.what.toStdString());
            // The size of the whole file, written once without a limit.
            QDir().mkpath(QFileInfo(writer.target).absolutePath());
            QFile::remove(writer.target);
            {
                MESSAGE_BOXES boxes;
                writer.run();
                ASSERT_TRUE(boxes.errors->isEmpty()) << boxes.errors->join("\n").toStdString();
            }
            const qint64 size = QFileInfo(writer.target).size();
            ASSERT_GT(size, 16);
            const QByteArray old(16, 'o');
            make_file(writer.target, old, 0644);
            QStringList errors;
            {
                MESSAGE_BOXES boxes;
                test::FILE_SIZE_LIMIT full(static_cast<rlim_t>(size / 2));
                writer.run();
                errors = *boxes.errors;
            }
            EXPECT_EQ(file_bytes(writer.target), old);
            for (const QString& name : files_in(QFileInfo(writer.target).absolutePath()))
                EXPECT_FALSE(name.contains(".saving-")) << name.toStdString();
            ASSERT_EQ(errors.size(), 1) << errors.join("\n---\n").toStdString();
            const QStringList lines = errors.first().split('\n');
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](QString l) {
                l.remove(QRegularExpression("^Error\\|"));
                return l == writer.target + " cannot be opened in write mode" ||
                       l == writer.target + " could not be written; the previous file is unchanged";
            })) << errors.first().toStdString();
        }
    });
}

// Export All Images on a disk that takes the smaller pictures only: the
// larger keep their old files and are named in the one error dialog, the
// others are written whole.
TEST(WriteTargets, ExportAllImagesNamesTheFilesThatDidNotFit) {
    test::expect_in_child([] {
        WRITERS p;
        MM_OBJECT_TYPE* bill = p.o_type("Bill");
        p.machine(bill, "Paying");
        for (int i = 0; i < 12; ++i) p.o_type(QString("Part%1").arg(i));
        const QString scratch = p.path("scratch");
        const QString folder = p.path("full");
        QDir().mkpath(scratch);
        ASSERT_TRUE(p.w->export_all_images(scratch));
        std::map<QString, QByteArray> whole;
        qint64 largest = 0;
        for (const QString& name : files_in(scratch)) {
            whole[name] = file_bytes(QDir(scratch).filePath(name));
            largest = std::max<qint64>(largest, whole[name].size());
            make_file(QDir(folder).filePath(name), "old " + name.toUtf8(), 0644);
        }
        ASSERT_GE(whole.size(), 5u);
        QStringList errors;
        bool ok = true;
        {
            MESSAGE_BOXES boxes;
            test::FILE_SIZE_LIMIT full(static_cast<rlim_t>(largest - 1));
            ok = p.w->export_all_images(folder);
            errors = *boxes.errors;
        }
        EXPECT_FALSE(ok);
        QStringList failed;
        for (const auto& [name, bytes] : whole) {
            const QString path = QDir(folder).filePath(name);
            if (bytes.size() == largest) {
                failed << "Error|" + path + " cannot be opened in write mode";
                EXPECT_EQ(file_bytes(path), "old " + name.toUtf8()) << name.toStdString();
            } else {
                EXPECT_EQ(file_bytes(path), bytes) << name.toStdString();
                const RUN_RESULT check = run_program("pngcheck", {path});
                EXPECT_EQ(check.code, 0) << check.out.toStdString();
            }
        }
        ASSERT_FALSE(failed.isEmpty());
        EXPECT_LT(failed.size(), static_cast<int>(whole.size()));
        // One dialog, a line for each file that did not fit.
        ASSERT_EQ(errors.size(), 1) << errors.join("\n---\n").toStdString();
        QStringList lines = errors.first().split('\n');
        lines.first().remove(0, QString("Error|").size());
        for (QString& line : failed) line.remove(0, QString("Error|").size());
        lines.sort();
        failed.sort();
        EXPECT_EQ(lines, failed);
        EXPECT_EQ(files_in(folder), files_in(scratch));
    });
}
