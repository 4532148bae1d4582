# Precompiled headers. Most of a translation unit's compile time here goes into parsing the same
# Qt, standard library and GoogleTest headers again; each target below parses them once.
#
# The lists name system headers only (never a header of this repository), so the precompiled
# header neither goes stale when a source header changes nor hides a missing include of our own.
# A source that forgets one of these system includes still compiles with the precompiled header:
# configure with -DBRISKEN_PCH=OFF to check that every file includes what it uses.
option(BRISKEN_PCH "Precompile the common Qt, standard library and GoogleTest headers" ON)

set(BRISKEN_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <functional> <limits> <map> <memory> <mutex> <optional> <set> <string> <thread>
  <unordered_map> <utility> <vector>)

set(BRISKEN_PCH_QT_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QPointF> <QRectF> <QSet> <QSizeF> <QString> <QStringList> <QThread> <QVariant>)

set(BRISKEN_PCH_QT_GUI <QColor> <QImage> <QPainter> <QPainterPath> <QTransform>)

set(BRISKEN_PCH_QT_WIDGETS
  <QApplication> <QHBoxLayout> <QLabel> <QMainWindow> <QMessageBox> <QPushButton> <QTimer>
  <QVBoxLayout> <QWidget>)

set(BRISKEN_PCH_TEST <gtest/gtest.h>)
set(BRISKEN_PCH_MOCK <gmock/gmock.h>)
set(BRISKEN_PCH_BENCH <benchmark/benchmark.h>)

# A precompiled header of the C++20 standard library alone is some 75 MB, with Qt and GoogleTest
# 160-200 MB, whatever the debug information or the sanitizers, and every unit that uses one maps
# it whole: for a unit of a few lines that costs more (most of it system time) than the unit
# itself. Such a unit is the moc file every target gets (<target>_autogen/mocs_compilation.cpp),
# empty or nearly so where no header of the target declares a Q_OBJECT class, so it is compiled
# without the precompiled header. A target with many of those (the application's library) says
# MOC_HEADERS and keeps it there.
function(brisken_moc_file_without_pch target)
  get_target_property(_binary_dir ${target} BINARY_DIR)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set_source_files_properties("${_binary_dir}/${target}_autogen/mocs_compilation.cpp"
    DIRECTORY "${_source_dir}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# brisken_precompile_headers(<target> [MOC_HEADERS] <set>...): precompiles the named sets (STD,
# QT_CORE, QT_GUI, QT_WIDGETS, TEST, MOCK, BENCH) for <target>. The engine's targets take STD and
# TEST only: it stands without Qt.
function(brisken_precompile_headers target)
  if(NOT BRISKEN_PCH)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 _pch "MOC_HEADERS" "" "")
  set(_headers "")
  foreach(_set IN LISTS _pch_UNPARSED_ARGUMENTS)
    list(APPEND _headers ${BRISKEN_PCH_${_set}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${_headers})
  if(NOT _pch_MOC_HEADERS)
    brisken_moc_file_without_pch(${target})
  endif()
endfunction()

# brisken_reuse_precompiled_headers(<target> <from>): <target> uses the precompiled header of <from>
# instead of building its own. Both must be compiled with the same flags and definitions (GCC falls
# back to reading the headers, with a -Winvalid-pch warning, where they differ).
function(brisken_reuse_precompiled_headers target from)
  if(NOT BRISKEN_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
  brisken_moc_file_without_pch(${target})
endfunction()
