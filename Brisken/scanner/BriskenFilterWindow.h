#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class BriskenDiscoverFiltersController;

// The scanner's filter panel: the filter rows, the search field it shares with the toolbar and
// the saved searches. It owns the filter controller, whose delegate is the scanner view.
class BriskenFilterWindow : public QWidget {
    Q_OBJECT
public:
    explicit BriskenFilterWindow(QWidget* parent = nullptr);
    ~BriskenFilterWindow() override;

    static BriskenFilterWindow* filtersWindow(QWidget* parent = nullptr);

    void setSearchFieldToolbarFilter(QLineEdit* field);
    QLineEdit* searchFieldToolbarFilter() const;

    // One-time set-up, after the search field was handed over.
    void initFilters();

    BriskenDiscoverFiltersController* filterController() const;

private:
    std::unique_ptr<BriskenDiscoverFiltersController> controller_;
    QLineEdit* searchField_ = nullptr;
};
