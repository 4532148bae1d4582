#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QLabel;
class QToolButton;

// One help text over the map, with the help page that explains it more fully (or none).
struct BriskenHint {
    QString text;
    QUrl link;
    bool operator==(const BriskenHint&) const = default;
};

// What decides the hint of the moment.
struct BriskenHintSituation {
    bool projectEmpty = true;
    bool editingFloorCutouts = false;
    bool aligningLevels = false;
    bool heatmapMode = false;
    bool planningSnapshot = false;
    int kind = 0;
    // How many networks the heat map is built from.
    int selectedCount = 0;
};

namespace BriskenWorkspaceHints {

// The setting that holds the address the help pages hang under; empty by default.
inline constexpr const char* kHelpBaseKey = "hintHelpBaseURL";
// The help page of a topic under the configured address; none while no address is set.
QUrl helpPage(const QString& topic);

// The hint of a heat-map kind, with the texts for too few selected networks; none for an empty
// project or a kind without a hint.
std::optional<BriskenHint> hintForVisualization(int kind, bool planningSnapshot, int selectedCount, bool projectEmpty);
// The hint for the situation as a whole.
std::optional<BriskenHint> hintFor(const BriskenHintSituation& situation);

// The label text: the hint as plain text and the link's title, both escaped, so that a network
// name inside a hint never turns into markup.
QString richText(const BriskenHint& hint);

}

// The bar over the map that shows the hint of the moment. A hint closed with its button stays
// closed across launches (its full text is remembered under "closedHints"), until the Show hint
// command brings it back.
class BriskenHintBar : public QFrame {
    Q_OBJECT
public:
    explicit BriskenHintBar(QWidget* parent = nullptr);

    QLabel* labelHintView() const { return label_; }
    QToolButton* buttonCloseHint() const { return close_; }

    // Shows the hint, or hides the bar for none. May be called from any thread: the work is queued
    // to the bar's thread, and hintShown is emitted once it is done.
    void showHintWithText(const std::optional<BriskenHint>& hint);
    // The plain text of the hint last set (empty for none).
    QString currentText() const { return current_.text; }
    QStringList closedHints() const { return closedHints_; }
    bool isHintHidden() const { return isHidden(); }

    // The close button: the hint is remembered as closed and the bar hides.
    void onButtonCloseHint();
    // The Show/Hide hint command: a hidden hint is shown again for good, a shown one closed.
    void toggleCurrentHint();
    void saveHintsState();

signals:
    void hintShown();
    void linkOpened(const QUrl& url);

private:
    void applyHint(const std::optional<BriskenHint>& hint);

    QLabel* label_ = nullptr;
    QToolButton* close_ = nullptr;
    BriskenHint current_;
    QStringList closedHints_;
};
