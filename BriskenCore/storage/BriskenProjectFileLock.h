#pragma once

#include <QString>
#include <memory>
#include <mutex>

// Serializes the writers of one project file within the program: a save, an in-place edit and
// a migration of the same file run one after the other, never interleaved. Files are told apart
// by their absolute, cleaned path.
class BriskenProjectFileLock {
public:
    explicit BriskenProjectFileLock(const QString& path);
    ~BriskenProjectFileLock() = default;
    BriskenProjectFileLock(const BriskenProjectFileLock&) = delete;
    BriskenProjectFileLock& operator=(const BriskenProjectFileLock&) = delete;

private:
    std::shared_ptr<std::mutex> m_mutex;
    std::unique_lock<std::mutex> m_lock;
};
