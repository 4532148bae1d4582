// Antenna pattern files: one small fixture per format, the two-call protocol, bounds, locale
// independence and a fuzz run.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <json/json.h>

#include "CParserAnt.h"
#include "EngineInterface.h"
#include "OptionalInputs.h"

namespace {

// Runs the two-call protocol and reads the JSON back; null on failure.
Json::Value parse(const std::string& text, const char* extension)
{
    // With a null buffer the call only reports the size needed, terminator included. A refused
    // text must report 0, which is checked for every failing case that goes through this helper.
    int length = 0;
    if (!ParseAntenn(text.c_str(), extension, nullptr, &length)) {
        EXPECT_EQ(length, 0);
        return Json::Value();
    }
    EXPECT_GT(length, 1);
    // Filled with a byte other than zero, so that the check of the last byte proves the parser
    // wrote the terminator itself.
    std::vector<char> buffer(size_t(length), '\x7f');
    // The length goes in as the buffer's capacity and comes back as the size needed, so a separate
    // variable is kept to compare the two calls.
    int capacity = length;
    EXPECT_TRUE(ParseAntenn(text.c_str(), extension, buffer.data(), &capacity));
    EXPECT_EQ(capacity, length);
    EXPECT_EQ(buffer.back(), '\0');
    Json::Value root;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(std::string(buffer.data()), root));
    return root;
}

// The const lookup yields a null value for a missing member instead of adding it. The result
// refers into root, so a temporary from parse() may be used only within the same expression.
const Json::Value& modelOf(const Json::Value& root) { return root["Vendor"][0]["Model"][0]; }

std::string lines(int count, const std::function<std::string(int)>& line)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += line(i) + "\n";
    return out;
}

// Both patterns hold four attenuations, one per 90 degrees. The tail is what follows the last
// vertical line, by default an empty line.
std::string prn(const std::string& gainLine, const std::string& tail = "\n")
{
    return "NAME Sector-14.PRN\nMAKE Acme\nFREQUENCY 5500\n" + gainLine + "\nHORIZONTAL 4\n0 0\n90 3.5\n180 20\n270 3.5\n" +
           "VERTICAL 4\n0 1\n90 0\n180 1\n270 30\n" + tail;
}

} // namespace

TEST(AntennaParser, AntFileWithHeaderAndRotatedVerticalCut)
{
    std::string text = "NAME=Panel 9\n  MAKE=Acme \nFREQUENCY=5180\nTILT=0\n";
    text += lines(360, [](int i) { return i == 0 ? "6.5" : "-3"; });
    text += lines(360, [](int j) { return j == 90 ? "7.85" : "-10"; });
    const Json::Value root = parse(text, ".ANT");
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root["Vendor"][0]["Name"].asString(), "Acme");
    const Json::Value& m = modelOf(root);
    EXPECT_EQ(m["Name"].asString(), "Panel 9");
    EXPECT_DOUBLE_EQ(m["Band"].asDouble(), 5.0);
    // The gain is the higher of the two peaks plus 2.15, from dBd to dBi: 7.85 + 2.15 = 10.
    EXPECT_NEAR(m["Gain"].asDouble(), 10.0, 1e-9);
    ASSERT_EQ(m["Horizontal"].size(), 360u);
    // Values are stored with the sign turned, after the same 2.15: -(6.5 + 2.15) = -8.65, and for
    // the next line -(-3 + 2.15) = 0.85.
    EXPECT_NEAR(m["Horizontal"][0].asDouble(), -8.65, 1e-9);
    EXPECT_NEAR(m["Horizontal"][1].asDouble(), 0.85, 1e-9);
    ASSERT_EQ(m["Vertical"].size(), 360u);
    EXPECT_NEAR(m["Vertical"][0].asDouble(), -10.0, 1e-9); // line 90 lands at position 0

    // Bands by frequency; a name key with a space before "=" is not the name.
    for (const auto& [mhz, band] : std::vector<std::pair<std::string, double>>{{"5950", 6.0}, {"2437", 2.4}}) {
        const Json::Value r = parse("NAME =x\nFREQUENCY=" + mhz + "\n" + lines(720, [](int) { return "0"; }), ".ant");
        EXPECT_DOUBLE_EQ(modelOf(r)["Band"].asDouble(), band);
        EXPECT_FALSE(modelOf(r).isMember("Name"));
    }
    // Too few data lines, an empty line among them, or no data at all.
    EXPECT_TRUE(parse("NAME=x\n" + lines(719, [](int) { return "0"; }), ".ant").isNull());
    // The values add up to the required 720 (300 + 420), so the empty line alone makes this fail.
    EXPECT_TRUE(parse(lines(300, [](int) { return "0"; }) + "\n" + lines(420, [](int) { return "0"; }), ".ant").isNull());
    EXPECT_TRUE(parse("NAME=x\nMAKE=y\n", ".ant").isNull());
}

