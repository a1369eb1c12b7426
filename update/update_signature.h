#pragma once

#include "settings/update_settings.h"

#include <QByteArray>
#include <QString>


// The file of the installation's update key, a PEM Ed25519 public key: the
// one the update settings name, else "update_public_key.pem" in the
// installation folder, else the same name beside the program.
QString update_public_key_file(const UPDATE_SETTINGS* settings);

enum class SIGNATURE_CHECK {
    valid,
    no_key,  // the key file is missing or unreadable
    bad_key,  // the key file holds no Ed25519 public key
    bad_signature,  // the signature is malformed or does not match
    unreadable_file,  // the signed file cannot be read
};

// Checks the Ed25519 signature (64 bytes, raw or in Base64) of the whole
// file against the public key in public_key_file.
SIGNATURE_CHECK verify_file_signature(const QString& file, const QByteArray& signature, const QString& public_key_file);
