// Container files, map files and the autosave file of the survey document.
#include "BriskenSurveyProjectData.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenLocalization.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenProjectFileLock.h"
#include "BriskenStorageSupport.h"
#include "BriskenWorkQueue.h"
#include "BriskenZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QThread>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>
#include <unistd.h>

namespace {

const QString kDatabaseName = QStringLiteral("database.db3");
const QString kMapsFolderName = QStringLiteral("Maps");

// The application-support folder, made when missing; null when that fails.
QString ensuredAppSupportPath()
{
    const QString base = appSupportPath();
    if (base.isEmpty())
        return QString();
    if (!QFileInfo(base).isDir() && !QDir().mkpath(base))
        return QString();
    return base;
}

// Autosave writes are serialized: a slow background write must not be overtaken by an older
// snapshot of the project.
std::mutex& autosaveMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

// ---- paths

QString BriskenSurveyProjectData::tempProjectPath()
{
    const QString base = ensuredAppSupportPath();
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("tmpProj"));
}

QString BriskenSurveyProjectData::uniqueTempProjectPath()
{
    const QString base = ensuredAppSupportPath();
    if (base.isEmpty())
        return QString();
    QString path;
    do {
        path = QDir(base).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    } while (QFileInfo::exists(path));
    return path;
}

QString BriskenSurveyProjectData::surveyProjectsFolder()
{
    const QString base = appSupportPath();
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("SurveyProjects"));
}

QString BriskenSurveyProjectData::uniqueProjectPath()
{
    if (appSupportPath().isEmpty())
        return QString();
    const QString folder = surveyProjectsFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return QString();
    QString path;
    do {
        path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".brisku"));
    } while (QFileInfo::exists(path));
    return path;
}

QString BriskenSurveyProjectData::autosaveProjectPath()
{
    const QString base = ensuredAppSupportPath();
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("autoProj"));
}

// ---- opening

bool BriskenSurveyProjectData::loadProjectFromFileOnPath(const QString& path)
{
    isCancelLoadProject_.store(false);
    setLastOpenedDate(QDateTime::currentDateTimeUtc());
    const QString extension = QFileInfo(path).suffix().toLower();
    bool result = false;
    if (extension == QLatin1String("briskd"))
        result = loadOldProjectFromFileOnPath(path);
    else if (extension == QLatin1String("brisku"))
        result = loadUniversalProjectFromPath(path);
    setSavedName(projectName());
    return result;
}

bool BriskenSurveyProjectData::loadUniversalProjectFromPath(const QString& path)
{
    const QString folder = uniqueTempProjectPath();
    if (folder.isEmpty()) {
        setLastErrStr(QStringLiteral("The application-support folder could not be created."));
        return false;
    }
    BriskenStorageSupport::removeFolder(folder, "BriskenSurveyProjectData::loadUniversalProjectFromPath");

    BriskenError error;
    const bool unzipped = BriskenZipArchive::unzipToFolder(path, folder, &error, [this] { return isCanceled(); });
    bool result = false;
    if (isCanceled()) {
        setLastErrStr(QString());
    } else if (!unzipped) {
        setLastErrStr(error.message);
    } else {
        result = loadProjectFromPath(folder);
    }
    BriskenStorageSupport::removeFolder(folder, "BriskenSurveyProjectData::loadUniversalProjectFromPath");
    if (result)
        setProjectPath(path);
    return result;
}

// ---- saving

bool BriskenSurveyProjectData::saveProjectToPath(const QString& path)
{
    if (path.isEmpty()) {
        setLastErrStr(QStringLiteral("No file was named to save the project to."));
        return false;
    }

    // The container is written beside the target and renamed over it, so the folder must take
    // new files; a file already there must be writable too, or the user did not mean to replace it.
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0
        || (target.exists() && ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0)) {
        setLastErrStr(systemErrorText(errno));
        return false;
    }
    if (target.isDir()) {
        setLastErrStr(systemErrorText(EISDIR));
        return false;
    }

    BriskenProjectFileLock lock(target.absoluteFilePath());

    // Every save assembles its container in a folder of its own, so two saves can never mix
    // their files.
    const QString work = uniqueTempProjectPath();
    if (work.isEmpty() || !QDir().mkdir(work) || !QDir(work).mkdir(kMapsFolderName)) {
        const QString message = QStringLiteral("The work folder of the save could not be created.");
        std::fprintf(stderr, "BriskenSurveyProjectData::saveProjectToPath: %s\n", qPrintable(message));
        setLastErrStr(message);
        if (!work.isEmpty())
            BriskenStorageSupport::removeFolder(work, "BriskenSurveyProjectData::saveProjectToPath");
        return false;
    }

    bool ok = createDBAtPath(QDir(work).filePath(kDatabaseName));
    if (ok) {
        setTimeModified(QDateTime::currentDateTimeUtc());
        ok = saveProjectDataToDatabaseAtPath(QDir(work).filePath(kDatabaseName), QDir(work).filePath(kMapsFolderName));
    }
    if (ok) {
        ok = writeAdditionalDataToPath(work);
        if (!ok && lastErrStr().isEmpty())
            setLastErrStr(QStringLiteral("The project's additional files could not be written."));
    }
    if (ok) {
        BriskenError error;
        ok = BriskenZipArchive::zipFolder(work, path, &error);
        if (!ok)
            setLastErrStr(error.message);
    }
    BriskenStorageSupport::removeFolder(work, "BriskenSurveyProjectData::saveProjectToPath");
    if (ok)
        setSavedName(projectName());
    return ok;
}

