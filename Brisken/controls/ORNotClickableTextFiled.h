#pragma once

#include <QLabel>

// A label over a clickable area: it never takes mouse events, every click goes to what lies below.
class ORNotClickableTextFiled : public QLabel {
    Q_OBJECT
public:
    explicit ORNotClickableTextFiled(const QString& text = QString(), QWidget* parent = nullptr);
};
