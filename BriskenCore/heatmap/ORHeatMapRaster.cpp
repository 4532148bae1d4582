/*
 * Turns the signal loss rasters of access points into a coloured coverage image.
 * sourcesFromRouters filters the routers and reduces each to a source of plain numbers, all
 * sharing one raster size; generate then passes those sources to fillPixels, which works out a
 * colour per cell from the signals there, and smoothForKind scales the result to the target size.
 * The visualization kind decides both the per-cell rule and the smoothing, so a new kind needs a
 * case in each. Signals are power minus loss, held between a floor of -96 and a cap of -10, and
 * the floor doubles as the mark for no signal. Rows are shared out among threads that read the
 * sources and write separate parts of one pixel buffer.
 */
#include "ORHeatMapRaster.h"

#include "BriskenRouter.h"
#include "BriskenVisualization.h"
#include "BriskenWiFi.h"
#include "ORAntennaModel.h"
#include "ORRouterModel.h"
#include "ORRouterModels.h"
#include "WSNetwork.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace {

// Stands in for a missing prediction and for absent interference, and is the level a signal must
// exceed to be valid.
constexpr double kRasterFloor = -96.0;
constexpr double kCap = -10.0;
// Gradient colours are looked up in a table of this size rather than interpolated for every cell.
constexpr int kGradientEntries = 2048;

const QColor kGood(99, 218, 56);
const QColor kFair(255, 204, 0);
const QColor kBad(255, 59, 48);

// Zero access points give a transparent pixel and five or more share the last colour, so a count
// of 8 is drawn as 5. The static table is initialised once even when several workers arrive
// together.
ORHeatMapPixel apsCountPixel(int count)
{
    static const ORHeatMapPixel colours[] = {
        0,
        ORHeatMapPixelFromColor(QColor(2, 202, 202), 1),
        ORHeatMapPixelFromColor(QColor(21, 216, 28), 1),
        ORHeatMapPixelFromColor(QColor(255, 204, 0), 1),
        ORHeatMapPixelFromColor(QColor(255, 149, 0), 1),
        ORHeatMapPixelFromColor(QColor(255, 59, 48), 1),
    };
    return colours[std::clamp(count, 0, 5)];
}

// Codes start at 1 while the table starts at 0, so code 3 takes entry 2. The partial opacity lets
// modes blended over one another in a cell all show through.
ORHeatMapPixel phyModePixel(int code)
{
    static const QColor colours[] = { QColor(255, 59, 48), QColor(255, 149, 0), QColor(255, 204, 0),
                                      QColor(21, 216, 28), QColor(2, 202, 202), QColor(21, 151, 252),
                                      QColor(160, 1, 232) };
    if (code < 1 || code > 7)
        return 0;
    return ORHeatMapPixelFromColor(colours[code - 1], 0.7);
}

} // namespace

// Compares the frequency ranges the two channels occupy. Centres 2412 and 2417 at width 20 span
// 2402 to 2422 and 2407 to 2427 and overlap; 2412 and 2432 only touch at 2422, which the strict
// comparisons do not count. A centre of 0 means unknown and never interferes.
bool ORHeatMapRaster::canInterfere(const ORHeatMapRasterSource& a, const ORHeatMapRasterSource& b)
{
    if (a.centreFrequency == 0 || b.centreFrequency == 0)
        return false;
    const double aLow = a.centreFrequency - a.channelWidth / 2.0;
    const double aHigh = a.centreFrequency + a.channelWidth / 2.0;
    const double bLow = b.centreFrequency - b.channelWidth / 2.0;
    const double bHigh = b.centreFrequency + b.channelWidth / 2.0;
    return aLow < bHigh && aHigh > bLow;
}


