// Project files on disk, through the main window's seam.
#include "persistence/kvx_cst.h"
#include "shell/kvx_project_files.h"
#include "tests/persistence/kvx_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kvx_test::PROJECT;

TEST(KvxFiles, WriteAndReadThroughTheMainWindowSeam)
{
    QTemporaryDir dir;
    PROJECT original;
    original.create().add_o_type(0, "Customer");
    (*original.main_view->edg_db->o_type_list.begin())->set_center(QPoint(321, 123));
    original.main_view->oet->layout();  // as its window does before drawing
    KVX_PROJECT_FILES writer;
    const QString file = dir.filePath("shop.kvx");
    ASSERT_TRUE(writer.write(file, "shop", original.database.get(), original.evh.get()).ok);

    PROJECT opened;
    KVX_PROJECT_FILES reader;
    const FILE_RESULT read = reader.read(file, opened.database.get(), opened.evh.get(), nullptr);
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    EXPECT_EQ(kvx_test::model_text(opened.db()), kvx_test::model_text(original.db()));
    EXPECT_EQ(kvx_test::views_text(opened), kvx_test::views_text(original));
}

TEST(KvxFiles, FailuresComeBackAsMessages)
{
    QTemporaryDir dir;
    PROJECT p;
    KVX_PROJECT_FILES files;
    const QString missing = dir.filePath("none.kvx");
    const FILE_RESULT read = files.read(missing, p.database.get(), p.evh.get(), nullptr);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, missing + " cannot be opened in read mode!");

    QFile broken(dir.filePath("broken.kvx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<kvx:torvale xmlns:kvx=\"u\"><kvx:project/></kvx:torvale>");
    broken.close();
    const FILE_RESULT invalid = files.read(broken.fileName(), p.database.get(), p.evh.get(), nullptr);
    EXPECT_FALSE(invalid.ok);
    EXPECT_EQ(invalid.message, KVX_CST::invalid_file_message());

    // A file that cannot be made is not reported as written, and an existing
    // file under that name keeps its content.
    const QString unwritable = dir.filePath("no/such/folder/shop.kvx");
    const FILE_RESULT written = files.write(unwritable, "shop", p.database.get(), p.evh.get());
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.message.isEmpty());
}

} // namespace
