#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <json/json.h>

// Turns an antenna pattern file (.ant, .prn, .msi, .adf, .ana or .json) into the antenna JSON of
// the catalogue: one vendor with one model, its name, maximum gain and its horizontal and
// vertical patterns as losses (the negative of the gain in dBi per sample).
//
// Pattern files come from outside: numbers are read the same under every process locale, every
// count is bounded before anything is allocated, values of the wrong JSON type fail the parse,
// and no input makes the parser throw or crash.
class CParserAnt {
public:
    // dBd to dBi.
    static constexpr double kDbdToDbi = 2.15;
    // Characters trimmed from texts.
    static constexpr const char* ws = " \t\n\r\f\v";
    // The most samples a pattern may have (a tenth of a degree), and the most vendors, models
    // and members a JSON antenna catalogue handed through may hold.
    static constexpr int64_t kMaxPatternCount = 3600;
    static constexpr size_t kMaxCatalogueEntries = 10000;

    // The buffer may be null when the capacity (*length on entry) is 0.
    CParserAnt(char* buffer, int32_t* length);

    // Parses the text by the extension (with its dot, any case). On success the styled JSON text
    // and its terminating zero are copied into the buffer when they fit, *length becomes their
    // size, and the result is true; on failure *length becomes 0.
    bool Parse(std::string_view text, std::string_view extension);

    bool ParseAnt(std::string_view text);
    bool ParsePrn(std::string_view text);
    bool ParseAdf(std::string_view text);
    bool ParseAna(std::string_view text);
    bool ParseJson(std::string_view text);

    // Reads the lines of a text up to each line feed; a carriage return stays in the line.
    class Lines {
    public:
        explicit Lines(std::string_view text) : text_(text) {}
        bool next(std::string_view& line);

    private:
        std::string_view text_;
        size_t pos_ = 0;
    };

    bool ParsePrnCircle(Lines& lines, int64_t count, Json::Value& target, std::string_view separator, bool negate,
                        double offset);

    static std::string_view trim(std::string_view text, std::string_view set = ws);
    static bool GetKeyValue(std::string_view line, std::string_view& key, std::string_view& value,
                            std::string_view separator);
    static char toupper(char c);
    static std::string upper(std::string_view text);
    // The leading decimal number of a text, as the C library's atof and atoi read it in the "C"
    // locale: leading white space skipped, 0 when no number starts the text; atoi is held to the
    // 32-bit range.
    static double atof(std::string_view text);
    static int64_t atoi(std::string_view text);

    const Json::Value& root() const { return root_; }

private:
    // What the keyed formats (.prn, .msi, .adf, .ana) collect.
    struct Keyed {
        Json::Value model{Json::objectValue};
        Json::Value horizontal;
        Json::Value vertical;
        std::string vendor;
        bool hasVendor = false;
    };
    // Called with each key (upper-cased) and its value; false fails the parse.
    using KeyHandler = std::function<bool(const std::string& key, std::string_view value, Lines& lines, Keyed& out)>;
    // The frame of the keyed formats: lines split at the separator (keys of exactly `keyLength`
    // characters when it is not 0), an empty line ending the file.
    bool ParseKeyed(std::string_view text, std::string_view separator, size_t keyLength, const KeyHandler& handle);
    void finish(const std::string& vendorName, bool hasVendor, Json::Value model, Json::Value horizontal,
                Json::Value vertical);

    char* buffer_;
    int32_t* length_;
    Json::Value root_;
};