TEST(AntennaParser, PrnAndMsiFiles)
{
    const Json::Value dbi = parse(prn("GAIN 14 dBi"), ".prn");
    ASSERT_TRUE(dbi.isObject());
    const Json::Value& m = modelOf(dbi);
    EXPECT_EQ(m["Name"].asString(), "Sector-14");
    EXPECT_DOUBLE_EQ(m["Gain"].asDouble(), 14.0);
    ASSERT_EQ(m["Horizontal"].size(), 4u);
    // The file gives attenuation below the peak, and the stored value is that attenuation less the
    // gain: 3.5 - 14 = -10.5.
    EXPECT_DOUBLE_EQ(m["Horizontal"][1].asDouble(), 3.5 - 14.0);
    EXPECT_DOUBLE_EQ(m["Vertical"][3].asDouble(), 30.0 - 14.0);
    // The same text must give the same JSON under the other extension, in capitals as well.
    EXPECT_EQ(parse(prn("GAIN 14 dBi"), ".MSI"), dbi);

    // A gain in dBd is raised by 2.15: 11.85 + 2.15 = 14.
    EXPECT_NEAR(modelOf(parse(prn("GAIN 11.85 dBd"), ".prn"))["Gain"].asDouble(), 14.0, 1e-9);
    // A gain without unit offsets the patterns and is stored as a number, never as text.
    const Json::Value bare = parse(prn("GAIN 12"), ".prn");
    EXPECT_TRUE(modelOf(bare)["Gain"].isDouble());
    EXPECT_DOUBLE_EQ(modelOf(bare)["Gain"].asDouble(), 12.0);
    EXPECT_DOUBLE_EQ(modelOf(bare)["Horizontal"][0].asDouble(), -12.0);

    // Without a trailing empty line it ends at the end of the text; an empty line before both
    // patterns fails.
    EXPECT_TRUE(parse(prn("GAIN 1 dBi", ""), ".prn").isObject());
    EXPECT_TRUE(parse("NAME a\n\nHORIZONTAL 1\n0 0\n", ".prn").isNull());
    // One line followed by a line without a space fills the whole pattern.
    const Json::Value one = parse("HORIZONTAL 8\n0 -2\nend\nVERTICAL 2\n0 1\n90 2\n", ".prn");
    ASSERT_EQ(modelOf(one)["Horizontal"].size(), 8u);
    EXPECT_DOUBLE_EQ(modelOf(one)["Horizontal"][7].asDouble(), -2.0);
    // The filling needs exactly one value: none at all fails here, and two values for eight
    // positions fail on the next line.
    EXPECT_TRUE(parse("HORIZONTAL 8\nend\n", ".prn").isNull());
    EXPECT_TRUE(parse("HORIZONTAL 8\n0 1\n1 2\nend\n", ".prn").isNull());
}

