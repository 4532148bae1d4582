#pragma once

#include <QString>

namespace brisken_test {

// The private home folder of this test run: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_CACHE_HOME point into it, so tests never touch the user's real files or settings.
QString testHome();

// A fresh empty folder below the test home, removed with the test home at exit.
QString makeTempFolder(const QString& prefix);

}
