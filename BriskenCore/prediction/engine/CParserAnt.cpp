/*
 * Turns the text of an antenna pattern file into one JSON tree and copies its styled text to a
 * caller's buffer. Parse picks a reader by extension, and the reader fills root_, mostly through
 * finish, which builds one vendor holding one model. The keyed formats share ParseKeyed: it walks
 * the lines and calls a handler per key, and a handler that meets a pattern header lets
 * ParsePrnCircle take the sample lines from the same cursor. Samples end up as negated dBi gains,
 * so each reader picks its own sign and offset.
 */
#include "CParserAnt.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>

#include "EngineInterface.h"

namespace {

// The member of an object, or null when the value is no object or lacks it.
const Json::Value* member(const Json::Value& v, const char* key)
{
    // jsoncpp's find accepts just null and object values, so the type test lets callers probe
    // arrays, strings and numbers without an exception.
    if (!v.isObject()) return nullptr;
    return v.find(key, key + std::strlen(key));
}

// Folds ASCII letters only, so ".ANT" matches ".ant" under every locale. Equal sizes are settled
// first, which keeps b[i] in range.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (CParserAnt::toupper(a[i]) != CParserAnt::toupper(b[i])) return false;
    return true;
}

// isNumeric has to come first, because asDouble throws for arrays and objects.
bool isFiniteNumber(const Json::Value& v) { return v.isNumeric() && std::isfinite(v.asDouble()); }

// A pattern of an antenna catalogue: null, or an array of at most the bounded count of numbers.
bool validPattern(const Json::Value* v)
{
    // An absent member arrives as a null pointer and is accepted just like a JSON null.
    if (!v || v->isNull()) return true;
    // 3600 samples pass and 3601 fail, before any element is looked at.
    if (!v->isArray() || v->size() > Json::ArrayIndex(CParserAnt::kMaxPatternCount)) return false;
    for (const Json::Value& x : *v)
        if (!isFiniteNumber(x)) return false;
    return true;
}

// Takes the type test as a pointer to a member function. A missing key passes, but a key that is
// present with a null value fails a test such as isString.
bool optionalOfType(const Json::Value& object, const char* key, bool (Json::Value::*is)() const)
{
    const Json::Value* v = member(object, key);
    return !v || (v->*is)();
}

// Whether a text that already is antenna JSON has the catalogue's shape and types throughout.
bool validAntennaCatalogue(const Json::Value& root)
{
    const Json::Value* vendors = member(root, "Vendor");
    // The vendor list must hold at least one entry, while a vendor's model list further down may
    // be empty.
    if (!vendors || !vendors->isArray() || vendors->empty() || vendors->size() > CParserAnt::kMaxCatalogueEntries)
        return false;
    for (const Json::Value& vendor : *vendors) {
        if (!vendor.isObject() || !optionalOfType(vendor, "Name", &Json::Value::isString)) return false;
        const Json::Value* models = member(vendor, "Model");
        if (!models || !models->isArray() || models->size() > CParserAnt::kMaxCatalogueEntries) return false;
        for (const Json::Value& model : *models) {
            if (!model.isObject() || !optionalOfType(model, "Name", &Json::Value::isString) ||
                !optionalOfType(model, "Type", &Json::Value::isString))
                return false;
            // Gain and Band may be left out, but a null there is refused because it is not
            // numeric.
            for (const char* key : {"Gain", "Band"})
                if (const Json::Value* n = member(model, key); n && !isFiniteNumber(*n)) return false;
            if (!validPattern(member(model, "Horizontal")) || !validPattern(member(model, "Vertical"))) return false;
        }
    }
    return true;
}

} // namespace

// Keeps both pointers without touching them, so they must stay valid until Parse has returned. The
// capacity is read from length when Parse starts, not here.
CParserAnt::CParserAnt(char* buffer, int32_t* length) : buffer_(buffer), length_(length) {}

