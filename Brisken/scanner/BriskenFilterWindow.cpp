#include "BriskenFilterWindow.h"

#include "BriskenDiscoverFiltersController.h"

#include <QLineEdit>

BriskenFilterWindow::BriskenFilterWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), controller_(std::make_unique<BriskenDiscoverFiltersController>())
{
}

BriskenFilterWindow::~BriskenFilterWindow() = default;

BriskenFilterWindow* BriskenFilterWindow::filtersWindow(QWidget* parent)
{
    return new BriskenFilterWindow(parent);
}

void BriskenFilterWindow::setSearchFieldToolbarFilter(QLineEdit* field)
{
    searchField_ = field;
}

QLineEdit* BriskenFilterWindow::searchFieldToolbarFilter() const
{
    return searchField_;
}

void BriskenFilterWindow::initFilters()
{
    // Typing in the shared search field refilters like any filter change.
    if (searchField_) {
        connect(searchField_, &QLineEdit::textChanged, this, [this] { controller_->updateFilters(); });
    }
}

BriskenDiscoverFiltersController* BriskenFilterWindow::filterController() const
{
    return controller_.get();
}
