/*
 * Fixes the format to plain text, so markup in it shows literally.
 */
#include "ORNotClickableTextFiled.h"

ORNotClickableTextFiled::ORNotClickableTextFiled(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