// Hands out views into the text, so the text must outlive them. A final line feed yields no extra
// line: "a\n" gives one line, while "a\n\nb" gives "a", an empty line and "b".
bool CParserAnt::Lines::next(std::string_view& line)
{
    if (pos_ >= text_.size()) return false;
    const size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
    }
    return true;
}

std::string_view CParserAnt::trim(std::string_view text, std::string_view set)
{
    const size_t first = text.find_first_not_of(set);
    // Text made up wholly of trimmed characters gives an empty view; without this exit the substr
    // below would start at npos and throw.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

// Splits at the first separator, so "NAME Panel A" at a space gives "NAME" and "Panel A". Neither
// part is trimmed, and on false key and value keep what they held.
bool CParserAnt::GetKeyValue(std::string_view line, std::string_view& key, std::string_view& value,
                             std::string_view separator)
{
    const size_t at = line.find(separator);
    if (at == std::string_view::npos) return false;
    key = line.substr(0, at);
    value = line.substr(at + separator.size());
    return true;
}

// Written out instead of using the C library, whose result depends on the locale; bytes outside a
// to z pass unchanged.
char CParserAnt::toupper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string CParserAnt::upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = toupper(c);
    return out;
}

// Uses from_chars because it ignores the locale, so a decimal point is read the same everywhere.
// "+3.5 dB" gives 3.5, as parsing stops at the first character that does not fit.
double CParserAnt::atof(std::string_view text)
{
    text = trim(text);
    // from_chars does not accept a leading plus sign, so it is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) return 0.0;
    // from_chars also reads words such as "inf" and "nan"; they become 0 so that no such value
    // gets into the sums or the JSON.
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

int64_t CParserAnt::atoi(std::string_view text)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reached when the digits do not fit 64 bits; the sign then picks the limit. Text cannot be
    // empty here, since digits were found.
    if (result.ec == std::errc::result_out_of_range) return text.front() == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc()) return 0;
    // A number may fit 64 bits and still exceed 32: 3000000000 becomes 2147483647. Callers get it
    // as 64 bits, so adding two results cannot overflow.
    return std::clamp<int64_t>(value, INT_MIN, INT_MAX);
}

bool CParserAnt::Parse(std::string_view text, std::string_view extension)
{
    // The capacity must be saved before the next line clears it, since *length_ is both input and
    // output. Clearing it at once means each early false return leaves 0 behind.
    const int32_t capacity = length_ ? *length_ : 0;
    if (length_) *length_ = 0;
    root_ = Json::Value();
    bool ok = false;
    try {
        if (equalsNoCase(extension, ".ant"))
            ok = ParseAnt(text);
        else if (equalsNoCase(extension, ".prn") || equalsNoCase(extension, ".msi"))
            ok = ParsePrn(text);
        else if (equalsNoCase(extension, ".adf"))
            ok = ParseAdf(text);
        else if (equalsNoCase(extension, ".ana"))
            ok = ParseAna(text);
        else if (equalsNoCase(extension, ".json"))
            ok = ParseJson(text);
        // An unknown extension matches no branch and ends here as well, with ok still false.
        if (!ok) return false;
        Json::StyledWriter writer;
        const std::string out = writer.write(root_);
        // Leaves room for the terminating zero, so the size plus one still fits 32 bits.
        if (out.size() >= size_t(INT32_MAX)) return false;
        const int32_t needed = int32_t(out.size() + 1);
        // The needed size is reported even when the copy is skipped, and the result is still true.
        // A caller can pass a null buffer with capacity 0, read the size, and call again: 100
        // characters of JSON report 101.
        if (length_) *length_ = needed;
        if (buffer_ && capacity >= needed) std::memcpy(buffer_, out.c_str(), out.size() + 1);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "CParserAnt::Parse: %s\n", e.what());
        if (length_) *length_ = 0;
        return false;
    }
}

