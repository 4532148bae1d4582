/*
 * Shows a dialog with an editable message and a read-only preview of the report built from it,
 * which the user can copy or save. Typing in the message rebuilds the preview through refresh,
 * while copying and saving build the text afresh through the same reportText. The crash flag,
 * fixed at construction, picks the wording of the window and is passed on to the report.
 */
#include "ORFeedbackWindow.h"

#include "BriskenLocalization.h"
#include "ORCrashReporter.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

ORFeedbackWindow::ORFeedbackWindow(bool crash, QWidget* parent)
    : QDialog(parent)
    , crash_(crash)
    , message_(new QPlainTextEdit(this))
    , report_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("ORFeedbackWindow"));
    setWindowTitle(crash ? localizedString(QStringLiteral("CRASH_REPORT_TITLE"), QStringLiteral("Brisken quit unexpectedly"))
                         : localizedString(QStringLiteral("TOOLBAR_HELP_MENU_ITEM_SEND_FEEDBACK"), QStringLiteral("Send feedback")));
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(this);
    // Keeps translated text from being read as markup.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setText(crash ? localizedString(QStringLiteral("CRASH_REPORT_TEXT"),
                                           QStringLiteral("Brisken ended unexpectedly the last time it ran. The report "
                                                          "below holds the program's log; copy it or save it and send it "
                                                          "to us if you like. Nothing is sent automatically."))
                         : localizedString(QStringLiteral("FEEDBACK_TEXT"),
                                           QStringLiteral("Tell us what happened or what you would like. The report below "
                                                          "goes with your message when you copy or save it; nothing is "
                                                          "sent automatically.")));
    column->addWidget(intro);
    message_->setPlaceholderText(localizedString(QStringLiteral("FEEDBACK_MESSAGE_PLACEHOLDER"), QStringLiteral("Your message")));
    message_->setMaximumHeight(90);
    column->addWidget(message_);
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("monospace"));
    // The hint lets Qt choose another fixed-width font when no family of that name is installed.
    mono.setStyleHint(QFont::Monospace);
    report_->setFont(mono);
    column->addWidget(report_, 1);

    auto* buttons = new QDialogButtonBox(this);
    // ActionRole neither accepts nor rejects the dialog, so it stays open after copying or saving.
    // The Close button has the reject role and ends the dialog through the rejected signal below.
    QPushButton* copy = buttons->addButton(localizedString(QStringLiteral("FEEDBACK_COPY"), QStringLiteral("Copy report")),
                                           QDialogButtonBox::ActionRole);
    QPushButton* save = buttons->addButton(localizedString(QStringLiteral("FEEDBACK_SAVE"), QStringLiteral("Save report…")),
                                           QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(reportText()); });
    connect(save, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), QDir::home().filePath(QStringLiteral("Brisken-report.txt")));
        // The path is empty when the user cancels the file dialog.
        if (!path.isEmpty())
            saveReportTo(path);
    });
    // Connected to message_ and not to report_, whose text refresh itself changes; listening to
    // that would start refresh again.
    connect(message_, &QPlainTextEdit::textChanged, this, &ORFeedbackWindow::refresh);
    // Fills the preview at once, as no textChanged comes before the first edit.
    refresh();
    resize(720, 560);
}

void ORFeedbackWindow::refresh()
{
    // Reads both log files again at each call, so log lines written since the last edit appear
    // too.
    report_->setPlainText(reportText());
}

QString ORFeedbackWindow::reportText() const
{
    return ORCrashReporter::reportText(message_->toPlainText(), crash_);
}

bool ORFeedbackWindow::saveReportTo(const QString& path)
{
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed open or
    // write leaves an existing report as it was. The steps stop at the first failure, and the
    // warning shows its error text.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(reportText().toUtf8()) >= 0 && file.commit())
        return true;
    QMessageBox::warning(this, windowTitle(),
                         localizedString(QStringLiteral("FEEDBACK_SAVE_FAILED"), QStringLiteral("The report could not be saved: %1"))
                             .arg(file.errorString()));
    return false;
}
