#pragma once

#include <QtGlobal>

// What the user chose in the report wizard about the report's pages and the drawing of its maps.
// Filled by the program before an export starts and only read afterwards, by the export thread.
// A new record has every switch off and every number 0.
struct ORAdvancedExportDocumentSettings {
    bool isTitlePage = false;
    bool isContentsPage = false;
    // The general-info pages, the building pages and the Other Areas page.
    bool isGeneralInfoPage = false;
    bool isDrawSurveyPath = false;          // survey reports only
    quint64 sampingPointsType = 0;          // 0 none, 1 simple, 2 detailed; survey reports only
    bool isDrawAPMarkers = false;
    bool isDrawAPMarkersOtherLevels = false;
    quint64 apMarkersType = 0;              // 0 small, 1 middle, 2 large
    bool isDrawAPTitles = false;
    bool isDrawAPName = false;
    bool groupsAPMarkers = false;
    bool isAPList = false;
    bool isAPListOtherLevels = false;       // planning reports only
    bool isOpenResult = false;
    bool isClipSurveyed = false;
    bool isShowDataBeetweenSamples = false;
    bool isShowMap = false;
    bool isShowMapWalls = false;
    bool isMetrics = false;
};
