#pragma once

#include "BriskenGetInfoModel.h"
#include "support/BriskenGetInfoWindowDelegate.h"

#include <QDialog>
#include <QTreeWidget>
#include <memory>
#include <unordered_map>

class BriskenGetInfoDetailView;
class BriskenGetInfoWindowController;
class QTreeWidgetItem;

// The outline of the Get Info window: groups and levels are never selected themselves (their
// first row is), and nothing moves while a commit is being validated.
class BriskenGetInfoOutlineView : public QTreeWidget {
    Q_OBJECT
public:
    explicit BriskenGetInfoOutlineView(BriskenGetInfoWindowController* controller);
    BriskenGetInfoTreeNode* nodeForItem(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemForNode(const BriskenGetInfoTreeNode* node) const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    friend class BriskenGetInfoWindowController;
    BriskenGetInfoWindowController* controller_;
    QColor selectionColour_;
};

// The modal window that shows a project's facts and hands every edit to its delegate.
class BriskenGetInfoWindowController : public QDialog {
    Q_OBJECT
public:
    BriskenGetInfoWindowController(BriskenSurveyProjectInfoPtr projectInfo, BriskenGetInfoObject selection, bool isMetrics,
                                   bool editable, QWidget* parent = nullptr);
    ~BriskenGetInfoWindowController() override;

    // Opens the window (closing one that is open) and returns when it has closed.
    static void showInfoForProject(const BriskenSurveyProjectInfoPtr& projectInfo, const BriskenGetInfoObject& selection,
                                   bool isMetrics, bool editable, BriskenGetInfoWindowDelegate* delegate,
                                   QWidget* parent = nullptr);
    static BriskenGetInfoWindowController* currentController();

    void setDelegate(BriskenGetInfoWindowDelegate* delegate) { delegate_ = delegate; }
    BriskenGetInfoWindowDelegate* delegate() const { return delegate_; }
    const BriskenSurveyProjectInfoPtr& projectInfo() const { return projectInfo_; }
    bool isMetrics() const { return isMetrics_; }
    bool editable() const { return editable_; }
    bool isValidating() const { return validating_; }
    void setValidating(bool validating) { validating_ = validating; }

    // Expands the outline, sizes the window for the tallest detail view and selects the first
    // row standing for the initial selection (the project row when none does), then shows it.
    void showWindow();
    // Ends the edit of the field being typed in, so that its view commits it.
    void commitActiveTextFieldEditing();
    // After a rename: the title (for the project) and the object's row take the new name.
    void refreshUIForObject(const BriskenGetInfoObject& object);
    // Builds the tree again and reloads the outline.
    void reloadData();

    BriskenGetInfoOutlineView* outline() const { return outline_; }
    BriskenGetInfoTreeNode* rootNode() const { return root_.get(); }
    BriskenGetInfoTreeNode* selectedNode() const;
    BriskenGetInfoDetailView* currentDetailView() const { return currentDetail_; }
    QWidget* detailContainer() const { return detailContainer_; }
    // The visible rows in order, as the outline shows them.
    const std::vector<const BriskenGetInfoTreeNode*>& visibleRows() const { return visibleRows_; }
    BriskenGetInfoRowGroup rowGroupForNode(const BriskenGetInfoTreeNode* node) const;
    QTreeWidgetItem* itemForNode(const BriskenGetInfoTreeNode* node) const;

    BriskenGetInfoDetailView* detailViewForNode(const BriskenGetInfoTreeNode* node, QWidget* parent);
    int maximumDetailHeight();
    bool resizeWindowForDetailHeight(int height);
    QString titleText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void loadOutline();
    void addItems(QTreeWidgetItem* parentItem, BriskenGetInfoTreeNode* node);
    void showDetailForNode(const BriskenGetInfoTreeNode* node);
    void onSelectionChanged();
    void updateVisibleRows();
    QIcon iconForNode(const BriskenGetInfoTreeNode* node) const;
    QString heightSignature(const BriskenGetInfoTreeNode* node);

    BriskenSurveyProjectInfoPtr projectInfo_;
    BriskenGetInfoObject selection_;
    bool isMetrics_ = true;
    bool editable_ = true;
    bool validating_ = false;
    BriskenGetInfoWindowDelegate* delegate_ = nullptr;
    std::unique_ptr<BriskenGetInfoTreeNode> root_;
    const BriskenGetInfoTreeNode* lastSelected_ = nullptr;
    BriskenGetInfoOutlineView* outline_ = nullptr;
    QWidget* detailContainer_ = nullptr;
    BriskenGetInfoDetailView* currentDetail_ = nullptr;
    std::unordered_map<const BriskenGetInfoTreeNode*, QTreeWidgetItem*> items_;
    std::vector<const BriskenGetInfoTreeNode*> visibleRows_;
    std::unordered_map<const BriskenGetInfoTreeNode*, int> rowOfNode_;
};
