/*
 * Keeps a process-wide table of widget factories by name and puts what they make into a receiving
 * widget. A mutex guards each access to the table; registering a name again replaces its factory.
 */
#include "ORNibContent.h"

#include <QHash>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <mutex>

namespace {
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<QString, ORNibContent::Factory>& registry()
{
    static QHash<QString, ORNibContent::Factory> factories;
    return factories;
}
}

void ORNibContent::registerContent(const QString& name, Factory factory)
{
    std::lock_guard lock(registryMutex());
    registry().insert(name, std::move(factory));
}

void ORNibContent::unregisterContent(const QString& name)
{
    std::lock_guard lock(registryMutex());
    registry().remove(name);
}

void ORNibContent::loadContentFromNibNamed(QWidget* receiver, const QString& name)
{
    if (!receiver)
        return;
    // The factory is copied out under the lock and called after it is released, so it may itself
    // register or load content; the mutex is not recursive and would deadlock otherwise.
    Factory factory;
    {
        std::lock_guard lock(registryMutex());
        factory = registry().value(name);
    }
    if (!factory) {
        std::fprintf(stderr, "ORNibContent::loadContentFromNibNamed Couldn't load nib named %s\n", qUtf8Printable(name));
        return;
    }
    QWidget* content = factory(receiver);
    if (!content)
        return;
    auto* layout = qobject_cast<QVBoxLayout*>(receiver->layout());
    if (!layout && !receiver->layout()) {
        layout = new QVBoxLayout(receiver);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    if (receiver->layout()) {
        receiver->layout()->addWidget(content);
    } else {
        content->setParent(receiver);
        content->setGeometry(receiver->rect());
    }
    // A child added to a parent that is already visible stays hidden until shown.
    content->show();
}