TEST(AntennaParser, AdfAndAnaFiles)
{
    // The rows for bounds -2 to 2 are four, not five, since both ends are the same direction. The
    // count is the difference of the bounds, raised by one when odd.
    const std::string adf = "REVNUM:,1\nANTMAN:,Acme\nMODNUM:,Omni 5\nGUNITS:,DBD/DBR\nMDGAIN:,3,1\n"
                            "FSTLST:,-2,2\n-2,0\n-1,-1\n0,-2\n1,-1\n"
                            "FSTLST:,0,3\n0,0\n1,-4\n2,0\n3,0\n";
    const Json::Value root = parse(adf, ".adf");
    ASSERT_TRUE(root.isObject());
    const Json::Value& m = modelOf(root);
    EXPECT_EQ(m["Name"].asString(), "Omni 5");
    // DBD makes the gain 3 + 2.15 = 5.15. The pattern rows are relative to the peak, so the row
    // "0,-2" is stored as 2 - 5.15 = -3.15.
    EXPECT_NEAR(m["Gain"].asDouble(), 5.15, 1e-9);
    ASSERT_EQ(m["Horizontal"].size(), 4u);
    EXPECT_NEAR(m["Horizontal"][2].asDouble(), 2.0 - 5.15, 1e-9);
    ASSERT_EQ(m["Vertical"].size(), 4u); // 0 and 3: an odd count grows by one
    EXPECT_NEAR(m["Vertical"][1].asDouble(), 4.0 - 5.15, 1e-9);
    // Bounds -180..180 and 0..359 both give 360 values.
    for (const char* bounds : {"-180,180", "0,359"}) {
        const std::string t = std::string("FSTLST:,") + bounds + "\n" + lines(360, [](int) { return "0,-1"; }) +
                              "FSTLST:,0,1\n0,0\n1,0\n";
        EXPECT_EQ(modelOf(parse(t, ".adf"))["Horizontal"].size(), 360u) << bounds;
    }
    // The pattern itself is well formed, so it is the unit that is refused.
    EXPECT_TRUE(parse("GUNITS:,LIN/DEG\nFSTLST:,0,1\n0,0\n1,0\n", ".adf").isNull());

    std::string ana = "Model: Dome\nBrand: Acme\nMaximum gain: 1.85\nHorizontal pattern:\n";
    ana += lines(360, [](int i) { return std::to_string(i) + " " + (i == 0 ? "4" : "0"); });
    ana += "Vertical pattern:\n" + lines(360, [](int i) { return std::to_string(i) + " -1"; });
    const Json::Value a = parse(ana, ".ana");
    ASSERT_TRUE(a.isObject());
    // The stated maximum gain decides, 1.85 + 2.15 = 4, not the pattern's own peak, which would
    // give 6.15.
    EXPECT_NEAR(modelOf(a)["Gain"].asDouble(), 4.0, 1e-9);
    // Turned in sign after the 2.15, as in the .ant format: -(4 + 2.15) = -6.15.
    EXPECT_NEAR(modelOf(a)["Horizontal"][0].asDouble(), -6.15, 1e-9);
    EXPECT_NEAR(modelOf(a)["Vertical"][9].asDouble(), -1.15, 1e-9);
    EXPECT_EQ(a["Vendor"][0]["Name"].asString(), "Acme");
}

