#pragma once

#include <QCache>
#include <QImage>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class WSBackGroundButton;

// Paints a start-screen card: the translucent project picture (230 × 184) on a rounded card, the
// name, the "n zones, … ago" line, the pin; the create card a large "+", an import card the file
// it offers. Card pictures are decoded from their files when first shown and kept in a small
// cache, so a long list costs only what is on screen. The name is edited in place.
class ORStartScreenCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 230;
    static constexpr int kCardHeight = 248;
    static constexpr int kGap = 16;

    using RenameHandler = std::function<void(const QModelIndex&, const QString&)>;
    explicit ORStartScreenCardDelegate(QObject* parent = nullptr);
    ~ORStartScreenCardDelegate() override;
    void setRenameHandler(RenameHandler handler) { rename_ = std::move(handler); }
    // A click on a project card's pin (its top-left corner).
    using PinHandler = std::function<void(const QModelIndex&)>;
    void setPinHandler(PinHandler handler) { pin_ = std::move(handler); }
    // Where the pin of the card in `cell` is drawn and clicked.
    static QRect pinRect(const QRect& cell);
    // The action button of a hovered card (its top-right corner): the card's menu.
    using ActionHandler = std::function<void(const QModelIndex&, const QPoint& viewportPoint)>;
    void setActionHandler(ActionHandler handler) { action_ = std::move(handler); }
    static QRect actionRect(const QRect& cell);
    // The create card is a push button: a press darkens it, a release over it creates.
    using CreateHandler = std::function<void()>;
    void setCreateHandler(CreateHandler handler) { create_ = std::move(handler); }
    // The whole card within its cell.
    static QRect cardRectOfCell(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The card picture of a stored composite for a project of `zones` zones (cached).
    QImage cardPicture(const QString& thumbnailPath, int zones) const;
    void clearPictures() { pictures_.clear(); }
    int decodedPictures() const { return decoded_; }

private:
    RenameHandler rename_;
    PinHandler pin_;
    ActionHandler action_;
    CreateHandler create_;
    // The create card between a press on it and the release.
    QPersistentModelIndex pressed_;
    mutable QCache<QString, QImage> pictures_;
    // The card's round buttons (favourite star and action), drawn as this background button draws
    // itself: a card is a painted item, not a row of widgets.
    std::unique_ptr<WSBackGroundButton> cardButton_;
    mutable int decoded_ = 0;
};
