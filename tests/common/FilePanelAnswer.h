#pragma once

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTest>

namespace brisken_test {

// Answers the next file panel as a person does: notes its title and what it proposes, then types a
// path into its name field and presses Return, or presses Escape when no path is given.
class FilePanelAnswer : public QObject {
public:
    explicit FilePanelAnswer(QString path)
        : path_(std::move(path))
    {
        qApp->installEventFilter(this);
    }
    ~FilePanelAnswer() override { qApp->removeEventFilter(this); }

    bool shown = false;
    QString title;
    QString proposedName;
    QString proposedFolder;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* panel = qobject_cast<QFileDialog*>(watched);
        if (!panel || event->type() != QEvent::Show || shown)
            return false;
        shown = true;
        title = panel->windowTitle();
        QPointer<QFileDialog> guard(panel);
        QMetaObject::invokeMethod(panel, [this, guard] {
            if (!guard)
                return;
            auto* name = guard->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            proposedName = name ? name->text() : QString();
            proposedFolder = guard->directory().absolutePath();
            if (path_.isEmpty() || !name) {
                QTest::keyClick(guard, Qt::Key_Escape);
                return;
            }
            name->setText(path_);
            QTest::keyClick(name, Qt::Key_Return);
        }, Qt::QueuedConnection);
        return false;
    }

private:
    QString path_;
};

} // namespace brisken_test
