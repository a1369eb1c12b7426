// The program's main window, with a small model made through the engine;
// and the programs outside that read what the exports write.
#pragma once

#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "model/mm_db.h"
#include "model/mm_elements.h"
#include "shell/diagram_views.h"
#include "shell/main_w.h"
#include "shell/windows.h"
#include "tests/support/modal_answers.h"
#include "tests/support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

struct EXPORT_PROGRAM : PROGRAM_FIXTURE {
    EXPORT_PROGRAM() {
        with_creating_and_ending_methods();
        show(QSize(1000, 700), false);
    }

    MM_DB* db() { return evh()->mm_db; }
    QString path(const QString& name) const { return dir.filePath(name); }

    MM_OBJECT_TYPE* o_type(const QString& name) {
        evh()->create_evh->create_o_type(0, name, "cr_" + name, "end_" + name);
        return evh()->retrieve_evh->o_type_by_name(name);
    }
    MM_ROLE_FSM* machine(MM_OBJECT_TYPE* o, const QString& name) {
        evh()->create_evh->create_role_fsm(0, o, name, false);
        for (MM_ROLE_FSM* m : o->fsm_list)
            if (m->name() == name) return m;
        return nullptr;
    }
    // The project as if saved under the name in the folder.
    void name_project(const QString& file_name) { w->set_project_name(path(file_name)); }
};

// An outside program's exit code and output; 127 when it cannot be started.
struct RUN_RESULT {
    int code = 127;
    QByteArray out;
    QByteArray err;
};

inline RUN_RESULT run_program(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    RUN_RESULT r;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/common.sh installs it)";
        return r;
    }
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(60000)) return r;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 126;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline QByteArray file_bytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the first modal widget of class T that comes up while the answer
// lives; none that comes up after its test.
template <class T>
class SCOPED_ANSWER {
public:
    explicit SCOPED_ANSWER(std::function<void(T*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible()) return;
            timer_.stop();
            answer_(modal);
        });
        timer_.start();
    }

private:
    QTimer timer_;
    std::function<void(T*)> answer_;
};

// The title and text of each error message box expected, which is closed.
struct ERROR_CATCHER {
    std::shared_ptr<QStringList> texts = std::make_shared<QStringList>();
    std::vector<std::unique_ptr<SCOPED_ANSWER<QMessageBox>>> answers;
    void expect_one() {
        auto seen = texts;
        answers.push_back(std::make_unique<SCOPED_ANSWER<QMessageBox>>([seen](QMessageBox* box) {
            *seen << box->windowTitle() + "|" + box->text();
            box->reject();
        }));
    }
};
