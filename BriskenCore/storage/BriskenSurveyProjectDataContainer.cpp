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
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// These two names must match what loadProjectFromPath() looks for in an unpacked container,
// because a save lays out its work folder with them.
const QString kDatabaseName = QStringLiteral("database.db3");
const QString kMapsFolderName = QStringLiteral("Maps");

// The application-support folder, made when missing; null when that fails.
QString ensuredAppSupportPath()
{
    const QString base = appSupportPath();
    if (base.isEmpty())
        return QString();
    // A plain file at that path is not a folder either; mkpath() then fails and the caller gets
    // null instead of a path it cannot write under.
    if (!QFileInfo(base).isDir() && !QDir().mkpath(base))
        return QString();
    return base;
}

// QSaveFile collects the bytes in a temporary file and renames it over `path` on commit(), so a
// failed write leaves an existing file as it was. `errorText` may be null and is set only on
// failure.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* errorText)
{
    QSaveFile file(path);
    // The count is compared with the full size, so a short write fails before commit() can put a
    // truncated file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// The one thread that writes and removes the autosave file. Requests run in the order they were
// made, one at a time, so an older state of the project never lands over a newer one and a
// removal is never overtaken by a write that was asked for before it.
class AutosaveWriter {
public:
    // Finishes the queue before returning: run() leaves its loop only once no job is left, so
    // join() waits for every write and removal already posted. When no job was ever posted there
    // is no thread to join.
    ~AutosaveWriter()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            // The thread starts with the first job, so a program that never autosaves has none.
            // Testing and starting it under the mutex keeps two simultaneous first posts from each
            // starting a worker.
            if (!worker_.joinable())
                worker_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    // Takes effect from the next job the worker picks up; a job already taken keeps the hook
    // copied along with it.
    void setHook(std::function<void()> hook)
    {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            std::function<void()> hook;
            {
                // The lock covers only the taking of a job. The hook and the job run without it,
                // so post() does not wait behind a slow write, and a hook that blocks still lets
                // further requests queue up.
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Requests made before the end still run: the last state asked for reaches the disk.
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                hook = hook_;
            }
            if (hook)
                hook();
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::function<void()> hook_;
    bool stopping_ = false;
    std::thread worker_;
};

// Built on first use and destroyed at normal program exit, which is when the destructor drains the
// remaining jobs.
AutosaveWriter& autosaveWriter()
{
    static AutosaveWriter writer;
    return writer;
}

// An answer that is already settled, for requests that end before reaching the queue; callers can
// wait on it like any other and return at once.
std::shared_future<bool> readyAutosaveAnswer(bool value)
{
    std::promise<bool> promise;
    promise.set_value(value);
    return promise.get_future().share();
}

// Queues the encoded archive for the writer, which writes it out to bytes and to the file; the
// answer says whether they reached the disk.
std::shared_future<bool> postAutosaveWrite(const QString& path, std::function<QByteArray()> archive, const char* caller)
{
    // std::function needs a copyable callable and std::promise can only be moved, so the job holds
    // it through a shared pointer. `caller` is kept as a bare pointer until the job runs, so pass
    // a string literal or something that lives as long.
    auto promise = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> answer = promise->get_future().share();
    autosaveWriter().post([path, archive = std::move(archive), promise, caller] {
        const QByteArray data = archive();
        // Reported when archive() gives no bytes, since writeFileAtomically() is then skipped and
        // cannot supply a reason. An empty archive therefore leaves the previous autosave file in
        // place.
        QString errorText = QStringLiteral("the archive could not be written");
        const bool written = !data.isEmpty() && writeFileAtomically(path, data, &errorText);
        if (!written)
            std::fprintf(stderr, "%s: %s\n", caller, qPrintable(errorText));
        promise->set_value(written);
    });
    return answer;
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

// Only picks a free name; nothing is created there, so the caller has to make the folder itself.
// The base folder does exist once a non-null path comes back.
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

// Names the folder without creating it or its parent; uniqueProjectPath() makes it when a file is
// about to go there.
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
    // mkpath() also creates missing parents, so the application-support folder need not exist
    // beforehand.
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
    // A cancel requested before this point is dropped; only cancelLoadProject() calls made after
    // it stop this load.
    isCancelLoadProject_.store(false);
    setLastOpenedDate(QDateTime::currentDateTimeUtc());
    // suffix() takes the text after the last dot and the case is folded, so "Office.v2.BRISKU"
    // gives "brisku" and is opened as a container. With any other extension neither loader runs
    // and the result is false.
    const QString extension = QFileInfo(path).suffix().toLower();
    bool result = false;
    if (extension == QLatin1String("briskd"))
        result = loadOldProjectFromFileOnPath(path);
    else if (extension == QLatin1String("brisku"))
        result = loadUniversalProjectFromPath(path);
    setSavedName(projectName());
    return result;
}

// Unpacks the container into a temporary folder of its own, lets the virtual loadProjectFromPath()
// read it from there, and removes the folder whether or not the read succeeded. The container file
// itself is only read.
bool BriskenSurveyProjectData::loadUniversalProjectFromPath(const QString& path)
{
    const QString folder = uniqueTempProjectPath();
    if (folder.isEmpty()) {
        setLastErrStr(localized("PROJECT_SUPPORT_FOLDER_ERROR", "The application-support folder could not be created."));
        return false;
    }
    BriskenStorageSupport::removeFolder(folder, "BriskenSurveyProjectData::loadUniversalProjectFromPath");

    BriskenError error;
    // The callback lets the unpacking ask about cancellation while it runs, so a large container
    // need not be unpacked in full first.
    const bool unzipped = BriskenZipArchive::unzipToFolder(path, folder, &error, [this] { return isCanceled(); });
    bool result = false;
    // Tested before `unzipped`, so a cancelled open ends with an empty message rather than an
    // unpacking error the user did not cause.
    if (isCanceled()) {
        setLastErrStr(QString());
    } else if (!unzipped) {
        setLastErrStr(error.message);
    } else {
        result = loadProjectFromPath(folder);
    }
    BriskenStorageSupport::removeFolder(folder, "BriskenSurveyProjectData::loadUniversalProjectFromPath");
    // The path recorded is the container's, not that of the temporary folder, which is already
    // gone by now.
    if (result)
        setProjectPath(path);
    return result;
}

// ---- saving

bool BriskenSurveyProjectData::saveProjectToPath(const QString& path)
{
    if (path.isEmpty()) {
        setLastErrStr(localized("PROJECT_NO_SAVE_PATH_ERROR", "No file was named to save the project to."));
        return false;
    }

    // The container is written beside the target and renamed over it, so the folder must take
    // new files; a file already there must be writable too, or the user did not mean to replace it.
    const QFileInfo target(path);
    // Creating and renaming entries in a folder takes both write and search permission on it,
    // hence W_OK and X_OK together. The second test is skipped for a target that does not exist
    // yet. Whichever access() call fails leaves its reason in errno for the message below.
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0
        || (target.exists() && ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0)) {
        setLastErrStr(systemErrorText(errno));
        return false;
    }
    // A writable folder passes the permission test above, so it is refused here before any work is
    // done.
    if (target.isDir()) {
        setLastErrStr(systemErrorText(EISDIR));
        return false;
    }

    // Held until the function returns, so a second save to the same file waits through the
    // assembly as well as the final replacement.
    BriskenProjectFileLock lock(target.absoluteFilePath());

    // Every save assembles its container in a folder of its own, so two saves can never mix
    // their files.
    const QString work = uniqueTempProjectPath();
    // mkdir() fails when the folder already exists, so the save goes on only in a folder it has
    // just made itself. When only the Maps folder fails, the work folder is removed again below.
    if (work.isEmpty() || !QDir().mkdir(work) || !QDir(work).mkdir(kMapsFolderName)) {
        const QString message = localized("PROJECT_SAVE_WORK_FOLDER_ERROR", "The work folder of the save could not be created.");
        std::fprintf(stderr, "BriskenSurveyProjectData::saveProjectToPath: %s\n", qPrintable(message));
        setLastErrStr(message);
        if (!work.isEmpty())
            BriskenStorageSupport::removeFolder(work, "BriskenSurveyProjectData::saveProjectToPath");
        return false;
    }

    bool ok = createDBAtPath(QDir(work).filePath(kDatabaseName));
    if (ok) {
        // Set before the rows are written so that the database stores the time of this save. The
        // document keeps the new time even when a later step fails.
        setTimeModified(QDateTime::currentDateTimeUtc());
        ok = saveProjectDataToDatabaseAtPath(QDir(work).filePath(kDatabaseName), QDir(work).filePath(kMapsFolderName));
    }
    if (ok) {
        // Has to come before zipping, because the container is packed from whatever the work
        // folder holds at that moment.
        ok = writeAdditionalDataToPath(work);
        if (!ok && lastErrStr().isEmpty())
            setLastErrStr(localized("PROJECT_ADDITIONAL_FILES_ERROR", "The project's additional files could not be written."));
    }
    if (ok) {
        BriskenError error;
        // The first step that touches the target: a failure in any earlier step leaves the user's
        // existing file unchanged.
        ok = BriskenZipArchive::zipFolder(work, path, &error);
        if (!ok)
            setLastErrStr(error.message);
    }
    // Reached on success and failure alike, so neither outcome leaves the work folder behind.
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
    // Work can be cancelled through the work queue or through a QThread interruption, so both are
    // asked. This exit logs nothing, unlike the real failures below.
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

// Gives a picture of the zone's map with its walls drawn in, working on a copy so that the zone's
// own image stays untouched. Null means there is no such zone or no map; without walls, or when no
// bitmap can be made, the plain copy is returned.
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
    // A PDF map has to be rasterized before walls can be painted on it; it is rendered at the
    // copy's own pixel size.
    QImage bitmap = copy->isPdf() ? copy->renderedImage(copy->pixelSize()) : copy->bitmap();
    if (bitmap.isNull())
        return copy;
    // QPainter cannot draw on some formats, indexed-colour images among them, so the bitmap is
    // converted to one it handles well.
    bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before the bitmap is handed on.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        zone->drawWallsWithScale(painter, zone->mapToPixel().pixelsPerMetre());
    }
    // The copy's size() is passed along explicitly instead of being taken from the bitmap's pixel
    // dimensions.
    return BriskenMapImage::imageWithBitmap(bitmap, copy->size());
}