// Takes the JSON parts by value so that readers can move whole patterns in without copying them. A
// pattern that was not read stays null, and the vendor gets no Name unless hasVendor is set. It
// replaces root_ completely, so readers call it last.
void CParserAnt::finish(const std::string& vendorName, bool hasVendor, Json::Value model, Json::Value horizontal,
                        Json::Value vertical)
{
    model["Horizontal"] = std::move(horizontal);
    model["Vertical"] = std::move(vertical);
    Json::Value vendor(Json::objectValue);
    if (hasVendor) vendor["Name"] = vendorName;
    vendor["Model"] = Json::Value(Json::arrayValue);
    vendor["Model"].append(std::move(model));
    root_ = Json::Value(Json::objectValue);
    root_["Vendor"] = Json::Value(Json::arrayValue);
    root_["Vendor"].append(std::move(vendor));
}

// Reads one block of samples from the caller's cursor, so ParseKeyed goes on with the line after
// it. Samples gather in a local list first, which leaves target untouched when the block fails.
bool CParserAnt::ParsePrnCircle(Lines& lines, int64_t count, Json::Value& target, std::string_view separator,
                                bool negate, double offset)
{
    // A count of zero or less, which atoi also gives for text without a number, succeeds and
    // leaves the pattern as it was.
    if (count <= 0) return true;
    if (count > kMaxPatternCount) return false;
    std::vector<double> values;
    values.reserve(size_t(count));
    while (int64_t(values.size()) < count) {
        std::string_view line;
        // The block must be complete: running out of text or meeting an empty line before count
        // samples fails the parse.
        if (!lines.next(line) || line.empty()) return false;
        std::string_view key, value;
        if (!GetKeyValue(trim(line), key, value, separator)) {
            // A line without a separator is accepted only straight after the first sample, and
            // means that this sample holds for the full circle. With a count of 360 it is repeated
            // 360 times. The line has then been taken from the cursor.
            if (values.size() != 1) return false;
            values.assign(size_t(count), values.front());
            break;
        }
        // The sign is changed before the offset is added. With negate and an offset of -2.15, a
        // sample of 10 becomes -12.15.
        values.push_back(atof(trim(value)) * (negate ? -1.0 : 1.0) + offset);
    }
    // A target that already is an array is kept, and the new samples go after those it holds.
    if (!target.isArray()) target = Json::Value(Json::arrayValue);
    for (double v : values) target.append(v);
    return true;
}

// Reads a header of key=value lines followed by 720 bare samples, 360 horizontal and then 360
// vertical. Blank lines are skipped in the header, but one among the samples fails the parse.
bool CParserAnt::ParseAnt(std::string_view text)
{
    Lines lines(text);
    Json::Value model(Json::objectValue);
    std::string vendor;
    bool hasVendor = false;
    std::string_view line;
    bool data = false;
    while (lines.next(line)) {
        const std::string_view t = trim(line);
        if (t.empty()) continue;
        std::string_view key, value;
        if (!GetKeyValue(t, key, value, "=")) {
            data = true;
            // The line that ended the header is already the first sample. It is kept here, and the
            // sample loop does not call next for index 0.
            line = t;
            break;
        }
        const std::string k = upper(key);
        if (k == "NAME") {
            model["Name"] = std::string(trim(value));
        } else if (k == "MAKE") {
            vendor = std::string(trim(value));
            hasVendor = true;
        } else if (k == "FREQUENCY") {
            const int64_t mhz = atoi(value);
            // Sorts the frequency into three bands: 5800 gives 5.0 and 5950 gives 6.0. Everything
            // below 4000 gives 2.4, including text without a number, which atoi reads as 0.
            model["Band"] = mhz >= 5900 ? 6.0 : (mhz >= 4000 ? 5.0 : 2.4);
        }
    }
    if (!data) return false;
    std::vector<double> v(720);
    for (size_t i = 0; i < 720; ++i) {
        if (i > 0 && (!lines.next(line) || trim(line).empty())) return false;
        v[i] = atof(line) + kDbdToDbi;
    }
    Json::Value horizontal(Json::arrayValue), vertical(Json::arrayValue);
    for (size_t i = 0; i < 360; ++i) horizontal.append(-v[i]);
    std::vector<double> rotated(360);
    // Turns the vertical samples by 90 places: sample 90 moves to index 0, sample 359 to 269 and
    // sample 0 to 270.
    for (size_t j = 0; j < 360; ++j) rotated[j < 90 ? j + 270 : j - 90] = -v[360 + j];
    for (double x : rotated) vertical.append(x);
    // The samples are absolute gains, so the maximum gain is the largest over both planes, held to
    // at least -100.
    model["Gain"] = std::max(-100.0, *std::max_element(v.begin(), v.end()));
    finish(vendor, hasVendor, std::move(model), std::move(horizontal), std::move(vertical));
    return true;
}