int ORHeatMapRaster::centreFrequency(quint64 band, quint64 channel, quint64 channelCenter, quint64 channelWidth,
                                     bool preferLower)
{
    // A stated centre channel wins; only a zero one is derived from the primary channel and width.
    // The default width of 20 matches the one sourcesFromRouters stores, so centre and width
    // describe the same channel.
    quint64 centre = channelCenter;
    if (centre == 0) {
        const int width = channelWidth == 0 ? 20 : int(channelWidth);
        // A negative answer is raised to 0 first, since converting it to unsigned would give a
        // huge channel number.
        centre = quint64(std::max(0, centerChannelForBandChannelWidthPreferLower(int(band), int(channel), width,
                                                                                  preferLower && channel > 0)));
    }
    return int(std::lround(frequencyForChannelAndBand(qint64(centre), band)));
}

double ORHeatMapRaster::radiatedPower(const BriskenRouter& router, const ORRouterModels* models)
{
    // Later values replace earlier ones: 20 by default, then the model's power, then the router's
    // own if it is above -96. Antenna gain is added to whichever remains, so a model at 17, a
    // router at 14 and a gain of 5 give 19.
    double power = 20;
    if (models) {
        if (const auto model = models->modelForId(router.modelId()))
            power = model->power();
    }
    if (router.power() > kRasterFloor)
        power = router.power();
    if (const auto antenna = router.antenna())
        power += antenna->gain();
    return power;
}

bool ORHeatMapRaster::lossLengthFits(qsizetype bytes, qint64 width, qint64 height)
{
    if (bytes <= 0 || width <= 0 || height <= 0)
        return false;
    // Both sizes are 32-bit, so the product of cells fits 64 bits; the byte count may not.
    const quint64 cells = quint64(width) * quint64(height);
    // Dividing the limit instead of multiplying the cells keeps the test itself from overflowing.
    // For a 100 x 50 raster the final check then asks for at least 20000 bytes.
    if (cells > quint64(std::numeric_limits<qsizetype>::max()) / sizeof(float))
        return false;
    return quint64(bytes) >= cells * sizeof(float);
}

// Builds one source per usable router, in router order. Width and height are outputs, set by the
// first accepted raster and left at 0 when no router qualifies. Unusable routers are skipped
// rather than failing the whole build.
std::vector<ORHeatMapRasterSource> ORHeatMapRaster::sourcesFromRouters(const QList<std::shared_ptr<BriskenRouter>>& routers,
                                                                       const QStringList& selection,
                                                                       const ORRouterModels* models, int& width,
                                                                       int& height, bool needBSSID,
                                                                       bool preferLowerCentre)
{
    width = 0;
    height = 0;
    const QSet<QString> selected(selection.begin(), selection.end());
    std::vector<ORHeatMapRasterSource> sources;
    for (const auto& router : routers) {
        if (!router || !router->checked())
            continue;
        const QByteArray loss = router->signalLossData();
        if (loss.isEmpty())
            continue;
        // An empty selection admits every router; with a non-empty one, a router without a BSSID
        // cannot match and is left out.
        if (!selected.isEmpty() && (router->bssid().isEmpty() || !selected.contains(router->bssid())))
            continue;
        if (needBSSID && router->bssid().isEmpty())
            continue;
        const int w = router->signalLossDataWidth();
        const int h = router->signalLossDataHeight();
        // A raster whose bytes do not hold exactly its cells would be read past its end.
        if (!lossLengthFits(loss.size(), w, h)) {
            std::fprintf(stderr, "%s Loss raster of %lld bytes does not hold %d x %d values\n",
                         "-[ORBriskenHeatMapMaker generateRasterHeatmap]", (long long)loss.size(), w, h);
            continue;
        }
        // One cell index is used for all sources in fillPixels, so each raster must have the same
        // dimensions as the first accepted one.
        if (sources.empty()) {
            width = w;
            height = h;
        } else if (w != width || h != height) {
            std::fprintf(stderr, "Wrong array size %s\n", "-[ORBriskenHeatMapMaker generateRasterHeatmap]");
            continue;
        }
        ORHeatMapRasterSource source;
        source.bssid = router->bssid();
        source.radiatedPower = radiatedPower(*router, models);
        source.loss = loss;
        source.channelWidth = router->channelWidth() == 0 ? 20 : int(router->channelWidth());
        source.band = int(router->band());
        source.centreFrequency =
            centreFrequency(router->band(), router->channel(), router->channelCenter(), router->channelWidth(),
                            preferLowerCentre);
        auto modes = router->phyModes().value_or(QList<qint64>());
        // The model's modes for this band fill in only when the router lists none itself; the two
        // lists are not merged.
        if (modes.isEmpty() && models) {
            if (const auto model = models->modelForId(router->modelId()))
                modes = model->phyModesForBand(router->band()).value_or(QList<qint64>());
        }
        for (qint64 mode : modes) {
            // Modes become bits, so mode 3 sets the value 8. The range check matters because
            // shifting a 64-bit value by 64 or more, or by a negative amount, is undefined.
            if (mode >= 0 && mode < 64)
                source.phyModes |= quint64(1) << mode;
        }
        sources.push_back(std::move(source));
    }
    if (sources.empty()) {
        width = 0;
        height = 0;
    }
    return sources;
}