TEST(AntennaParser, JsonFiles)
{
    // The text also carries a comment and spaces around the vendor's name, and both must be coped
    // with.
    const std::string wifi = R"({ /* exported */ "antennaTechnology": "WIFI",
        "accessPointVendorModel": {"vendor": {"vendor": " Acme "}, "model": {"model": "AP 1"}},
        "frequencyBand": "FIVE", "apCoupling": "INTERNAL_ANTENNA",
        "horizontalPlane": {"gains": [{"dBi": 3.0}, {"dBi": -2.5}]},
        "elevationPlane": {"gains": [{"dBi": 4.5}]} })";
    const Json::Value root = parse(wifi, ".json");
    ASSERT_TRUE(root.isObject());
    const Json::Value& m = modelOf(root);
    EXPECT_EQ(root["Vendor"][0]["Name"].asString(), "Acme");
    EXPECT_EQ(m["Name"].asString(), "AP 1 5 GHz");
    EXPECT_EQ(m["Type"].asString(), "INTERNAL");
    EXPECT_DOUBLE_EQ(m["Band"].asDouble(), 5.0);
    // No maximum gain is stated, so the largest value of both planes counts, here the elevation
    // plane's 4.5. The patterns only change sign and are not offset by it.
    EXPECT_DOUBLE_EQ(m["Gain"].asDouble(), 4.5);
    EXPECT_DOUBLE_EQ(m["Horizontal"][1].asDouble(), 2.5);

    // Already antenna JSON: handed through as it is.
    const std::string catalogue =
        R"({"JsonVersion": 1, "Vendor": [{"Name": "V", "Model": [{"Name": "M", "Gain": 2, "Horizontal": [1, 2], "Vertical": null}]}]})";
    // Compared as parsed values, so spacing and member order in the returned text do not matter.
    // The null vertical pattern has to survive too.
    Json::Value expected;
    Json::Reader().parse(catalogue, expected);
    EXPECT_EQ(parse(catalogue, ".json"), expected);

    // Wrong types and shapes fail instead of throwing.
    const char* bad[] = {
        R"({"antennaTechnology": "WIFI", "accessPointVendorModel": {"vendor": {"vendor": 5}}})",
        R"({"antennaTechnology": "WIFI", "accessPointVendorModel": [1, 2]})",
        R"({"antennaTechnology": "WIFI", "frequencyBand": ["FIVE"]})",
        R"({"antennaTechnology": "WIFI", "manufacturerMaximumGain": "9"})",
        R"({"antennaTechnology": "WIFI", "horizontalPlane": {"gains": [{"dBi": "x"}]}})",
        R"({"antennaTechnology": "WIFI", "horizontalPlane": [1]})",
        R"({"antennaTechnology": "LTE"})",
        R"([1, 2, 3])",
        R"({})",
        R"({"JsonVersion": 1, "Vendor": "x"})",
        R"({"JsonVersion": 1, "Vendor": [{"Model": [{"Gain": "12"}]}]})",
        R"({"JsonVersion": 1, "Vendor": [{"Model": [{"Horizontal": [1, "2"]}]}]})",
        R"({"JsonVersion": 1})",
        "{ not json",
    };
    for (const char* text : bad) EXPECT_TRUE(parse(text, ".json").isNull()) << text;
    // A hundred thousand open brackets must end in a plain refusal, not in a stack overflow or an
    // exception.
    std::string deep(100000, '[');
    EXPECT_TRUE(parse(deep, ".json").isNull());
}

TEST(AntennaParser, UnknownExtensionsAndTheBufferProtocol)
{
    // Starts at a value other than 0, so the check below shows that the failing call resets it.
    int length = 99;
    EXPECT_FALSE(ParseAntenn(prn("GAIN 1 dBi").c_str(), ".txt", nullptr, &length));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(ParseAntenn(nullptr, ".prn", nullptr, &length));
    // A buffer too small is left untouched, and the size is still reported.
    char small[8] = "unused";
    // The 8 is the capacity offered. The call still returns true when that is too little, so a
    // caller has to compare the reported size with its capacity before using the buffer.
    length = 8;
    EXPECT_TRUE(ParseAntenn(prn("GAIN 1 dBi").c_str(), ".prn", small, &length));
    EXPECT_GT(length, 8);
    EXPECT_STREQ(small, "unused");
}

TEST(AntennaParser, HugeCountsAreRefused)
{
    // The 3601 case supplies all its lines, so only the limit can refuse it. The first .adf bounds
    // differ by 4294967295, more than a 32-bit integer holds, and the last one has a number too
    // long even for 64 bits.
    const std::string cases[][2] = {
        {"HORIZONTAL 2000000000\n0 0\n", ".prn"},
        {"HORIZONTAL 3601\n" + lines(3601, [](int) { return "0 0"; }), ".prn"},
        {"FSTLST:,-2147483648,2147483647\n0,0\n", ".adf"},
        {"FSTLST:,2000000000,2000000000\n0,0\n", ".adf"},
        {"FSTLST:,99999999999999999999,1\n0,0\n", ".adf"},
    };
    // The message shows only the start of the text, as one case runs to thousands of lines.
    for (const auto& c : cases) EXPECT_TRUE(parse(c[0], c[1].c_str()).isNull()) << c[0].substr(0, 40);
    // The largest count taken.
    const std::string most = "HORIZONTAL 3600\n" + lines(3600, [](int) { return "0 -1"; }) + "VERTICAL 1\n0 0\n";
    // Together with the refused 3601 above, this pins the limit at exactly 3600.
    EXPECT_EQ(modelOf(parse(most, ".prn"))["Horizontal"].size(), 3600u);
}

