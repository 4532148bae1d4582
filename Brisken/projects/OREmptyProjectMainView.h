#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QHBoxLayout;

// One action card of the empty-project screen: an icon, a title, a line of explanation and the
// button that starts the action. The screen paints its shadow and glass; the card holds the
// controls and runs its action.
class OREmptyProjectActionCardView : public QWidget {
    Q_OBJECT
public:
    enum Icon { AddBuilding, AddZoneSurvey, AddZonePlanning };
    explicit OREmptyProjectActionCardView(QWidget* parent = nullptr);

    void configure(Icon icon, const QString& title, const QString& subtitle, const QString& actionTitle);
    void setIcon(Icon icon);
    void setSubtitle(const QString& subtitle);
    void setIsPlanning(bool planning);
    void setOnActionBlock(std::function<void()> action) { action_ = std::move(action); }
    void actionButtonClicked();

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QPushButton* actionButton() const { return button_; }

    // The fill and border of the card's glass in the dark or light look.
    static QColor fillColor(bool dark);
    static QColor borderColor(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_ = AddZoneSurvey;
    QWidget* iconView_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* button_ = nullptr;
    std::function<void()> action_;
};

// What an empty project shows in place of its map: where to start, and the cards that add the
// first zone (and, in planning projects, the first building) over a soft glow on a grid. Dark or
// light follows the palette, redrawn when it changes.
class OREmptyProjectMainView : public QWidget {
    Q_OBJECT
public:
    explicit OREmptyProjectMainView(QWidget* parent = nullptr);

    bool isPlanning() const { return planning_; }
    void setIsPlanning(bool planning);
    void setOnAddBuildingBlock(std::function<void()> action);
    void setOnAddZoneBlock(std::function<void()> action);

    OREmptyProjectActionCardView* addBuildingView() const { return building_; }
    OREmptyProjectActionCardView* addZoneView() const { return zone_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* descriptionLabel() const { return description_; }
    QLabel* footerLabel() const { return footer_; }

    bool isDark() const;
    // The four glow colours at the current look: alpha weakened to 0.35 in the dark.
    QList<QColor> glowColors() const;
    // The rectangle of the grid picture and of the glow around it.
    QRectF gridRect() const;
    QRectF glowRect() const;

    static void paintShadow(QPainter& painter, const QRectF& card);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyVariant();
    void updateFooter();
    void fitDescription();

    bool planning_ = false;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* footer_ = nullptr;
    QWidget* actions_ = nullptr;
    OREmptyProjectActionCardView* building_ = nullptr;
    OREmptyProjectActionCardView* zone_ = nullptr;
};