bool ORHeatMapRaster::isRasterKind(quint64 kind)
{
    return visualizationEnabledInPredictive(kind);
}

// Expects stops in ascending position. Locations outside 0 to 1 are clamped, and those before the
// first or after the last stop take that stop's colour. No stops gives an invalid colour.
QColor ORHeatMapRaster::colorAtLocation(const QGradientStops& stops, double location)
{
    if (stops.isEmpty())
        return QColor();
    const double t = std::clamp(location, 0.0, 1.0);
    if (t <= stops.first().first)
        return stops.first().second;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const auto& [p1, c1] = stops[i];
        if (t <= p1) {
            const auto& [p0, c0] = stops[i - 1];
            // Two stops at the same position would divide by zero; the later one is taken instead.
            const double f = p1 > p0 ? (t - p0) / (p1 - p0) : 1.0;
            // Premultiplied, so that a stop fading to transparent keeps its hue rather than
            // darkening towards the transparent stop's black.
            const double a0 = c0.alphaF();
            const double a1 = c1.alphaF();
            const double alpha = a0 + (a1 - a0) * f;
            // Returning here also protects the division by alpha below.
            if (alpha <= 0)
                return QColor(0, 0, 0, 0);
            // Blends the weighted channel values, then divides the alpha back out. Halfway from
            // opaque red to transparent black, alpha is 0.5 and red is (1 - 0.5) / 0.5 = 1, so the
            // colour stays pure red at half opacity.
            const auto channel = [&](double v0, double v1) {
                return std::clamp((v0 * a0 + (v1 * a1 - v0 * a0) * f) / alpha, 0.0, 1.0);
            };
            return QColor::fromRgbF(float(channel(c0.redF(), c1.redF())), float(channel(c0.greenF(), c1.greenF())),
                                    float(channel(c0.blueF(), c1.blueF())), float(alpha));
        }
    }
    return stops.last().second;
}

std::vector<ORHeatMapPixel> ORHeatMapRaster::gradientTable(const QGradientStops& stops)
{
    std::vector<ORHeatMapPixel> table;
    if (stops.isEmpty())
        return table;
    table.resize(kGradientEntries);
    // Dividing by one less than the size puts the first entry exactly at location 0 and the last
    // exactly at 1.
    for (int k = 0; k < kGradientEntries; ++k)
        table[size_t(k)] = ORHeatMapPixelFromColor(colorAtLocation(stops, double(k) / (kGradientEntries - 1)), 1);
    return table;
}

