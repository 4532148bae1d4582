#pragma once

#include <QByteArray>
#include <QSize>

// What a PNG or TIFF file says about its image, read from its structure without decoding the
// pixels, and whether the file is whole: a PNG's chunks present up to its end chunk with
// matching checksums, image data among them; a TIFF's first directory inside the file, with
// every strip it names inside the file too and holding its rows (uncompressed) or a well-formed
// LZW stream of them. What cannot be checked that way (other codings, tiles, a reversed bit
// order, anything unusual) counts as not whole: such a file may well decode, it is only not one
// to trust to decode later.
class BriskenMapImageHeader {
public:
    enum class Format { Unknown, Png, Tiff };

    // With `checkCodedData` false, a TIFF's LZW streams are not walked: "whole" then speaks of its
    // structure alone, and reading it again in full tells the rest.
    static BriskenMapImageHeader read(const QByteArray& data, bool checkCodedData = true);

    // A PNG or TIFF whose structure is whole and whose header gives a size.
    bool isWhole() const { return m_whole; }
    Format format() const { return m_format; }
    QSize pixelSize() const { return m_pixels; }
    // Dots per metre as an image reader reports them for this file; 0 where the file records
    // none (or a unit that is no length).
    int dotsPerMeterX() const { return m_dpmX; }
    int dotsPerMeterY() const { return m_dpmY; }
    // The coding of a TIFF's first image as its directory names it (1 none, 5 LZW, 32773
    // PackBits, ...); 0 when it was not read.
    int tiffCompression() const { return m_tiffCompression; }
    static constexpr int kTiffLzw = 5;

private:
    bool readPng(const uchar* data, qint64 size);
    bool readTiff(const uchar* data, qint64 size, bool checkCodedData);

    Format m_format = Format::Unknown;
    bool m_whole = false;
    QSize m_pixels;
    int m_dpmX = 0;
    int m_dpmY = 0;
    int m_tiffCompression = 0;
};
