#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A certificate signed by its own key, naming 127.0.0.1 and localhost, made
// by openssl for this run into a folder of its own that goes with the
// object. No system store trusts it.
class SelfSignedCertificate
{
public:
    SelfSignedCertificate();

    bool isValid() const { return mValid; }
    QString certificateFile() const { return mDir.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return mDir.filePath(QStringLiteral("key.pem")); }
    // What openssl said when it failed.
    QByteArray error() const { return mError; }

private:
    QTemporaryDir mDir;
    bool mValid = false;
    QByteArray mError;
};
