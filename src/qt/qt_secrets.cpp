/*
 * Turns each read, store or delete of a secret into a QtKeychain job that the caller waits for.
 * The calls share one flag: a read or store that fails for want of a usable keyring sets it, and
 * from then on no call starts a job.
 */
#include "qt/qt_secrets.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace ks::qt {

namespace {

const QString kService = QStringLiteral("Kestrelon mail run");

// Runs a job to its end; a short nested loop, as the keyring answers over D-Bus.
void finish(QKeychain::Job& job) {
    // The jobs live on the caller's stack, so the library must not delete them itself once they
    // finish.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

// A key that simply has no entry is not counted here, so later calls still reach the keyring.
bool noKeyring(QKeychain::Error error) {
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

} // namespace

std::optional<std::string> QtSecrets::read(const std::string& key) {
    if (unavailable_) return std::nullopt;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(QString::fromStdString(key));
    finish(job);
    if (job.error() != QKeychain::NoError) {
        unavailable_ = noKeyring(job.error());
        return std::nullopt;
    }
    return job.textData().toStdString();
}

bool QtSecrets::store(const std::string& key, const std::string& secret) {
    if (unavailable_) return false;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(QString::fromStdString(key));
    job.setTextData(QString::fromStdString(secret));
    finish(job);
    if (job.error() != QKeychain::NoError) {
        unavailable_ = noKeyring(job.error());
        return false;
    }
    return true;
}

void QtSecrets::forget(const std::string& key) {
    if (unavailable_) return;
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(QString::fromStdString(key));
    // The outcome is dropped: a failed delete goes unreported and leaves the flag alone.
    finish(job);
}

} // namespace ks::qt