// Computes one pixel per cell, row by row, on the calling thread and any helpers. Returns nothing
// for empty sizes, no sources, an unsupported kind, a loss array that is too short, a gradient
// kind without stops, or a failed allocation.
std::optional<std::vector<ORHeatMapPixel>> ORHeatMapRaster::fillPixels(int width, int height,
                                                                       const std::vector<ORHeatMapRasterSource>& sources,
                                                                       const ORHeatMapRasterParameters& p, int threads,
                                                                       const Progress& progress)
{
    if (width <= 0 || height <= 0 || sources.empty() || !isRasterKind(p.kind))
        return std::nullopt;
    // Checked again here because callers may build sources themselves, and the row loop indexes
    // the raw floats without bounds checks.
    for (const auto& source : sources) {
        if (!lossLengthFits(source.loss.size(), width, height))
            return std::nullopt;
    }
    const quint64 kind = p.kind;
    const bool gradientKind = kind == 0 || kind == 2 || kind == 3;
    std::vector<ORHeatMapPixel> table;
    if (gradientKind) {
        table = gradientTable(p.legendGradient);
        if (table.empty())
            return std::nullopt;
    }
    std::vector<ORHeatMapPixel> pixels;
    try {
        pixels.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }

    const size_t n = sources.size();
    std::vector<const float*> loss(n);
    std::vector<double> power(n);
    for (size_t i = 0; i < n; ++i) {
        // These pointers borrow from the byte arrays in sources, which must stay unchanged until
        // the workers have been joined.
        loss[i] = reinterpret_cast<const float*>(sources[i].loss.constData());
        power[i] = sources[i].radiatedPower;
    }
    // Which pairs can interfere, worked out once.
    std::vector<char> overlaps(n * n, 0);
    // The matrix is n by n with the row for the affected source; its diagonal is 0 so that a
    // source never interferes with itself.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            overlaps[i * n + j] = i != j && canInterfere(sources[i], sources[j]);

    const ORHeatMapPixel grey = ORHeatMapPixelFromColor(QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3), 1);
    const ORHeatMapPixel good = ORHeatMapPixelFromColor(kGood, 1);
    const ORHeatMapPixel fair = ORHeatMapPixelFromColor(kFair, 1);
    const ORHeatMapPixel bad = ORHeatMapPixelFromColor(kBad, 1);
    const ORHeatMapPixel bandPixels[3] = { ORHeatMapPixelFromColor(p.colorCoverage24GHz, 0.7),
                                           ORHeatMapPixelFromColor(p.colorCoverage5GHz, 0.7),
                                           ORHeatMapPixelFromColor(p.colorCoverage6GHz, 0.7) };
    const double range = p.maxValue - p.minValue;
    // These two kinds show the second strongest signal, which cannot exist with a single source,
    // so the whole raster is grey.
    const bool allGrey = (kind == 3 || kind == 20) && n < 2;

    auto gradientPixel = [&](std::optional<double> value) -> ORHeatMapPixel {
        if (value && *value >= p.minValue) {
            // With limits of -90 and -30, a value of -60 gives t = 0.5 and entry 1024. Values
            // above the maximum use the last entry, and an empty or inverted range uses the first.
            double t = range > 0 ? (*value - p.minValue) / range : 0.0;
            t = std::min(t, 1.0);
            return table[size_t(std::lround(t * (kGradientEntries - 1)))];
        }
        // Reached both for values below the minimum and for cells with no value at all:
        // transparent when hiding is on, otherwise the lowest colour.
        return p.hideAreasBelowMinimum ? 0 : table[0];
    };
    // Sorts a value into three steps, each limit belonging to the better one. With a critical
    // value of -80 and an acceptable one of -67, -70 is fair; no value counts as bad.
    auto troublePixel = [&](std::optional<double> value) -> ORHeatMapPixel {
        if (!value)
            return bad;
        if (*value >= p.troubleAcceptableValue)
            return good;
        if (*value >= p.troubleCriticalValue)
            return fair;
        return bad;
    };

    // The three vectors are scratch space owned by the calling worker, sized to n and overwritten
    // for each cell, which avoids allocating per cell and sharing between threads.
    auto fillRow = [&](int row, std::vector<double>& signal, std::vector<char>& valid, std::vector<size_t>& order) {
        const size_t base = size_t(row) * size_t(width);
        for (int column = 0; column < width; ++column) {
            const size_t index = base + size_t(column);
            ORHeatMapPixel& out = pixels[index];
            if (allGrey) {
                out = grey;
                continue;
            }
            // Capped signal of each source; invalid where there is no prediction or no signal.
            for (size_t i = 0; i < n; ++i) {
                const float l = loss[i][index];
                // With power 20, a loss of 70 gives -50, a loss of 5 is capped from 15 to -10, and
                // a loss of 116 lands on -96 and is invalid. Zero, negative and NaN losses fail
                // the test and get the floor.
                const double s = l > 0 ? std::min(power[i] - double(l), kCap) : kRasterFloor;
                signal[i] = s;
                valid[i] = l > 0 && s > kRasterFloor;
            }
            switch (kind) {
            case 0:
            case 17: {
                std::optional<double> best;
                for (size_t i = 0; i < n; ++i)
                    if (valid[i] && (!best || signal[i] > *best))
                        best = signal[i];
                out = kind == 0 ? gradientPixel(best) : troublePixel(best);
                break;
            }
            case 2:
            case 19: {
                // Valid signals strongest first: an access point's interferer is the first other
                // one down the list whose channel overlaps, and once a signal plus 96 cannot beat
                // the best ratio found, no weaker one can.
                size_t m = 0;
                for (size_t i = 0; i < n; ++i) {
                    if (!valid[i])
                        continue;
                    size_t k = m++;
                    // Insertion sort of source indices, strongest first: -60, -50, -70 become 1,
                    // 0, 2. The strict comparison leaves equal signals in source order.
                    while (k > 0 && signal[order[k - 1]] < signal[i]) {
                        order[k] = order[k - 1];
                        --k;
                    }
                    order[k] = i;
                }
                std::optional<double> best;
                for (size_t a = 0; a < m; ++a) {
                    const size_t i = order[a];
                    if (best && signal[i] - kRasterFloor <= *best)
                        break;
                    // Without an overlapping source the floor is the interference, so a lone -50
                    // scores 46. Take -50 and -60 on one channel and -70 on another: they score
                    // 10, -10 and 26, so the weakest signal can set the cell's value.
                    double interference = kRasterFloor;
                    for (size_t b = 0; b < m; ++b) {
                        const size_t j = order[b];
                        if (j != i && overlaps[i * n + j]) {
                            interference = signal[j];
                            break;
                        }
                    }
                    const double sir = signal[i] - interference;
                    if (!best || sir > *best)
                        best = sir;
                }
                out = kind == 2 ? gradientPixel(best) : troublePixel(best);
                break;
            }
            case 3:
            case 20: {
                std::optional<double> first;
                std::optional<double> second;
                for (size_t i = 0; i < n; ++i) {
                    if (!valid[i])
                        continue;
                    // A new strongest signal pushes the old one into second place. For -50, -60,
                    // -55 the second ends at -55, and two equal signals fill both places.
                    if (!first || signal[i] > *first) {
                        second = first;
                        first = signal[i];
                    } else if (!second || signal[i] > *second) {
                        second = signal[i];
                    }
                }
                out = kind == 3 ? gradientPixel(second) : troublePixel(second);
                break;
            }
            case 4: {
                int count = 0;
                // Compares the signals directly rather than the valid flags; a source without a
                // prediction sits at -96 and so fails any threshold from -96 upwards.
                for (size_t i = 0; i < n; ++i)
                    count += signal[i] > p.minRSSIAPsCountCovarage;
                out = apsCountPixel(count);
                break;
            }
            case 6: {
                ORHeatMapPixel pixel = 0;
                for (int band = 0; band < 3; ++band) {
                    bool covered = false;
                    // Stops at the first source that covers the band, since one is enough. Source
                    // bands 0, 1 and 2 pick the 2.4, 5 and 6 GHz colours, each painted over those
                    // before it.
                    for (size_t i = 0; i < n && !covered; ++i)
                        covered = sources[i].band == band && signal[i] > p.minRSSIFreqBandCoverage;
                    if (covered)
                        pixel = ORHeatMapBlendPixelSourceOver(pixel, bandPixels[band]);
                }
                out = pixel;
                break;
            }
            case 7: {
                quint64 modes = 0;
                for (size_t i = 0; i < n; ++i)
                    if (signal[i] > p.minRSSIModePHYCovarage)
                        modes |= sources[i].phyModes;
                ORHeatMapPixel pixel = 0;
                // Modes from all sources above the threshold are pooled first, so each code is
                // blended at most once per cell, with higher codes on top. Bits outside 1 to 7
                // have no colour and are ignored.
                for (int code = 1; code <= 7; ++code)
                    if (modes & (quint64(1) << code))
                        pixel = ORHeatMapBlendPixelSourceOver(pixel, phyModePixel(code));
                out = pixel;
                break;
            }
            default:
                out = 0;
                break;
            }
        }
    };

    std::atomic<int> nextRow { 0 };
    std::atomic<int> rowsDone { 0 };
    std::mutex progressLock;
    // Limits reports to about a hundred on tall rasters; under 100 rows, every row reports.
    const int progressStep = height >= 100 ? height / 100 : 1;
    auto worker = [&] {
        std::vector<double> signal(n);
        std::vector<char> valid(n);
        std::vector<size_t> order(n);
        // The shared counter gives each row to exactly one worker, so pixels can be written
        // without a lock, and quick workers simply take more rows.
        for (int row = nextRow.fetch_add(1); row < height; row = nextRow.fetch_add(1)) {
            fillRow(row, signal, valid, order);
            const int done = rowsDone.fetch_add(1) + 1;
            if (progress && (done % progressStep == 0 || done == height)) {
                // Serialises the callback, which runs on whichever worker finished the row.
                // Filling covers 50 to 95 of the progress scale: 100 rows done out of 200 report
                // 72.5.
                std::lock_guard<std::mutex> lock(progressLock);
                progress(50.0 + 45.0 * done / height);
            }
        }
    };
    // The hardware count may be reported as 0, hence the minimum of one. More threads than rows
    // would leave some idle, so the height caps the number.
    int count = threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency()));
    count = std::clamp(count, 1, std::max(1, height));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread takes a share of the rows itself. The joins must come
    // before the return, as the workers refer to locals of this function.
    for (int t = 1; t < count; ++t)
        pool.emplace_back(worker);
    worker();
    for (auto& thread : pool)
        thread.join();
    return pixels;
}

