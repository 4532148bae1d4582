#pragma once

#include <QString>

#include <functional>

class QWidget;

// Content that a view fills itself with by name (the report wizard's panes): the program's
// windows are built in code, so each name stands for a registered factory of the content view,
// which makes it with the receiving view as its owner (the owner keeps the controls it reads).
namespace ORNibContent {

using Factory = std::function<QWidget*(QWidget* owner)>;

void registerContent(const QString& name, Factory factory);
void unregisterContent(const QString& name);

// Adds the named content to `receiver`, filling it and following its size. An unknown name logs
// "Couldn't load nib named <name>" and leaves the receiver as it was; a factory that makes no
// view adds nothing and logs nothing.
void loadContentFromNibNamed(QWidget* receiver, const QString& name);

}
