#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Ed25519 signatures over a whole archive, detached in a file of their own: the upgrader
// installs only an archive whose signature verifies against the public key in its
// settings, and upgrade-sign makes the keys and the signatures.
namespace upgradesigning {

inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kSecretKeyBytes = 64;
inline constexpr int kSignatureBytes = 64;

// False when the library cannot be used (no usable random source); nothing else works then.
bool initialize();

// A key as the settings hold it: 64 hex digits or the base64 form of its 32 bytes,
// blanks around it ignored. nullopt for anything else.
std::optional<QByteArray> parsePublicKey(const QString &text);

struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
};
KeyPair generateKeyPair();
// The public half of a secret key.
QByteArray publicKeyOf(const QByteArray &secretKey);

QByteArray signDetached(const QByteArray &message, const QByteArray &secretKey);
// data may be null when size is 0.
bool verifyDetached(
    const uchar *data, qint64 size, const QByteArray &signature, const QByteArray &publicKey);

} // namespace upgradesigning
