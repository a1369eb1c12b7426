// The diagrams' exports: a diagram as a PNG or BMP picture, the
// object-event table as a ";" table, the printed page of a diagram, every
// diagram of the view shown as pictures in a folder ("Export All Images"),
// and the XML report with its style sheet and pictures.
#pragma once

#include "diagrams/draw_area.h"
#include "reports/project_file_dialogs.h"

#include <QDateTime>
#include <QFileDialog>
#include <QPixmap>
#include <QPrintDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class MM_DB;
class MM_ROLE_FSM;
class OET;
class QIODevice;
class QPrinter;

// "Export EDG", "Export OET", "Export FSM": the area's picture as drawn now.
class EXPORT_DA_DIALOG : public SAVE_DIALOG {
    Q_OBJECT
public:
    EXPORT_DA_DIALOG(DRAW_AREA* area, const QString& suggested_name);
    DRAW_AREA* da;
    // ".png" or ".bmp", from the chosen filter.
    QString extension() const override;
    QString image_format() const;
    // Saves the picture; an error dialog names a file that cannot be written.
    void save(const QString& file_name) override;
    // The title of the area's kind of diagram.
    static QString title_for(DRAW_AREA* area);
};

// "Export to excel": the table as a ";" table.
class EXPORT_EXCEL_DIALOG : public SAVE_DIALOG {
    Q_OBJECT
public:
    EXPORT_EXCEL_DIALOG(QWidget* window, OET* table, MAIN_EVH* evh, const QString& suggested_name);
    OET* oet;
    MAIN_EVH* main_evh;
    QString extension() const override { return csv_extension(); }
    void save(const QString& file_name) override;
};

// The toolkit's folder dialog, starting in the working directory.
class SELECT_IMAGES_DIR_D : public QFileDialog {
    Q_OBJECT
public:
    explicit SELECT_IMAGES_DIR_D(QWidget* main_w,
                                 const QString& title = QStringLiteral("Export all graphics files to a directory"));
    // The folder chosen; none when cancelled.
    std::optional<QString> run();
};

// The printed page of a diagram: a grey band with the header line, the
// picture below it, in points whatever the printer's resolution.
class PRINT_DIALOG : public QPrintDialog {
    Q_OBJECT
public:
    PRINT_DIALOG(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {}
    // path + "   -   " + kind + "   -   " + "THU JUN 07 9:05:03 GMT 2007"
    // (the time in UTC).
    static QString header_text(const QString& project_name, const QString& kind, const QDateTime& moment);
    // Composes the one page on the printer: picture at (10, 60), band from
    // (20, 20) to (550, 32), header text at (50, 22).
    static void print_page(QPrinter& printer, const QPixmap& picture, const QString& header);
};

// The dialogs as the diagram areas ask for them.
class TORVALE_EXPORTS : public DIAGRAM_EXPORT_PORT {
public:
    // The main window whose project and view a printed page names, handed
    // over by the program's assembly (none when null).
    const MAIN_WINDOW_PARTS* main_window = nullptr;

    void export_image(DRAW_AREA& area) override;
    void print(DRAW_AREA& area) override;
    void export_tabbed_text(DRAW_AREA& area) override;
    // "EDG", "OET" or "FSM": the kind of the main view's active window.
    QString active_kind() const;
    // The main window's project file, in the system's separators.
    QString project_name() const;
};

// "Export All Images" and "Generate XML Report...": the view the main window
// shows, every diagram drawn anew at zoom 100.
class VIEW_EXPORTS {
public:
    // The graph, the table and every machine of the view shown as PNG files
    // in the folder, each drawn on an area of its own, no two under one
    // name. The files that could not be written are listed in one error
    // dialog; true when every file was written.
    static bool export_all_images(const VIEW_EXPORT_PARTS& parts, const QString& directory);
    // The names export_all_images writes, in its order: the graph, the
    // table, then the machines of the model whose object type the view
    // shows, each with the machine it draws (null for the two diagrams).
    struct IMAGE_FILE {
        QString name;  // without folder and extension
        MM_ROLE_FSM* machine = nullptr;
    };
    static std::vector<IMAGE_FILE> image_files(SUB_VIEW_PORT* views, MM_DB* db);
    // The project document, the style sheet and the images into the folder,
    // which becomes the working directory. An existing document is replaced
    // only when the user agrees; the files that could not be written are
    // listed in one error dialog. False when nothing was written or a file
    // could not be.
    static bool export_xml_report(const VIEW_EXPORT_PARTS& parts, const QString& directory);
    // Copies the style sheet unless source and target are one file; the
    // target is replaced only by a whole copy, and never when it is marked
    // read-only or may not be written. True when the target holds the style
    // sheet afterwards.
    static bool copy_style_sheet(const QString& source, const QString& target);
    // Copies an open input file into an open output file, 51200 bytes at a time.
    static void copy_file(QIODevice& source, QIODevice& target);

private:
    // Writes the images of export_all_images; the line of each file that
    // could not be written, or none when the view has no diagrams to draw.
    static std::optional<QStringList> write_all_images(const VIEW_EXPORT_PARTS& parts, const QString& directory);
};
