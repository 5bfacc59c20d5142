#pragma once
// Protected values: the connection settings and the gateway credentials are stored
// encrypted with a passphrase shared by every installation. The transformation is fixed
// to the byte so that files written by earlier installations stay readable:
// UTF-16LE bytes, key = SHA-1(passphrase bytes) followed by 4 zero bytes (AES-192),
// initial vector = AES-192 of a zero block, CFB with 8-bit segments, Base64 text.

#include <QString>

namespace parlo {

// Encrypts a plain text; the empty text gives the empty text.
QString EncryptValue(const QString& plain, const QString& passphrase);

// Decrypts a protected text. Never raises: text that was not produced by EncryptValue
// (or was produced with another passphrase) gives meaningless characters.
QString DecryptValue(const QString& protectedText, const QString& passphrase);

// The passphrase file that sits beside the connection settings file:
// <directory of settingsFilePath>/config_kolvar.passphrase.
QString PassphraseFilePath(const QString& settingsFilePath);

// Reads the passphrase (the first line of the file, without its line ending). Raises a
// ParloError when the file is missing, unreadable or gives an empty passphrase.
QString ReadPassphraseFile(const QString& path);

// The warning for a passphrase file that users other than its owner may read (the
// passphrase opens every protected value): its path and what to do, never its content.
// Empty when only its owner may read it.
QString PassphraseFileExposureWarning(const QString& path);

} // namespace parlo
