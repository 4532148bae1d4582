#pragma once

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class BriskenSurveyZoneSnapshot;

// The archive form of a survey snapshot: its own keys, which a planning snapshot extends with
// its radios. The paths are written and read under the snapshot's lock.
class BriskenSnapshotArchive {
public:
    static void encode(const BriskenSurveyZoneSnapshot& snapshot, BriskenKeyedArchiver& coder);
    // Reads the keys into a fresh snapshot of the caller's class.
    static void decode(BriskenSurveyZoneSnapshot& target, BriskenKeyedUnarchiver& coder);
};