// ---- autosave

std::function<QByteArray()> BriskenSurveyProjectData::autosaveArchive() const
{
    // weak_from_this() gives an empty pointer for a document no shared pointer owns, where
    // shared_from_this() would throw; the empty function returned then makes the autosave answer
    // false. The cast is needed because the archive takes a non-const pointer. The returned
    // function owns `self`, so the document outlives a queued write even if the application lets
    // go of it.
    const auto self = std::const_pointer_cast<BriskenSurveyProjectData>(weak_from_this().lock());
    if (!self)
        return {};
    // Encoded when the writer gets to it, not here: encoding a project of a few hundred points
    // takes longer than a frame. Every object of the model encodes under its own lock and the scan
    // values are immutable, so the archive is made safely while the main thread goes on editing;
    // an edit that lands meanwhile marks the project changed again and the next tick writes it.
    return [self] {
        // The one-element array is the shape restoreTempProject() expects, which takes the first
        // element of the root; change both together.
        BriskenArchiveValue::Array root;
        root.emplace_back(BriskenCodingPtr(self));
        return BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(std::move(root)));
    };
}

// Must not be called from the autosave writer's own thread: it would wait for a job that cannot
// start until the current one ends.
bool BriskenSurveyProjectData::saveCurrentState()
{
    return saveCurrentStateInBackground(true).get();
}

