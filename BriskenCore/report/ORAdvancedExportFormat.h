#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Fills a format from the string tables without handing it to printf: a translated format is
// data, and a stray conversion in it must not read arguments that were never passed.
namespace ORAdvancedExportFormat {

// "%.Nf" and "%f" take the numbers in order, "%@" the texts in order, "%%" is a percent sign;
// a conversion without an argument left gives an empty text, and anything else is copied as it
// stands.
QString stringWithFormat(const QString& format, const std::vector<double>& numbers, const QStringList& texts);

}
