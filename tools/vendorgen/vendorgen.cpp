// Builds the vendor table that the program ships: a property-list dictionary from OUI
// ("00:1A:2B") to organisation name, read from the IEEE registry's CSV export.
//
//   brisken_vendorgen <oui.csv> <output.db>
//
// A missing input file gives an empty dictionary (with a warning) so that a machine without
// the registry still builds; look-ups then answer nothing.

#include <plist/plist.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits one CSV record, honouring double-quoted fields ("" inside quotes is one quote).
// Quoted fields may span lines, so the caller hands in the whole remaining text and gets the
// position after the record back.
bool readRecord(const std::string& text, size_t& pos, std::vector<std::string>& fields)
{
    fields.clear();
    if (pos >= text.size())
        return false;
    std::string field;
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            if (c == '"') {
                if (pos < text.size() && text[pos] == '"') {
                    field.push_back('"');
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                field.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            field.push_back(c);
        }
    }
    fields.push_back(field);
    return true;
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// "00D0EF" -> "00:D0:EF"; anything that is not six hexadecimal digits gives "".
std::string ouiKey(const std::string& assignment)
{
    const std::string a = trimmed(assignment);
    if (a.size() != 6)
        return {};
    std::string key;
    for (size_t i = 0; i < 6; ++i) {
        const unsigned char c = static_cast<unsigned char>(a[i]);
        if (!std::isxdigit(c))
            return {};
        if (i > 0 && i % 2 == 0)
            key.push_back(':');
        key.push_back(static_cast<char>(std::toupper(c)));
    }
    return key;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <oui.csv> <output.db>\n", argv[0]);
        return 2;
    }
    plist_t dict = plist_new_dict();

    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vendorgen: cannot read %s; writing an empty vendor table\n", argv[1]);
    } else {
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        size_t pos = 0;
        std::vector<std::string> fields;
        bool header = true;
        size_t count = 0;
        while (readRecord(text, pos, fields)) {
            if (header) {
                header = false;
                continue;
            }
            // Only the 24-bit assignments name the first three octets of a BSSID.
            if (fields.size() < 3 || trimmed(fields[0]) != "MA-L")
                continue;
            const std::string key = ouiKey(fields[1]);
            const std::string name = trimmed(fields[2]);
            if (key.empty() || name.empty())
                continue;
            if (plist_dict_get_item(dict, key.c_str()))
                continue; // the registry lists a few assignments twice; the first one stays
            plist_dict_set_item(dict, key.c_str(), plist_new_string(name.c_str()));
            ++count;
        }
        std::fprintf(stderr, "vendorgen: %zu vendors\n", count);
    }

    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &bin, &length);
    plist_free(dict);
    if (!bin) {
        std::fprintf(stderr, "vendorgen: cannot encode the table\n");
        return 1;
    }
    const std::string outPath = argv[2];
    const std::string tmpPath = outPath + ".tmp";
    std::FILE* out = std::fopen(tmpPath.c_str(), "wb");
    bool ok = out && std::fwrite(bin, 1, length, out) == length;
    if (out)
        ok = (std::fclose(out) == 0) && ok;
    plist_to_bin_free(bin);
    if (!ok || std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
        std::fprintf(stderr, "vendorgen: cannot write %s\n", outPath.c_str());
        std::remove(tmpPath.c_str());
        return 1;
    }
    return 0;
}
