/*
 * Lets a test change an environment variable and puts its former state back at the end of the
 * scope.
 */
#pragma once

#include "tests/support/qt_print.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <ostream>


namespace test {

// Sets or unsets an environment variable for the life of the object.
class SCOPED_ENV {
public:
    SCOPED_ENV(const char* name, const std::optional<QByteArray>& value) : name_(name) {
        // An unset variable leaves old_ without a value, so the destructor unsets it again instead
        // of leaving it empty.
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        apply(value);
    }
    ~SCOPED_ENV() { apply(old_); }
    SCOPED_ENV(const SCOPED_ENV&) = delete;
    SCOPED_ENV& operator=(const SCOPED_ENV&) = delete;

private:
    void apply(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }

    // Only the pointer is kept, so the name must outlive the object.
    const char* name_;
    std::optional<QByteArray> old_;
};

}  // namespace test
