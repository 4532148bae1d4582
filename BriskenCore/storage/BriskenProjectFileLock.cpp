/*
 * Keeps one mutex per project path for the whole program, made on first use and never removed, and
 * holds it for the lifetime of a lock object.
 */
#include "BriskenProjectFileLock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
std::shared_ptr<std::mutex> mutexForPath(const QString& path)
{
    static std::mutex registryMutex;
    static QHash<QString, std::shared_ptr<std::mutex>> registry;
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::lock_guard<std::mutex> guard(registryMutex);
    auto& slot = registry[key];
    if (!slot)
        slot = std::make_shared<std::mutex>();
    return slot;
}
} // namespace

// m_mutex is declared before m_lock, so it is set by the time m_lock waits on it.
BriskenProjectFileLock::BriskenProjectFileLock(const QString& path)
    : m_mutex(mutexForPath(path))
    , m_lock(*m_mutex)
{
}