// The handler may pull further lines from the same cursor, which is how a pattern header consumes
// its samples. Lines without the separator, or with a key of another length, are skipped and do
// not fail the parse. If the text runs out without an empty line, the pattern check is not made
// and a missing pattern is stored as null.
bool CParserAnt::ParseKeyed(std::string_view text, std::string_view separator, size_t keyLength,
                            const KeyHandler& handle)
{
    Lines lines(text);
    Keyed keyed;
    std::string_view line;
    while (lines.next(line)) {
        // An empty line ends the file, which then must have given both patterns.
        if (line.empty()) {
            if (keyed.horizontal.empty() || keyed.vertical.empty()) return false;
            break;
        }
        std::string_view key, value;
        if (!GetKeyValue(line, key, value, separator) || (keyLength != 0 && key.size() != keyLength)) continue;
        if (!handle(upper(key), value, lines, keyed)) return false;
    }
    finish(keyed.vendor, keyed.hasVendor, std::move(keyed.model), std::move(keyed.horizontal),
           std::move(keyed.vertical));
    return true;
}

// The gain lives outside the handler because later pattern blocks need it. A GAIN line therefore
// has to come before the patterns; until one is read the offset is 0.
bool CParserAnt::ParsePrn(std::string_view text)
{
    double offsetGain = 0.0;
    return ParseKeyed(text, " ", 0, [&](const std::string& k, std::string_view value, Lines& lines, Keyed& out) {
        if (k == "NAME") {
            std::string name(trim(value));
            const size_t dot = name.rfind('.');
            // Removes the extension in any case, so "panel.prn" and "panel.PRN" both become
            // "panel", while other endings stay in the name.
            if (dot != std::string::npos && name.size() - dot == 4 && upper(name.substr(dot)) == ".PRN")
                name.erase(dot);
            out.model["Name"] = name;
        } else if (k == "MAKE") {
            out.vendor = std::string(trim(value));
            out.hasVendor = true;
        } else if (k == "GAIN") {
            const std::string_view t = trim(value);
            const double g = atof(t);
            const std::string unit = t.size() >= 4 ? upper(t.substr(t.size() - 3)) : std::string();
            // A gain without a unit is taken as dBi and stored as a number, like every other gain.
            offsetGain = unit == "DBD" ? g + kDbdToDbi : g;
            out.model["Gain"] = offsetGain;
        } else if (k == "HORIZONTAL" || k == "VERTICAL") {
            Json::Value& target = k == "HORIZONTAL" ? out.horizontal : out.vertical;
            // The samples are taken as losses below the maximum, so they keep their sign and the
            // gain is subtracted: 3 at a gain of 17.15 is stored as -14.15.
            return ParsePrnCircle(lines, atoi(value), target, " ", false, -offsetGain);
        }
        return true;
    });
}