QImage ORHeatMapRaster::smoothForKind(const QImage& raster, quint64 kind, const QSizeF& targetSize)
{
    if (kind == 0 || kind == 2 || kind == 3)
        return ORHeatMapImageProcessing::heatmapImageWithImage(raster, targetSize, true, true, nullptr, 0);
    // These kinds use a fixed set of colours, so the colours present in the raster are collected
    // and passed along as a palette. The palette vector has to live until the call returns because
    // only its pointer and size are handed over.
    if (kind == 4 || kind == 6 || kind == 7 || kind == 17 || kind == 19 || kind == 20) {
        const QImage words = ORHeatMapImageProcessing::toPixelFormat(raster);
        const auto palette = ORHeatMapCopyUsedColors(reinterpret_cast<const ORHeatMapPixel*>(words.constBits()),
                                                     size_t(words.width()) * size_t(words.height()));
        return ORHeatMapImageProcessing::heatmapImageWithImage(raster, targetSize, false, !palette.empty(),
                                                               palette.data(), palette.size());
    }
    return ORHeatMapImageProcessing::heatmapImageWithImage(raster, targetSize, false, false, nullptr, 0);
}

QImage ORHeatMapRaster::generate(int width, int height, const std::vector<ORHeatMapRasterSource>& sources,
                                 const ORHeatMapRasterParameters& parameters, const QSizeF& targetSize, int threads,
                                 const Progress& progress)
{
    auto pixels = fillPixels(width, height, sources, parameters, threads, progress);
    if (!pixels)
        return QImage();
    // The pixel buffer is moved into the image step, so it must not be read after this line.
    const QImage raster = ORHeatMapImageProcessing::imageWithPixelsData(std::move(*pixels), width, height);
    if (raster.isNull())
        return QImage();
    return smoothForKind(raster, parameters.kind, targetSize);
}