// The path and the hold on the document are taken now, on the caller's thread, while the content
// is encoded later on the writer. Edits made before the job runs are therefore included in the
// file.
std::shared_future<bool> BriskenSurveyProjectData::saveCurrentStateInBackground(bool wait)
{
    const QString path = autosaveProjectPath();
    if (path.isEmpty())
        return readyAutosaveAnswer(false);
    std::function<QByteArray()> archive = autosaveArchive();
    if (!archive)
        return readyAutosaveAnswer(false);
    std::shared_future<bool> answer =
        postAutosaveWrite(path, std::move(archive), "BriskenSurveyProjectData::saveCurrentStateInBackground");
    if (wait)
        answer.wait();
    return answer;
}

void BriskenSurveyProjectData::setAutosaveWriterHookForTesting(std::function<void()> hook)
{
    autosaveWriter().setHook(std::move(hook));
}

// Reads the file directly, not through the writer's queue. Null covers every failure: no file, an
// unreadable one, a bad archive or a root of another shape.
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
        // Asks for the base class, so an autosaved planning document is returned through this
        // pointer too.
        return root->toArray().front().toObjectOfClass<BriskenSurveyProjectData>();
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "BriskenSurveyProjectData::restoreTempProject: %s\n", exception.what());
        return nullptr;
    }
}

// With no application-support folder there can be no autosave file, so the answer is true at once,
// whereas a save in that case answers false.
std::shared_future<bool> BriskenSurveyProjectData::removeAutosaveFileInBackground()
{
    const QString path = autosaveProjectPath();
    if (path.isEmpty())
        return readyAutosaveAnswer(true);
    auto promise = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> answer = promise->get_future().share();
    // Behind every write asked for before: none of them can bring the file back afterwards.
    autosaveWriter().post([path, promise] {
        QFile file(path);
        // A file that is already absent counts as removed, so asking twice gives true both times.
        bool gone = !file.exists() || file.remove();
        if (!gone)
            std::fprintf(stderr, "BriskenSurveyProjectData::removeAutosaveFile: %s\n", qPrintable(file.errorString()));
        promise->set_value(gone);
    });
    return answer;
}

// Waits for the queued writes ahead of it as well, and gives no result: a removal that fails shows
// only in the log.
void BriskenSurveyProjectData::removeAutosaveFile()
{
    removeAutosaveFileInBackground().wait();
}