// Unit and gain are carried from line to line and used at the moment a later line needs them, so
// the units line must precede the gain line, and both must precede the samples.
bool CParserAnt::ParseAdf(std::string_view text)
{
    double unitOffset = 0.0, gain = 0.0;
    return ParseKeyed(text, ":,", 6, [&](const std::string& k, std::string_view value, Lines& lines, Keyed& out) {
        if (k == "MODNUM") {
            out.model["Name"] = std::string(trim(value));
        } else if (k == "ANTMAN") {
            out.vendor = std::string(trim(value));
            out.hasVendor = true;
        } else if (k == "GUNITS") {
            std::string_view a, b;
            // A value without a slash leaves the unit offset as it was, which is 0, meaning dBi,
            // at the start.
            if (!GetKeyValue(trim(value), a, b, "/")) return true;
            const std::string ua = upper(a), ub = upper(b);
            if (ua == "DBI" || ub == "DBI") unitOffset = 0.0;
            if (ua == "DBD" || ub == "DBD") unitOffset = kDbdToDbi;
            // Linear gain units are refused.
            return ua != "LIN" && ub != "LIN";
        } else if (k == "LWGAIN" || k == "HGGAIN") {
            gain = atof(value);
            out.model["Gain"] = unitOffset + gain;
        } else if (k == "MDGAIN") {
            const std::string_view t = trim(value);
            std::string_view before, after;
            gain = GetKeyValue(t, before, after, ",") ? atof(before) : atof(t);
            out.model["Gain"] = unitOffset + gain;
        } else if (k == "FSTLST") {
            std::string_view a, b;
            if (!GetKeyValue(value, a, b, ",")) return true;
            // Bounds far outside a full turn are refused before they are added up.
            const int64_t first = std::llabs(atoi(a)), last = std::llabs(atoi(b));
            if (first > kMaxPatternCount || last > kMaxPatternCount) return false;
            int64_t n = first + last;
            if (n % 2 == 1) ++n;
            // Blocks are assigned by their order: the first fills the horizontal pattern and the
            // second the vertical one. A further block is not read here, and its lines pass
            // through ParseKeyed, which skips those without the separator.
            Json::Value* target = out.horizontal.empty() ? &out.horizontal : (out.vertical.empty() ? &out.vertical : nullptr);
            // The samples are gains relative to the maximum: -3 at 16.5 dBi becomes 3 - 16.5 =
            // -13.5.
            if (target) return ParsePrnCircle(lines, n, *target, ",", true, -(unitOffset + gain));
        }
        return true;
    });
}

// Patterns here have a fixed 360 samples, each an absolute gain in dBd, so the maximum gain plays
// no part in them and may stand before or after them.
bool CParserAnt::ParseAna(std::string_view text)
{
    return ParseKeyed(text, ":", 0, [&](const std::string& k, std::string_view value, Lines& lines, Keyed& out) {
        if (k == "MODEL") {
            out.model["Name"] = std::string(trim(value));
        } else if (k == "BRAND") {
            out.vendor = std::string(trim(value));
            out.hasVendor = true;
        } else if (k == "MAXIMUM GAIN") {
            out.model["Gain"] = atof(trim(value)) + kDbdToDbi;
        } else if (k == "HORIZONTAL PATTERN" || k == "VERTICAL PATTERN") {
            Json::Value& target = k == "HORIZONTAL PATTERN" ? out.horizontal : out.vertical;
            return ParsePrnCircle(lines, 360, target, " ", true, -kDbdToDbi);
        }
        return true;
    });
}

