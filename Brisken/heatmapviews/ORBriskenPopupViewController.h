#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

// One row of an information popover page. A page ends with the row that names its access point
// (kind CheckState or Bookkeeping); a bookkeeping row is never displayed.
struct ORBriskenPopupRow {
    enum class Kind { Parameter, Separator, ChangeConfiguration, CheckState, Bookkeeping };
    // Parameter rows: Normal (name strong on the left, value muted on the right), Secondary (both
    // dimmed: the value fails its threshold), AccessPoint (muted name, strong value, both left).
    enum class Style { Normal, Secondary, AccessPoint };

    Kind kind = Kind::Parameter;
    Style style = Style::Normal;
    QString param;
    QString value;
    QString tooltip;
    bool checked = false;
    QString bssid;

    static ORBriskenPopupRow parameter(const QString& param, const QString& value, const QString& tooltip = {},
                                       Style style = Style::Normal);
    static ORBriskenPopupRow separator();
    static ORBriskenPopupRow changeConfiguration();
    static ORBriskenPopupRow checkState(bool checked, const QString& bssid);
    static ORBriskenPopupRow bookkeeping(const QString& bssid);

    bool isGroupRow() const { return kind == Kind::Separator || kind == Kind::ChangeConfiguration || kind == Kind::CheckState; }
    bool operator==(const ORBriskenPopupRow&) const = default;
};

using ORBriskenPopupPage = QList<ORBriskenPopupRow>;

// What the popover tells its owner; every method does nothing by default.
class ORBriskenPopupViewControllerDelegate {
public:
    virtual ~ORBriskenPopupViewControllerDelegate() = default;
    // After every page change: the page's access point (none for no page).
    virtual void selectAPWithBSSID(const std::optional<QString>& /*bssid*/) {}
    virtual void manualPositionAP(bool /*on*/, const QString& /*bssid*/) {}
    virtual void changeConfigurationForAPWithBSSID(const QString& /*bssid*/) {}
    // The popover closed, by any means.
    virtual void popoverDidClose() {}
};

// The information popover of the heat-map canvas: a title, a two-column table of the shown page
// and, with several pages, "n/m" and arrows to page. It closes on a click outside it.
class ORBriskenPopupViewController : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSeparatorRowHeight = 16;
    static constexpr int kChangeConfigurationRowHeight = 44;
    static constexpr int kHeaderHeight = 36;
    // Longer pages scroll inside the popover.
    static constexpr int kMaxRowsCounted = 15;
    // The widest the pop-up grows, and the least its names keep once they have to be elided.
    static constexpr int kMaxWidth = 640;
    static constexpr int kMinNameColumn = 60;

    explicit ORBriskenPopupViewController(QWidget* parent = nullptr);
    ~ORBriskenPopupViewController() override;

    void setPopoverDelegate(ORBriskenPopupViewControllerDelegate* delegate) { delegate_ = delegate; }
    void setDataArray(const QList<ORBriskenPopupPage>& pages) { pages_ = pages; }
    const QList<ORBriskenPopupPage>& dataArray() const { return pages_; }
    void setTitle(const QString& title);

    // Page 0; the page label and arrows only with two pages or more.
    void initialize();
    void updatePageData();
    int pageNumber() const { return pageNumber_; }
    std::optional<ORBriskenPopupPage> curPageData() const;
    std::optional<QString> curNetworksBSSID() const;
    void onButtonPageForward();
    void onButtonPageBackward();

    // Rows of a page the table shows (its bookkeeping row left out).
    static int displayedRowCount(const ORBriskenPopupPage& page);
    int heightOfRow(const ORBriskenPopupRow& row) const;
    // The widest text of a column (0 names, 1 values) over the shown page's parameter rows.
    int sizeToFitWidthOfColumn(int column) const;
    // The height every page of this showing fits in (its first 15 rows).
    QSize sizeForFitContent() const;

    // Fits the columns (the survey popover gives the value column its width, the access-point
    // popover the name column), sizes itself and opens below the point (global coordinates).
    enum class FitColumn { Values, Names };
    void showAt(const QPoint& globalPoint, FitColumn fit);

    // Text that Qt would otherwise take for markup when it starts with a tag: a tooltip of it
    // shows the characters as typed.
    static QString plainToolTip(const QString& text);

    QLabel* labelPopoverTitle = nullptr;
    QTableWidget* tableViewPopover = nullptr;
    QLabel* labelPopoverPageNum = nullptr;
    QToolButton* buttonPageForward = nullptr;
    QToolButton* buttonPageBackward = nullptr;

Q_SIGNALS:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reloadTable();
    QWidget* viewForGroupRow(const ORBriskenPopupRow& row);
    void onCheckBoxPositionManually(QCheckBox* box, QLabel* image);
    void onButtonChangeConfiguration();

    QList<ORBriskenPopupPage> pages_;
    int pageNumber_ = 0;
    ORBriskenPopupViewControllerDelegate* delegate_ = nullptr;
};