TEST(AntennaParser, NumbersReadTheSameUnderACommaLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!locale) {
        // Build the locale into a scratch folder when the system has none installed.
        const auto dir = std::filesystem::temp_directory_path() / ("brisken-locale-" + std::to_string(::getpid()));
        // The process id in the name keeps test runs at the same time out of each other's folder.
        std::filesystem::create_directories(dir);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        // LOCPATH tells the C library where to look for locales. It is set only around the one
        // call that needs it, so later lookups go to the system's own folder again.
        if (std::system(command.c_str()) == 0) {
            ::setenv("LOCPATH", dir.c_str(), 1);
            locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
            ::unsetenv("LOCPATH");
        }
        std::filesystem::remove_all(dir);
    }
    if (!locale) BRISKEN_SKIP_WITHOUT_INPUT("no de_DE.UTF-8 locale can be made here (localedef and the locales package)");
    ASSERT_EQ(std::atof("1.5"), 1.0); // the locale really reads a point as the end of a number
    const Json::Value root = parse(prn("GAIN 1.5 dBi"), ".prn");
    const Json::Value& m = modelOf(root);
    // Read through the comma locale, the gain would stop at the point and come out as 1.
    EXPECT_DOUBLE_EQ(m["Gain"].asDouble(), 1.5);
    EXPECT_DOUBLE_EQ(m["Horizontal"][1].asDouble(), 2.0);
    // 0.35 + 2.15 = 2.5; cut off at the point it would be 2.15.
    EXPECT_NEAR(modelOf(parse("Maximum gain: 0.35\nHorizontal pattern:\n0 1.25\nx\nVertical pattern:\n0 0.5\nx\n", ".ana"))["Gain"].asDouble(),
                2.5, 1e-9);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(AntennaParser, FuzzedInputNeverCrashes)
{
    // Mutations of valid files of every format, and random bytes.
    std::string ant = "NAME=a\n" + lines(720, [](int i) { return std::to_string(i % 7 - 3) + ".25"; });
    const std::vector<std::pair<std::string, const char*>> seeds = {
        {prn("GAIN 3 dBd"), ".prn"},
        {"ANTMAN:,x\nGUNITS:,DBI/DEG\nFSTLST:,0,3\n0,1\n1,2\n2,3\n3,4\nFSTLST:,0,1\n0,0\n1,0\n", ".adf"},
        {"Model: a\nHorizontal pattern:\n0 1\nx\nVertical pattern:\n0 1\nx\n", ".ana"},
        {R"({"antennaTechnology":"WIFI","horizontalPlane":{"gains":[{"dBi":1}]},"frequencyBand":"SIX"})", ".json"},
        {R"({"JsonVersion":2,"Vendor":[{"Model":[{"Gain":1,"Horizontal":[1]}]}]})", ".json"},
        {ant, ".ant"},
    };
    // A fixed seed repeats the same mutations on every run of a build, so a failing round can be
    // reproduced.
    std::mt19937 random(20261216);
    const char alphabet[] = "0123456789 -+.,:/\n\r\t eE{}[]\":xHORIZONTAL";
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        // The seeds take turns, so each of the six gets 500 of the 3000 rounds.
        const auto& [seed, extension] = seeds[size_t(round) % seeds.size()];
        std::string text = seed;
        const int edits = 1 + int(random() % 8);
        // An erase can empty the text, and the remainder by its size below would then divide by
        // zero, so the edits stop there.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 4) {
            // The size less one leaves out the string's terminator, so this edit draws only from
            // the listed characters.
            case 0: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
            case 1: text.erase(at, 1 + random() % 16); break;
            case 2: text.insert(at, 1 + random() % 4, alphabet[random() % (sizeof alphabet - 1)]); break;
            // Any byte may come up here, zero included, which ends the text early for the parser,
            // as it gets a C string.
            default: text[at] = char(random() % 256); break;
            }
        }
        int length = 0;
        if (ParseAntenn(text.c_str(), extension, nullptr, &length)) {
            ++parsed;
            std::vector<char> buffer(static_cast<size_t>(length));
            // A text accepted while sizing must be accepted again with a buffer of exactly that
            // size.
            ASSERT_TRUE(ParseAntenn(text.c_str(), extension, buffer.data(), &length));
        } else {
            ASSERT_EQ(length, 0);
        }
    }
    // Guards the test itself: if nearly every mutation were refused, the run would hardly touch
    // the code that writes a result.
    EXPECT_GT(parsed, 100);
}