bool BriskenSurveyProjectData::writeAdditionalDataToPath(const QString&)
{
    return true;
}

bool BriskenSurveyProjectData::saveImageToPath(const std::shared_ptr<BriskenMapImage>& image, const QString& path)
{
    if (briskenCurrentWorkIsCancelled() || QThread::currentThread()->isInterruptionRequested())
        return false;
    if (!image || !image->isValid()) {
        std::fprintf(stderr, "BriskenSurveyProjectData::saveImageToPath: no image for %s\n", qPrintable(path));
        return false;
    }
    const QByteArray png = image->pngData();
    if (png.isEmpty()) {
        std::fprintf(stderr, "BriskenSurveyProjectData::saveImageToPath: the bitmap could not be made\n");
        return false;
    }
    QString errorText;
    if (!writeFileAtomically(path, png, &errorText)) {
        std::fprintf(stderr, "BriskenSurveyProjectData::saveImageToPath: %s: %s\n", qPrintable(path), qPrintable(errorText));
        return false;
    }
    return true;
}

std::shared_ptr<BriskenMapImage> BriskenSurveyProjectData::mapImageForZoneWithName(const QString& zoneName) const
{
    if (zoneName.isNull())
        return nullptr;
    const auto zone = zoneWithName(zoneName);
    if (!zone || !zone->mapImage())
        return nullptr;
    auto copy = zone->mapImage()->copy();
    const auto walls = zone->walls();
    if (!copy || !walls || walls->isEmpty())
        return copy;
    QImage bitmap = copy->isPdf() ? copy->renderedImage(copy->pixelSize()) : copy->bitmap();
    if (bitmap.isNull())
        return copy;
    bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        zone->drawWallsWithScale(painter, zone->scale() * 100.0);
    }
    return BriskenMapImage::imageWithBitmap(bitmap, copy->size());
}

// ---- autosave

bool BriskenSurveyProjectData::saveCurrentState()
{
    const QString path = autosaveProjectPath();
    if (path.isEmpty())
        return false;
    const auto self = weak_from_this().lock();
    if (!self)
        return false;
    BriskenArchiveValue::Array root;
    root.emplace_back(BriskenCodingPtr(self));
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(std::move(root)));
    if (data.isEmpty())
        return false;
    std::lock_guard<std::mutex> guard(autosaveMutex());
    QString errorText;
    if (!writeFileAtomically(path, data, &errorText)) {
        std::fprintf(stderr, "BriskenSurveyProjectData::saveCurrentState: %s\n", qPrintable(errorText));
        return false;
    }
    return true;
}

void BriskenSurveyProjectData::saveCurrentStateInBackground(bool wait)
{
    const QString path = autosaveProjectPath();
    if (path.isEmpty())
        return;
    // The archive is the copy: it is taken here, on the thread that edits the project, and
    // only the finished bytes travel to the writing thread.
    const auto self = weak_from_this().lock();
    if (!self)
        return;
    BriskenArchiveValue::Array root;
    root.emplace_back(BriskenCodingPtr(self));
    QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(std::move(root)));
    if (data.isEmpty())
        return;
    std::thread writer([path, data = std::move(data)] {
        std::lock_guard<std::mutex> guard(autosaveMutex());
        QString errorText;
        if (!writeFileAtomically(path, data, &errorText))
            std::fprintf(stderr, "BriskenSurveyProjectData::saveCurrentStateInBackground: %s\n", qPrintable(errorText));
    });
    if (wait)
        writer.join();
    else
        writer.detach();
}

std::shared_ptr<BriskenSurveyProjectData> BriskenSurveyProjectData::restoreTempProject()
{
    const QString path = autosaveProjectPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    try {
        BriskenError error;
        // The open project may be a planning one: its classes are allowed too.
        const auto root = BriskenKeyedUnarchiver::unarchiveRootObject(data, BriskenPredictiveProjectData::archiveAllowList(),
                                                                      &error);
        if (!root) {
            std::fprintf(stderr, "BriskenSurveyProjectData::restoreTempProject: %s\n", qPrintable(error.message));
            return nullptr;
        }
        if (root->kind() != BriskenArchiveValue::Kind::Array || root->toArray().empty())
            return nullptr;
        return root->toArray().front().toObjectOfClass<BriskenSurveyProjectData>();
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "BriskenSurveyProjectData::restoreTempProject: %s\n", exception.what());
        return nullptr;
    }
}

void BriskenSurveyProjectData::removeAutosaveFile()
{
    const QString path = autosaveProjectPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    std::lock_guard<std::mutex> guard(autosaveMutex());
    QFile file(path);
    if (!file.remove())
        std::fprintf(stderr, "BriskenSurveyProjectData::removeAutosaveFile: %s\n", qPrintable(file.errorString()));
}
