#pragma once

// The one palette of the three diagrams. Figures and tools inherit it; every
// colour is made once, on first use, and the same object is returned for the
// rest of the run.

#include <QColor>

class COLOR_CST {
public:
    static const QColor& light_red() {
        static const QColor c(255, 102, 102);
        return c;
    }
    static const QColor& green() {
        static const QColor c(0, 255, 0);
        return c;
    }
    static const QColor& red() {
        static const QColor c(255, 0, 0);
        return c;
    }
    static const QColor& white() {
        static const QColor c(255, 255, 255);
        return c;
    }
    static const QColor& black() {
        static const QColor c(0, 0, 0);
        return c;
    }
    static const QColor& light_grey() {
        static const QColor c(192, 192, 192);
        return c;
    }
    static const QColor& light_blue() {
        static const QColor c(0, 204, 255);
        return c;
    }
    static const QColor& grey() {
        static const QColor c(128, 128, 128);
        return c;
    }
    static const QColor& blue() {
        static const QColor c(0, 0, 255);
        return c;
    }
};
