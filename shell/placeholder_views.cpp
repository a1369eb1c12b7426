#include "shell/placeholder_views.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>

PLACEHOLDER_PAGE::PLACEHOLDER_PAGE() : page_(new QWidget) {
    page_->setAutoFillBackground(true);
    QPalette palette = page_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page_->setPalette(palette);
}

PLACEHOLDER_PAGE::~PLACEHOLDER_PAGE() {
    // The notebook deletes the pages it holds; one never added is ours.
    if (!page_->parent()) delete page_;
}
