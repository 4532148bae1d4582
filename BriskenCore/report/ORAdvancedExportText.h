#pragma once

#include "BriskenLocalization.h"

#include <QString>

// A text of the report from the string tables, with its English default (both as literals).
inline QString localized(const char* key, const char* text)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(text));
}
