#pragma once

#include "ORProjectMerge.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The merge sheet: the zones of the chosen projects on the left (buildings as groups that are
// taken whole, free zones one by one), the names they will bear on the right, the new project's
// name, and "Save identical zones as one" when the same floor plan is in several projects.
class ORBriskenMergeProjectsWindow : public QDialog {
    Q_OBJECT
public:
    // Answers the accepted name for a typed one (the list's unique-name rule).
    using NameValidator = std::function<QString(const QString&)>;

    ORBriskenMergeProjectsWindow(QList<BriskenSurveyProjectDataPtr> sources, const QString& defaultName,
                                 NameValidator validator, QWidget* parent = nullptr);
    ~ORBriskenMergeProjectsWindow() override;

    ORProjectMerge& merge() { return *merge_; }
    // Set when Merge succeeded.
    BriskenSurveyProjectDataPtr mergedProject() const { return merged_; }

    QLineEdit* textFieldProjectName() const { return name_; }
    QPushButton* buttonMerge() const { return mergeButton_; }
    QCheckBox* checkBoxMergeSameZones() const { return sameZones_; }
    QTreeWidget* zonesTree() const { return tree_; }

private:
    void fillTree();
    void addZoneRows(int groupIndex, const ORProjectMerge::BuildingItem& group);
    void onMerge();

    std::unique_ptr<ORProjectMerge> merge_;
    int sourceCount_ = 0;
    NameValidator validator_;
    BriskenSurveyProjectDataPtr merged_;
    QLineEdit* name_ = nullptr;
    QCheckBox* sameZones_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPushButton* mergeButton_ = nullptr;
    bool filling_ = false;
};
