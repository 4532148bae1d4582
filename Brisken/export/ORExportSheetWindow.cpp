/*
 * Shows the export kinds as a row of painted tiles with two check boxes below, and ends accepted
 * or rejected like any QDialog. The constructor stores a kind number and a description in each
 * list item; the delegate reads them to paint the tile, and selectedKind() reads the number back
 * for the caller. The list's selection is the only record of the choice, and its change signal
 * switches the Next button on or off. Project type 1 gets fewer tiles, another quick export text
 * and no check box for the surveyed part.
 */
#include "ORExportSheetWindow.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Roles of our own start above Qt::UserRole to stay clear of the ones Qt uses itself.
constexpr int kDescriptionRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;
// The grid, the list's height and the fixed offsets in TileDelegate::paint all build on this size,
// so change them together.
const QSize kTileSize(190, 200);

// The kind's picture, drawn rather than loaded so that it follows the palette.
QPixmap tileImage(int kind, const QColor& accent)
{
    QPixmap pixmap(64, 64);
    // A new QPixmap has undefined content; without this the tile's background would not show
    // through cleanly.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(accent, 3));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case 0: // a bound report
        p.drawRoundedRect(QRectF(14, 6, 36, 50), 4, 4);
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(22, 20 + i * 10), QPointF(42, 20 + i * 10));
        break;
    // The braces give the gradient its own scope; C++ forbids jumping to a later case past its
    // initialization.
    case 1: { // one page with a map
        p.drawRoundedRect(QRectF(14, 6, 36, 50), 4, 4);
        QRadialGradient g(QPointF(32, 26), 12);
        g.setColorAt(0, QColor(70, 200, 90));
        g.setColorAt(1, QColor(240, 200, 60));
        p.setBrush(g);
        // Drops the accent pen so that the spot has no outline.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(32, 26), 11, 11);
        break;
    }
    case 2: { // a heat-map picture
        QLinearGradient g(8, 0, 56, 0);
        g.setColorAt(0, QColor(220, 60, 50));
        g.setColorAt(0.5, QColor(240, 210, 60));
        g.setColorAt(1, QColor(60, 180, 90));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(8, 12, 48, 40), 4, 4);
        break;
    }
    // Takes kind 3 and any number without a picture of its own. The row lines fall at y 22, 32 and
    // 42 inside a box from 12 to 52.
    default: // a table of numbers
        p.drawRect(QRectF(10, 12, 44, 40));
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(10, 12 + i * 10), QPointF(54, 12 + i * 10));
        p.drawLine(QPointF(25, 12), QPointF(25, 52));
        break;
    }
    return pixmap;
}

// A tile: rounded frame (3 wide in the accent colour when chosen, 1 wide otherwise), the picture,
// the title and the wrapped description.
class TileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return kTileSize; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view paints its items with one shared painter, so pen, brush, font and render hint
        // must be put back at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const bool selected = option.state & QStyle::State_Selected;
        // The inset leaves room for the 3 wide frame and a gap between neighbouring tiles.
        const QRectF frame = QRectF(option.rect).adjusted(6, 6, -6, -6);
        const QColor accent = option.palette.color(QPalette::Highlight);
        p->setBrush(option.palette.color(QPalette::Base));
        p->setPen(QPen(selected ? accent : option.palette.color(QPalette::Mid), selected ? 3 : 1));
        p->drawRoundedRect(frame, 5, 5);
        const QPixmap image = tileImage(index.data(kKindRole).toInt(), accent);
        // 32 is half the picture's width, which centres it. It ends 78 below the frame's top, 8
        // above the title.
        p->drawPixmap(QPointF(frame.center().x() - 32, frame.top() + 14), image);
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(option.palette.color(QPalette::Text));
        const QRectF titleRect(frame.left() + 10, frame.top() + 86, frame.width() - 20, 22);
        p->drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        p->setFont(option.font);
        p->setPen(option.palette.color(QPalette::PlaceholderText));
        // For an item of 190 by 200 at the origin the frame runs from y 6 to 194 and the title
        // from 92 to 114, so the description gets 118 to 188. The 10 taken off is the gap of 4
        // above plus 6 below.
        const QRectF descriptionRect(frame.left() + 10, titleRect.bottom() + 4, frame.width() - 20, frame.bottom() - titleRect.bottom() - 10);
        p->drawText(descriptionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, index.data(kDescriptionRole).toString());
        p->restore();
    }
};

}

