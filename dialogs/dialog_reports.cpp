/*
 * Holds one program-wide pointer to the reports, null until install() sets it, without owning
 * them.
 */
#include "dialogs/dialog_reports.h"

namespace {

DIALOG_REPORTS*& current() {
    static DIALOG_REPORTS* reports = nullptr;
    return reports;
}

}  // namespace

void DIALOG_REPORTS::install(DIALOG_REPORTS* reports) {
    current() = reports;
}

DIALOG_REPORTS* DIALOG_REPORTS::installed() {
    return current();
}
