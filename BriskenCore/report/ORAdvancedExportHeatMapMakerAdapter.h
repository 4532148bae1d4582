#pragma once

#include "ORAdvancedExportMapMaker.h"

#include <mutex>

class ORBriskenHeatMapMaker;

// The report's view of the program's heat-map maker: it sets the maker's properties from a
// configuration, relays the maker's delegate calls, and draws the export image from the maker's
// result. Safe against calls that arrive from a build after the adapter is gone.
class ORAdvancedExportHeatMapMakerAdapter : public ORAdvancedExportMapMaker {
public:
    explicit ORAdvancedExportHeatMapMakerAdapter(std::shared_ptr<ORBriskenHeatMapMaker> maker);
    ~ORAdvancedExportHeatMapMakerAdapter() override;

    void setDelegate(ORAdvancedExportMapMakerDelegate* delegate) override;
    void configure(const ORAdvancedExportMapConfiguration& configuration) override;
    void startBuildingHeatmap() override;
    void cancelBuildingHeatmap() override;
    double minValue() const override;
    double maxValue() const override;
    QImage exportImage(double scale, bool clipSurveyed) override;

    std::shared_ptr<ORBriskenHeatMapMaker> maker() const { return maker_; }

private:
    class Relay;
    std::shared_ptr<ORBriskenHeatMapMaker> maker_;
    std::shared_ptr<Relay> relay_;
    ORAdvancedExportMapConfiguration configuration_;
};
