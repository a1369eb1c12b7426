// The object-event table of one view as a ";" table for a spreadsheet: one
// header line per inheritance level, then one line per event row with the
// labels of the cells' methods.
#pragma once

#include "settings/prj_cst.h"

#include <QString>

#include <vector>

class OET;
class OET_EVENT;
class OET_O_TYPE;

class EXCEL_REPORT : public PRJ_CST {
public:
    explicit EXCEL_REPORT(OET* table) : oet(table) {}

    OET* oet;

    static const QString& separator();

    // The columns, sub-type columns after their super type, depth first; a
    // column under two super types comes under each.
    std::vector<OET_O_TYPE*> column_list() const;
    // The header grid: one row per level, each as long as the columns
    // used; null for an empty cell.
    std::vector<std::vector<OET_O_TYPE*>> header_grid() const;
    // The whole table, each line ended by line_end; a line break inside a
    // name stays as it is, inside its quoted field.
    QString text(QStringView line_end = u"\n") const;
    // Writes the table (UTF-8, lines ended by CR LF), replacing the file
    // only once it was written whole; false when it could not be.
    bool generate(const QString& file_name) const;

private:
    // Places the column at the row and 1-based column of the grid, its sub
    // types below it; the number of columns the subtree takes.
    int place(OET_O_TYPE* column, std::size_t row, int at, std::vector<std::vector<OET_O_TYPE*>>& grid,
              std::vector<OET_O_TYPE*>& order, std::vector<const OET_O_TYPE*>& branch) const;
};
