// The screen shown over the main window when the program starts without a
// project: the picture, title and version, the choice between a new and an
// existing project, and two start-up preferences.
#pragma once

#include <QDialog>

class MAIN_W;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class STARTUP_SCREEN : public QDialog {
    Q_OBJECT
public:
    // start_maximised: the current preference; first_run: no settings file
    // existed at start-up (both boxes are then checked).
    STARTUP_SCREEN(MAIN_W* main_w, bool start_maximised, bool first_run);

    MAIN_W* parent_win;
    MAIN_W* main_w;
    QLabel* picture = nullptr;
    QLabel* slogan = nullptr;
    QLabel* version = nullptr;
    QLabel* options = nullptr;
    QLabel* preferences = nullptr;
    QRadioButton* nieuw_proj = nullptr;
    QRadioButton* open_proj = nullptr;
    QCheckBox* preferences_c1 = nullptr;  // "Show at startup"
    QCheckBox* preferences_c2 = nullptr;  // "Start Maximised"
    QPushButton* ok_button = nullptr;

    // Hides the screen, runs the chosen project command, then stores the
    // two preferences.
    void on_ok();

    // Whether the screen is shown at this start: the preference is on, or
    // this is the first run.
    static bool wanted(const MAIN_W* main_w);
    // Shows it modal to the main window when wanted.
    static void show_if_wanted(MAIN_W* main_w);
};
