#include "support/BriskenScannerHost.h"
#include "support/BriskenScreenshotRegistry.h"

// The scanner's own picture: the network table of the inspector mode as the recording fills it.
void registerScannerScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("scanner-table"), [](BriskenScreenshotContext& context) {
        BriskenScreenshotProgram& app = context.app();
        app.setCurrentMode(0);
        context.settle(1500);
        if (BriskenScannerHost* host = app.discoverMainView())
            context.grab(host->view(), QStringLiteral("scanner-table"));
    });
}
