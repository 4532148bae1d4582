#pragma once

#include <QString>

#include <memory>

class ORBriskenAdvancedExportPage;
class ORAdvancedExportPageSeries;

// One entry of the contents and of the outline: a page that opens a section, with its level in
// the tree, its prefix ("Level #1.2") and its title (the level's name). The page is owned by the
// document; page numbers are looked up when the entry is drawn.
struct ORAdvancedExportContentsItem {
    int type = 0;
    int level = 0;
    QString prefix;
    QString title;
    ORBriskenAdvancedExportPage* page = nullptr;
    // An entry that stands for the maps of a series, one entry each where it is written (the
    // outline); its level is theirs.
    std::shared_ptr<ORAdvancedExportPageSeries> series;

    static ORAdvancedExportContentsItem itemWithType(int type, int level, const QString& prefix, const QString& title,
                                                     ORBriskenAdvancedExportPage* page)
    {
        return ORAdvancedExportContentsItem{type, level, prefix, title, page, nullptr};
    }
    // Prefix and title, each only when not empty, joined by one space.
    QString label() const
    {
        if (prefix.isEmpty())
            return title;
        return title.isEmpty() ? prefix : prefix + QLatin1Char(' ') + title;
    }
};
