/*
 * Turns an object-event table into separated text. The columns are laid out first: place walks
 * from a column without super types down its sub types, giving the level as the row and a position
 * of its own across. header_grid pads the rows to one width, and column_list flattens them into
 * the order in which the cells are written. text writes the header lines from the grid, then the
 * event rows with nested ones under their parent, and generate saves the result.
 */
#include "reports/excel_report.h"

#include "diagrams/figures/oet.h"
#include "diagrams/figures/oet_cells.h"
#include "diagrams/figures/oet_headers.h"
#include "model/mm_elements.h"
#include "reports/report_files.h"

#include <algorithm>

const QString& EXCEL_REPORT::separator() {
    static const QString value = QStringLiteral(";");
    return value;
}

// Both row and at count from 1. A sub type starts at + taken, right of all placed before it, so no
// two columns share a position: A with sub types B and C, placed at 1, puts A in row 1 at 1, B in
// row 2 at 2 and C in row 2 at 3, and returns 3.
int EXCEL_REPORT::place(OET_O_TYPE* column, std::size_t row, int at, std::vector<std::vector<OET_O_TYPE*>>& grid,
                        std::vector<OET_O_TYPE*>& order, std::vector<const OET_O_TYPE*>& branch) const {
    // A damaged file can make inheritance go round: a column already on the
    // branch is not placed under itself again.
    if (std::find(branch.begin(), branch.end(), column) != branch.end()) return 0;
    if (grid.size() < row) grid.resize(row);
    // Use this reference only before the recursion below, which may resize the grid and move its
    // rows.
    std::vector<OET_O_TYPE*>& cells = grid[row - 1];
    if (cells.size() < static_cast<std::size_t>(at)) cells.resize(at, nullptr);
    cells[at - 1] = column;
    order.push_back(column);
    branch.push_back(column);
    int taken = 1;
    for (OET_INHERITANCE* mark : column->sub_types)
        if (mark->sub_type) taken += place(mark->sub_type, row + 1, at + taken, grid, order, branch);
    branch.pop_back();
    return taken;
}

std::vector<std::vector<OET_O_TYPE*>> EXCEL_REPORT::header_grid() const {
    std::vector<std::vector<OET_O_TYPE*>> grid;
    std::vector<OET_O_TYPE*> order;
    std::vector<const OET_O_TYPE*> branch;
    int next = 1;
    if (oet)
        for (OET_O_TYPE* column : oet->o_type_header.o_types)
            if (column->super_types.empty()) next += place(column, 1, next, grid, order, branch);
    // Each placing added one entry to order, so its size is the full width.
    for (auto& row : grid) row.resize(order.size(), nullptr);
    return grid;
}

std::vector<OET_O_TYPE*> EXCEL_REPORT::column_list() const {
    // The placing gives every place of the header grid's width to one
    // column, in one of the rows: the column list reads each place's column.
    const std::vector<std::vector<OET_O_TYPE*>> grid = header_grid();
    std::vector<OET_O_TYPE*> columns(grid.empty() ? 0 : grid.front().size(), nullptr);
    for (const auto& row : grid)
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i]) columns[i] = row[i];
    return columns;
}

namespace {

QString table_cell(const QString& text) { return REPORT_FILES::table_field(text, EXCEL_REPORT::separator().front()); }

// Fills names and rows in step, since text reads both with one index. The depth shows as leading
// spaces: one before the star at depth 1, two at depth 2.
void add_nested_rows(const OET_EVENT* row, int depth, QStringList& names, std::vector<const OET_EVENT*>& rows) {
    for (const OET_SPECIALISATION* nested : row->specialisations) {
        names << QString(depth, QLatin1Char(' ')) + QLatin1Char('*') + nested->mm_element->name();
        rows.push_back(nested);
        add_nested_rows(nested, depth + 1, names, rows);
    }
}

}  // namespace

QString EXCEL_REPORT::text(QStringView line_end) const {
    if (!oet) return QString();
    const QString& sep = separator();
    QString out;
    const std::vector<std::vector<OET_O_TYPE*>> grid = header_grid();
    for (const auto& row : grid) {
        for (OET_O_TYPE* cell : row) {
            out += sep;
            if (cell) out += table_cell(cell->mm_element->name());
        }
        out += line_end;
    }
    QStringList names;
    std::vector<const OET_EVENT*> rows;
    for (const OET_EVENT* row : oet->event_header.events) {
        // Nested rows come from add_nested_rows, under the row they refine, so specialisations are
        // passed over here.
        if (dynamic_cast<const MM_SPECIALISATION*>(row->mm_element)) continue;
        names << row->mm_element->name();
        rows.push_back(row);
        add_nested_rows(row, 1, names, rows);
    }
    const std::vector<OET_O_TYPE*> columns = column_list();
    QStringList labels;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += table_cell(names[static_cast<int>(i)]);
        out += sep;
        for (const OET_O_TYPE* column : columns) {
            if (const std::vector<OET_METHOD*>* cells = column->cells_of(rows[i])) {
                labels.clear();
                for (const OET_METHOD* cell : *cells) labels << cell->label();
                out += table_cell(labels.join(QStringLiteral(", ")));
            }
            // Written even when the row has no cells in this column, so that later columns keep
            // their place.
            out += sep;
        }
        out += line_end;
    }
    return out;
}

bool EXCEL_REPORT::generate(const QString& file_name) const {
    return REPORT_FILES::write_bytes(file_name, text(u"\r\n").toUtf8());
}
