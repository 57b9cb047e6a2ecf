/*
 * Runs the openssl command line tool in the constructor to write a key and its certificate into
 * the temporary folder; success needs a normal exit, code 0 and both files present.
 */
#include "SelfSignedCertificate.h"

#include <QFile>
#include <QProcess>

SelfSignedCertificate::SelfSignedCertificate()
{
    if (!mDir.isValid())
        return;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", keyFile(), "-out", certificateFile(), "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost" });
    if (!openssl.waitForFinished(30000)) {
        openssl.kill();
        openssl.waitForFinished(5000);
        mError = "openssl did not finish: " + openssl.errorString().toUtf8();
        return;
    }
    // Filled on success too, so isValid() tells the outcome, not an empty error().
    mError = openssl.readAll();
    mValid = openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0
        && QFile::exists(certificateFile()) && QFile::exists(keyFile());
}
