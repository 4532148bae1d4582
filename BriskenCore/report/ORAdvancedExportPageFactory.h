#pragma once

#include "ORAdvancedExportDocumentPage.h"

#include <memory>

// Makes the report's pages by kind. The builder makes every page through one factory, so tests can
// watch or replace what it makes.
class ORAdvancedExportPageFactory {
public:
    virtual ~ORAdvancedExportPageFactory() = default;
    virtual std::shared_ptr<ORAdvancedExportDocumentPage> makePage(ORAdvancedExportPageKind kind);

    // The page of the kind as its own class.
    template <class Page>
    std::shared_ptr<Page> make(ORAdvancedExportPageKind kind)
    {
        return std::dynamic_pointer_cast<Page>(makePage(kind));
    }
};
