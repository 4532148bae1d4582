#pragma once

#include "ORBriskenAlignLevelView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class BriskenWorkspaceHost;
class BriskenWorkspaceSidebar;
class BriskenSurveyZone;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The workspace's level alignment mode: while it is on, the alignment view takes the canvas's
// place and the alignment bar the header's; the sidebar shows the project side, and the toolbar's
// mode buttons and the sidebar's level controls rest. Apply stores the view's offset on the
// aligning level and marks it aligned; Cancel keeps what the level had.
class BriskenLevelAlignmentMode : public QObject, public ORBriskenAlignLevelViewDelegate {
    Q_OBJECT
public:
    // Puts the view into `content` beside the canvas and the bar into `outer` at `headerIndex`.
    BriskenLevelAlignmentMode(BriskenWorkspaceHost& workspace, QStackedWidget* content, QVBoxLayout* outer,
                              int headerIndex);
    ~BriskenLevelAlignmentMode() override;

    bool isAligning() const { return aligning_; }
    ORBriskenAlignLevelView* view() const { return view_; }
    QWidget* header() const { return header_; }

    // The level directly below, or none for the bottom level and a zone without building.
    static std::shared_ptr<BriskenSurveyZone> belowZoneForZone(const std::shared_ptr<BriskenSurveyZone>& level);

    // Starts aligning `level` over `reference` (the level below when none). A running alignment is
    // closed first (the user is asked when its offset moved); nothing starts for the bottom level.
    void alignLevel(const std::shared_ptr<BriskenSurveyZone>& level, std::shared_ptr<BriskenSurveyZone> reference = nullptr);
    void apply();
    void cancel();
    void undo();
    void redo();
    // Whether the running alignment may end: YES outside alignment and when the offset did not
    // move; otherwise the user chooses Apply, Discard (both end it) or Cancel.
    bool canClose();
    // Leaves the mode without asking (the workspace is bound to another project).
    void end();
    // The sidebar whose outline shows the levels being aligned (the view hands it over once the
    // sidebar is made).
    void setSidebar(BriskenWorkspaceSidebar* sidebar);

    void alignLevelViewUndoRedoStateChanged(ORBriskenAlignLevelView* view) override;

    // The alignment bar.
    QLabel* labelAlignLevels = nullptr;
    QToolButton* buttonAlignLevelsLeft = nullptr;
    QToolButton* buttonAlignLevelsRight = nullptr;
    QToolButton* buttonAlignLevelsTop = nullptr;
    QToolButton* buttonAlignLevelsBottom = nullptr;
    QToolButton* buttonAlignLevelsCenterHorizontal = nullptr;
    QToolButton* buttonAlignLevelsCenterVertical = nullptr;
    QToolButton* buttonAlignLevelsUndo = nullptr;
    QToolButton* buttonAlignLevelsRedo = nullptr;
    QPushButton* buttonAlignLevelsApply = nullptr;
    QPushButton* buttonAlignLevelsCancel = nullptr;

private:
    void buildHeader(QVBoxLayout* outer, int headerIndex);
    void setAligningMode(bool on);
    void applyAlignment(bool selectAgain);
    void updateAlignUndoRedo();
    void updateAlignLevelsButtons();

    BriskenWorkspaceHost& workspace_;
    QPointer<BriskenWorkspaceSidebar> sidebar_;
    QStackedWidget* content_ = nullptr;
    QPointer<ORBriskenAlignLevelView> view_;
    QWidget* header_ = nullptr;
    bool aligning_ = false;
    // The Export button's state before the mode took it.
};
