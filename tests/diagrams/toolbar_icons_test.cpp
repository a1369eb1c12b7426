/*
 * Checks that an icon request gives a usable picture in each case tried here: the installed one
 * when its file can be read, a 24 by 24 placeholder otherwise. The placeholder is the yardstick
 * throughout, so a key whose result equals it counts as failed, while a bad file must equal it.
 * Warnings are counted through a process-wide Qt message handler, which is in place only around
 * the requests being counted. The last test builds a folder tree of its own to see which folder is
 * taken as the installation.
 */
#include "widgets/icon_keeper.h"
#include "settings/prj_cst.h"
#include "tests/diagrams/draw_area_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every picture the program asks for by name.
const char* const all_keys[] = {
    "icon",
    "torvale_splash",
    "create-new",
    "open",
    "save",
    "print",
    "undo",
    "redo",
    "Export_paint",
    "Export_excell",
    "zoom_plus",
    "zoom_min",
    "zoom_normal",
    "Pen",
    "Delete",
    "O_type",
    "Dependency",
    "Inheritance",
    "Comment",
    "Initial_state",
    "State",
    "Final_state",
    "Transition",
    "Eo_cr_object_new",
    "Eo_cr_event_new",
    "Eo_cr_method_new",
    "alias",
    "question",
    "Hide_gray",
    "switch_horizontal_left",
    "Check_vink",
    "Delete_FSM",
    "New_FSM",
    "rename",
    "Calculated_FSM",
    "minimize_FSM",
};

// QImage counts images of different formats as unequal even when they look alike, so both sides
// are brought to one format first.
bool same_image(const QPixmap& a, const QPixmap& b) {
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

// At namespace scope because a Qt message handler is a plain function pointer and cannot capture a
// local counter.
int warnings = 0;
void count_warnings(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtWarningMsg) ++warnings;
}

TEST(Icons, EveryKeyHasItsOwnPictureInTheInstallation) {
    EXPECT_TRUE(BMP_CST::pixmap_path().endsWith(QStringLiteral("/Png/")));
    EXPECT_EQ(BMP_CST::pixmap_path(), BMP_CST::home_directory() + QStringLiteral("/Png/"));
    const QPixmap placeholder = ICON_KEEPER::placeholder();
    for (const char* key : all_keys) {
        const QString name = QString::fromLatin1(key);
        const QString file = BMP_CST::pixmap_path() + name + BMP_CST::pixmap_extension();
        // Reads the file directly, without the keeper: a width of 0 tells a missing or undecodable
        // file from a fault in the lookup by name.
        EXPECT_TRUE(QImage(file).width() > 0) << key << " missing or unreadable";
        const QPixmap p = ICON_KEEPER::pixmap_by_name(name);
        EXPECT_FALSE(p.isNull()) << key;
        EXPECT_FALSE(same_image(p, placeholder)) << key << " came back as the placeholder";
    }
}

TEST(Icons, MissingOrBrokenPictureGivesThePlaceholderAndOneLogLine) {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();

    warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(count_warnings);
    const QPixmap missing = ICON_KEEPER::pixmap_from_file(dir.filePath(QStringLiteral("nothing.png")));
    const QPixmap again = ICON_KEEPER::pixmap_from_file(dir.filePath(QStringLiteral("nothing.png")));
    const QPixmap unreadable = ICON_KEEPER::pixmap_from_file(broken);
    const QPixmap unknown_key = ICON_KEEPER::pixmap_by_name(QStringLiteral("no_such_picture"));
    // Put back before the expectations, so that later messages reach the usual handler and do not
    // add to the count.
    qInstallMessageHandler(previous);

    for (const QPixmap* p : {&missing, &again, &unreadable, &unknown_key}) {
        EXPECT_EQ(p->size(), QSize(24, 24));
        EXPECT_TRUE(same_image(*p, ICON_KEEPER::placeholder()));
    }
    // Four requests touch three sources: nothing.png twice, broken.png and no_such_picture, hence
    // 3.
    EXPECT_EQ(warnings, 3) << "one line per file, not per request";
}

TEST(Icons, InstallationFolderComesFromTheEnvironmentOrBesideTheExecutable) {
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    QDir(root.path()).mkpath(QStringLiteral("share/torvale/Png"));
    QDir(root.path()).mkpath(QStringLiteral("portable/Png"));
    QDir(root.path()).mkpath(QStringLiteral("elsewhere/bin"));
    const QString bin = root.filePath(QStringLiteral("bin"));

    EXPECT_EQ(BMP_CST::home_directory_for(QStringLiteral("/opt/modeller/"), bin), QStringLiteral("/opt/modeller"));
    // Just one trailing slash is taken off, so two leave one.
    EXPECT_EQ(BMP_CST::home_directory_for(QStringLiteral("/opt/modeller//"), bin), QStringLiteral("/opt/modeller/"));
    EXPECT_EQ(BMP_CST::home_directory_for(std::nullopt, bin), root.filePath(QStringLiteral("share/torvale")));
    EXPECT_EQ(BMP_CST::home_directory_for(std::nullopt, root.filePath(QStringLiteral("portable"))),
              root.filePath(QStringLiteral("portable")));
    // The share folder lies beside bin, not beside elsewhere/bin, so the search must not climb
    // further up to find it.
    EXPECT_EQ(BMP_CST::home_directory_for(std::nullopt, root.filePath(QStringLiteral("elsewhere/bin"))),
              PRJ_CST::home_directory())
        << "nothing beside the executable: the current directory";
}

}  // namespace