ORExportSheetWindow::ORExportSheetWindow(int projectType, QWidget* parent) : QDialog(parent), type_(projectType)
{
    setObjectName(QStringLiteral("ORExportSheetWindow"));
    setWindowTitle(localized("EXPORT_WINDOW_TITLE", "Choose the type of Report"));
    labelTitle = new QLabel(localized("EXPORT_WINDOW_TITLE", "Choose the type of Report"), this);
    QFont titleFont = labelTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    labelTitle->setFont(titleFont);
    labelDescription = new QLabel(localized("EXPORT_WINDOW_DESCRIPTION",
                                            "Make sure the Networks you would like to see in the exported report are selected.\n"
                                            "The report is built based on this selection."),
                                  this);
    labelDescription->setWordWrap(true);

    collectionViewTypeChoose = new QListWidget(this);
    collectionViewTypeChoose->setObjectName(QStringLiteral("collectionViewTypeChoose"));
    collectionViewTypeChoose->setViewMode(QListView::IconMode);
    collectionViewTypeChoose->setFlow(QListView::LeftToRight);
    // Icon mode by itself would let the user drag tiles about and would wrap them; this and
    // setWrapping(false) keep one fixed row.
    collectionViewTypeChoose->setMovement(QListView::Static);
    collectionViewTypeChoose->setResizeMode(QListView::Adjust);
    collectionViewTypeChoose->setWrapping(false);
    collectionViewTypeChoose->setGridSize(kTileSize + QSize(8, 8));
    collectionViewTypeChoose->setFrameShape(QFrame::NoFrame);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted in time.
    collectionViewTypeChoose->setItemDelegate(new TileDelegate(collectionViewTypeChoose));
    collectionViewTypeChoose->setFixedHeight(kTileSize.height() + 24);

    struct Tile {
        const char* titleKey;
        const char* title;
        const char* descriptionKey;
        const char* description;
    };
    // The position in this array is the kind number stored in the item, so the order has to follow
    // ORExportKind.
    const Tile tiles[4] = {
        {"EXPORT_ITEM_TITLE_ADVANCED", "Advanced export", "EXPORT_ITEM_DESCRIPTION_ADVANCED",
         "Generate a customizable enterprise-level report."},
        projectType == 1 ? Tile {"EXPORT_ITEM_TITLE_QUICK", "Quick export", "Predictive_Export_RadioButton_QuickExplanation",
                                 "Predictive report on current visualisation."}
                         : Tile {"EXPORT_ITEM_TITLE_QUICK", "Quick export", "EXPORT_ITEM_DESCRIPTION_QUICK",
                                 "Overview survey report on current visualisation."},
        {"EXPORT_ITEM_TITLE_HEATMAP", "Current heatmap", "EXPORT_ITEM_DESCRIPTION_HEATMAP",
         "Save the heatmap you see now as an image file."},
        {"EXPORT_ITEM_TITLE_RAW", "RAW Data in CSV", "EXPORT_ITEM_DESCRIPTION_RAW",
         "Get raw data used to build all project heatmaps."},
    };
    // Type 1 stops before the last tile and so offers no CSV export; a new kind added at the end
    // would be left out for it too.
    const int count = projectType == 1 ? 3 : 4;
    for (int k = 0; k < count; ++k) {
        // Passing the list to the constructor appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(localized(tiles[k].titleKey, tiles[k].title), collectionViewTypeChoose);
        item->setData(kDescriptionRole, localized(tiles[k].descriptionKey, tiles[k].description));
        item->setData(kKindRole, k);
        item->setSizeHint(kTileSize);
    }

    checkBoxExportOnlySurveyed = new QCheckBox(localized("EXPORT_WINDOW_CHEBOX_ONLY_SURVEYED_TITLE", "Export only surveyed part of the map"), this);
    // Unlike the box below, this one is not stored and starts unchecked in each new window. For
    // type 1 it is hidden and keeps that state.
    checkBoxExportOnlySurveyed->setChecked(false);
    checkBoxExportOnlySurveyed->setVisible(projectType != 1);
    checkBoxOpenReport = new QCheckBox(localized("Predictive_Export_CheckBox_IsOpenReport", "Open report after exporting"), this);
    // The box keeps what the user last chose, for every later export, across runs.
    const QString openReportKey = QStringLiteral("exportOpenReportAfterExporting");
    // Set before the connection is made, so that showing the stored value does not write it back.
    checkBoxOpenReport->setChecked(BriskenDefaults::standard().boolForKey(openReportKey, true));
    // Written at each toggle, so the new value stays even when the dialog is then cancelled. The
    // key is captured by copy because the local is gone when the lambda runs.
    connect(checkBoxOpenReport, &QCheckBox::toggled, this,
            [openReportKey](bool on) { BriskenDefaults::standard().setValue(openReportKey, on); });
    buttonCancel = new QPushButton(localized("Reporter_Button_Cancel", "Cancel"), this);
    buttonSelect = new QPushButton(localized("EXPORT_WINDOW_BUTTON_SELECT_TITLE", "Next..."), this);
    buttonSelect->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelTitle);
    layout->addWidget(labelDescription);
    layout->addWidget(collectionViewTypeChoose);
    auto* bottom = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(checkBoxExportOnlySurveyed);
    boxes->addWidget(checkBoxOpenReport);
    bottom->addLayout(boxes);
    bottom->addStretch(1);
    bottom->addWidget(buttonCancel);
    bottom->addWidget(buttonSelect);
    layout->addLayout(bottom);

    connect(buttonSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click chooses and confirms at once. The item is made current first so that
    // selectedKind() gives this tile once the dialog has closed.
    connect(collectionViewTypeChoose, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        collectionViewTypeChoose->setCurrentItem(item);
        accept();
    });
    // Something is always chosen: a click between tiles keeps the last one.
    connect(collectionViewTypeChoose, &QListWidget::itemSelectionChanged, this, [this] {
        // With no tile selected selectedKind() is -1, and Next stays off.
        buttonSelect->setEnabled(selectedKind() >= 0);
    });
    // Grid cells are 198 wide: three take 594 and four take 792, which leaves some room for the
    // margins.
    resize(projectType == 1 ? 640 : 860, 380);
    // Comes last because the selection signal reaches the lambda above, which needs buttonSelect
    // and the filled list.
    selectKind(0);
}

int ORExportSheetWindow::selectedKind() const
{
    const auto items = collectionViewTypeChoose->selectedItems();
    // Reads the stored kind rather than the row; -1 stands for no selection and is not a valid
    // ORExportKind.
    return items.isEmpty() ? -1 : items.first()->data(kKindRole).toInt();
}

void ORExportSheetWindow::selectKind(int kind)
{
    // Uses the kind as the row, which holds as long as tiles are added in kind order without gaps.
    // Other numbers, such as 3 for project type 1 with its three tiles, are ignored and the
    // present choice stays.
    if (kind >= 0 && kind < collectionViewTypeChoose->count())
        collectionViewTypeChoose->setCurrentRow(kind);
}
