#pragma once

#include "widgets/icon_keeper.h"
#include "diagrams/tb_cst.h"

#include <QString>
#include <QToolBar>

#include <vector>

class QToolButton;

// A tool bar whose buttons show the installation's pictures. Its toggles
// that choose a tool are kept in toggle_button_list.
class ANY_TB : public QToolBar, public ICON_KEEPER, public TB_CST {
public:
    explicit ANY_TB(QWidget* parent = nullptr);

    std::vector<QToolButton*> toggle_button_list;

    // A new button of the bar with the picture and tooltip; a toggle when
    // checkable.
    QToolButton* new_button(const QString& pixmap_key, const QString& tooltip, bool checkable);
};
