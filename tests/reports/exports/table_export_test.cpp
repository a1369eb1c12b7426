// The object-event table as a ";" table: the inheritance header, the nested
// rows, the cells' labels, and fields that a spreadsheet would split or take
// for a formula, read back by python3's csv module.
#include "reports/excel_report.h"
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/reports/exports/export_program.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The rows of the file as python3's csv module reads them.
QList<QStringList> python_rows(const QString& file) {
    const QString script = "import csv, json, sys\n"
                           "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                           "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n";
    const RUN_RESULT r = run_program("python3", {"-c", script, file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(r.out).array()) {
        QStringList fields;
        for (const QJsonValue& f : row.toArray()) fields << f.toString();
        rows << fields;
    }
    return rows;
}

}  // namespace

TEST(TableExport, HeaderLinesPerLevelNestedRowsAndCells) {
    OET_FIXTURE f;
    MM_OBJECT_TYPE* a = f.column("A");
    MM_OBJECT_TYPE* b = f.column("B");
    f.column("C");
    MM_INHERITANCE* isa = f.model.inheritance(a, b);
    f.table.add_inheritance(isa);
    MM_EVENT* pay = f.row("pay");
    f.cell(f.model.owned(a, pay, 'C'));
    f.cell(f.model.owned(a, pay, 'M'));
    MM_SPECIALISATION* spec = f.model.specialisation("pay_b", pay, isa);
    f.table.add_specialisation(spec);
    f.row("ship");
    const QStringList lines = EXCEL_REPORT(&f.table).text().split('\n');
    EXPECT_EQ(lines, (QStringList{";A;;C", ";;B;", "pay;O/C, O/M;;;", " *pay_b;;;;", "ship;;;;", ""}));
}

TEST(TableExport, EdgeTables) {
    struct CASE {
        QString what;
        std::function<void(OET_FIXTURE&)> build;
        QString text;
    } cases[] = {
        {"no object types", [](OET_FIXTURE& f) { f.row("pay"); }, "pay;\n"},
        {"no events",
         [](OET_FIXTURE& f) {
             f.column("A");
             f.column("B");
         },
         ";A;B\n"},
        // A sub type under two super types stands under each: the grid grows.
        {"two super types",
         [](OET_FIXTURE& f) {
             MM_OBJECT_TYPE* a = f.column("A");
             MM_OBJECT_TYPE* b = f.column("B");
             MM_OBJECT_TYPE* c = f.column("C");
             f.table.add_inheritance(f.model.inheritance(a, c));
             f.table.add_inheritance(f.model.inheritance(b, c));
         },
         ";A;;B;\n;;C;;C\n"},
    };
    for (const CASE& c : cases) {
        OET_FIXTURE f;
        c.build(f);
        EXPECT_EQ(EXCEL_REPORT(&f.table).text(), c.text) << c.what.toStdString();
    }
}

TEST(TableExport, FieldsThatWouldSplitOrCalculateComeBackAsText) {
    OET_FIXTURE f;
    f.column("Bill;ing");
    f.column("Quote\"d");
    f.row("=1+1");
    f.row("two\nlines");
    f.row("cr\r\nlf and\rcr");
    f.row("plain");
    EXCEL_REPORT report(&f.table);
    QTemporaryDir dir;
    const QString file = dir.filePath("t.csv");
    ASSERT_TRUE(report.generate(file));
    const QByteArray bytes = file_bytes(file);
    EXPECT_TRUE(bytes.contains(";\"Bill;ing\";\"Quote\"\"d\"\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\nplain;;;\r\n"));
    // A line break inside a name is written as it is.
    EXPECT_TRUE(bytes.contains("\r\n\"two\nlines\";;;\r\n\"cr\r\nlf and\rcr\";;;\r\n")) << bytes.toStdString();
    const QList<QStringList> rows = python_rows(file);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (QStringList{"", "Bill;ing", "Quote\"d"}));
    EXPECT_EQ(rows[1], (QStringList{"'=1+1", "", "", ""}));
    EXPECT_EQ(rows[2], (QStringList{"two\nlines", "", "", ""}));
    EXPECT_EQ(rows[3], (QStringList{"cr\r\nlf and\rcr", "", "", ""}));
    EXPECT_EQ(rows[4], (QStringList{"plain", "", "", ""}));
}

TEST(TableExport, NamesOutsideLatin1AreWrittenAsUtf8AndAFailedWriteKeepsTheOldFile) {
    OET_FIXTURE f;
    f.column("Zahlung€");
    f.row("Σ");
    QTemporaryDir dir;
    const QString file = dir.filePath("t.csv");
    ASSERT_TRUE(EXCEL_REPORT(&f.table).generate(file));
    EXPECT_EQ(file_bytes(file), QString(";Zahlung€\r\nΣ;;\r\n").toUtf8());
    // A folder in place of the file: nothing is written, nothing is lost.
    EXPECT_FALSE(EXCEL_REPORT(&f.table).generate(dir.path()));
    EXPECT_EQ(file_bytes(file), QString(";Zahlung€\r\nΣ;;\r\n").toUtf8());
}

// The table through a spreadsheet: LibreOffice Calc reads the file, keeps
// the name with ";" in one cell and the field that starts with "=" as text
// (no formula in the sheet), and writes the same cells back.
TEST(TableExport, ASpreadsheetReadsNamesAsOneCellAndNoFormula) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Calc is not installed";
    OET_FIXTURE f;
    f.column("Bill;ing");
    f.row("=1+1");
    f.row("+2");
    QTemporaryDir dir;
    const QString csv = dir.filePath("t.csv");
    ASSERT_TRUE(EXCEL_REPORT(&f.table).generate(csv));
    const QString profile = "-env:UserInstallation=file://" + dir.filePath("profile");
    const RUN_RESULT ods = run_program(soffice, {profile, "--headless", "--norestore", "--infilter=CSV:59,34,76,1",
                                                 "--convert-to", "ods", "--outdir", dir.filePath("ods"), csv});
    ASSERT_EQ(ods.code, 0) << ods.err.toStdString();
    const QString sheet = dir.filePath("ods/t.ods");
    ASSERT_TRUE(QFileInfo::exists(sheet)) << ods.out.toStdString();
    const QString inspect = "import sys, zipfile\n"
                            "x = zipfile.ZipFile(sys.argv[1]).read('content.xml').decode('utf-8')\n"
                            "assert 'table:formula' not in x, 'a formula'\n"
                            "assert '>Bill;ing<' in x, 'the name split'\n";
    const RUN_RESULT py = run_program("python3", {"-c", inspect, sheet});
    EXPECT_EQ(py.code, 0) << py.err.toStdString();
    const RUN_RESULT back =
        run_program(soffice, {profile, "--headless", "--norestore", "--convert-to",
                              "csv:Text - txt - csv (StarCalc):59,34,76,1", "--outdir", dir.filePath("back"), sheet});
    ASSERT_EQ(back.code, 0) << back.err.toStdString();
    const QList<QStringList> rows = python_rows(dir.filePath("back/t.csv"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(1), "Bill;ing");
    // Text, whether or not the sheet keeps the apostrophe that marks it.
    for (const auto& [row, text] : {std::pair{1, QString("=1+1")}, std::pair{2, QString("+2")}})
        EXPECT_TRUE(rows[row].value(0) == "'" + text || rows[row].value(0) == text) << rows[row].value(0).toStdString();
}
