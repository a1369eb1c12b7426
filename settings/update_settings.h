#pragma once

#include <QString>


// The update settings kept in the settings file: the file of the public key
// that update installers must be signed for, when it is not the
// installation's own (empty: the installation's own).
struct UPDATE_SETTINGS {
    QString public_key_file;
};