// Accepts two kinds of JSON. Text with a JsonVersion member is checked and kept whole, with
// members unknown to this code; any other must be a WIFI antenna description, which is rebuilt as
// one vendor and one model.
bool CParserAnt::ParseJson(std::string_view text)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    // Nesting deeper than any antenna file needs is refused instead of recursing on.
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    if (root.empty()) return false;
    if (member(root, "JsonVersion")) {
        if (!validAntennaCatalogue(root)) return false;
        root_ = std::move(root);
        return true;
    }
    const Json::Value* technology = member(root, "antennaTechnology");
    // This also turns away roots that are arrays or plain values, for which member returns null.
    if (!technology || !technology->isString() || technology->asString() != "WIFI") return false;

    // Reads an optional string along a path of members; false when a member on the way or the
    // value itself has another type.
    auto stringAt = [&](std::initializer_list<const char*> path, std::string& out) {
        const Json::Value* v = &root;
        for (const char* key : path) {
            if (!v->isObject() && !v->isNull()) return false;
            v = member(*v, key);
            // A missing member or a null leaves out as it was and counts as success, so the
            // strings below stay empty when not given.
            if (!v) return true;
        }
        if (v->isNull()) return true;
        if (!v->isString()) return false;
        out = std::string(trim(v->asString()));
        return true;
    };
    std::string vendorName, modelName, band, coupling;
    if (!stringAt({"accessPointVendorModel", "vendor", "vendor"}, vendorName) ||
        !stringAt({"accessPointVendorModel", "model", "model"}, modelName) || !stringAt({"frequencyBand"}, band) ||
        !stringAt({"apCoupling"}, coupling))
        return false;
    // Tests for the key and not for its text, so a null or empty band still gets a Band value,
    // 2.4, further down.
    const bool hasBand = member(root, "frequencyBand") != nullptr;
    // A name ending in z is taken to state its band already: "AP 5 GHz" stays, while "AP-100" with
    // FIVE becomes "AP-100 5 GHz".
    if (!band.empty() && !modelName.empty() && modelName.back() != 'z')
        modelName += band == "FIVE" ? " 5 GHz" : (band == "SIX" ? " 6 GHz" : " 2.4 GHz");

    // Raised by both planes and used as the gain when none is given, so the planes must be read
    // before that. Starting at 0, it does not go below 0 even if all samples are negative.
    double largest = 0.0;
    auto plane = [&](const char* key, Json::Value& target) {
        // An absent plane stays null, while a plane without gains becomes an empty array.
        target = Json::Value();
        const Json::Value* p = member(root, key);
        if (!p || p->isNull()) return true;
        target = Json::Value(Json::arrayValue);
        const Json::Value* gains = member(*p, "gains");
        if (!p->isObject() || (gains && !gains->isArray() && !gains->isNull())) return false;
        if (!gains || gains->isNull()) return true;
        if (gains->size() > Json::ArrayIndex(kMaxPatternCount)) return false;
        for (const Json::Value& g : *gains) {
            const Json::Value* dbi = member(g, "dBi");
            if (!dbi || !isFiniteNumber(*dbi)) return false;
            const double v = dbi->asDouble();
            largest = std::max(largest, v);
            // Rounded to float before it is negated, so the stored number has float precision, as
            // does the given maximum gain below.
            target.append(double(-float(v)));
        }
        return true;
    };
    Json::Value horizontal, vertical;
    if (!plane("horizontalPlane", horizontal) || !plane("elevationPlane", vertical)) return false;

    Json::Value model(Json::objectValue);
    if (const Json::Value* max = member(root, "manufacturerMaximumGain")) {
        if (!isFiniteNumber(*max)) return false;
        model["Gain"] = double(max->asFloat());
    } else {
        model["Gain"] = largest;
    }
    // Type is left out when the key is missing; each text other than INTERNAL_ANTENNA, even an
    // empty one, gives EXTERNAL.
    if (member(root, "apCoupling")) model["Type"] = coupling == "INTERNAL_ANTENNA" ? "INTERNAL" : "EXTERNAL";
    if (hasBand) model["Band"] = band == "FIVE" ? 5.0 : (band == "SIX" ? 6.0 : 2.4);
    model["Name"] = modelName;
    finish(vendorName, !vendorName.empty(), std::move(model), std::move(horizontal), std::move(vertical));
    return true;
}

// The C entry point, for zero-terminated texts. It works on a local copy of the capacity, so a
// null length is allowed: the capacity is then 0, nothing is copied, and the result just tells
// whether the text parsed.
extern "C" bool ParseAntenn(const char* text, const char* extension, char* buffer, int* length)
{
    int32_t capacity = length ? *length : 0;
    if (!text || !extension) {
        if (length) *length = 0;
        return false;
    }
    CParserAnt parser(buffer, &capacity);
    const bool ok = parser.Parse(text, extension);
    if (length) *length = capacity;
    return ok;
}
