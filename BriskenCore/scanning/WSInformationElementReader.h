#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// Reads the few 802.11 information elements the program cares about out of the raw element
// bytes of a beacon or probe response. The bytes come from the air: every read is checked
// against the buffer, an element whose declared length runs past the end ends the walk, and a
// rule whose bytes lie outside its element's body is skipped.
class WSInformationElementReader {
public:
    // The working state of one pass. The caller fills the inputs and the starting width, runs
    // applyElements and takes what it needs back.
    struct Pass {
        quint64 band = 0;                      // 0 2.4, 1 5, 2 6 GHz (input)
        quint64 width = 20;                    // MHz, widened or set by the elements
        bool fortyMHzCapable = false;          // from HT Capabilities
        bool secondaryChannelLower = false;    // from HT Operation (offset 3)
        std::optional<quint64> centerChannel;  // set by VHT Operation, or by the operating channel
        std::optional<quint64> centerChannel1;
        // True when an operation element (HT, VHT, HE 6 GHz or EHT Operation) said how wide the
        // network operates: width and centre channels are then that operating channel, not what
        // the capability elements allow.
        bool operatingFromElements = false;
        // Lists that elements add to (an absent list is created when a code is added).
        std::optional<QList<qint64>> securityModes;
        std::optional<QList<qint64>> phyModes;
    };

    // Applies the element rules in the order the elements appear, then lets the operation
    // elements, where there are any, set the operating width and centre channels.
    static void applyElements(const QByteArray& data, Pass& pass);

    // The channel a network operates on as its operation elements describe it. centre is the
    // centre channel of the whole channel (of the first segment for 80+80); centre1 is the
    // centre of the second segment of 80+80 and 0 otherwise.
    struct OperatingChannel {
        quint64 width = 20;
        quint64 centre = 0;
        quint64 centre1 = 0;
    };
    // Nothing when the data holds no operation element that says anything.
    static std::optional<OperatingChannel> operatingChannel(const QByteArray& data, quint64 band);

    // What a radio would report as the network's security modes, for backends that do not say:
    // worked out from the RSN and WPA elements and the privacy bit. Ascending, no duplicates.
    static QList<qint64> securityModesFromElements(const QByteArray& data, bool privacy);
    // What a radio would report as the network's PHY modes: legacy rates, HT, VHT, HE and EHT
    // elements. Ascending; empty when the elements say nothing.
    static QList<qint64> phyModesFromElements(const QByteArray& data, quint64 band);

    // One element as found in the data: its ID and the bytes of its body, still inside data.
    struct Element {
        quint8 id = 0;
        const quint8* body = nullptr;
        int length = 0;
        // Body byte at `offset`, or nullopt when the body is shorter.
        std::optional<quint8> byteAt(qint64 offset) const;
        std::optional<qint16> int16At(qint64 offset) const;
    };
    // Calls visit for every complete element from offset 0 until the data ends or an element
    // claims more bytes than remain.
    template <class Visit>
    static void forEachElement(const QByteArray& data, Visit&& visit)
    {
        const auto* bytes = reinterpret_cast<const quint8*>(data.constData());
        const qint64 size = data.size();
        qint64 offset = 0;
        while (offset + 2 <= size) {
            const int length = bytes[offset + 1];
            if (offset + 2 + length > size)
                return;
            visit(Element{bytes[offset], bytes + offset + 2, length});
            offset += 2 + length;
        }
    }
};
